#pragma once

#include <string>

/// The documents the JSON benches read and write, each made once per run:
/// - the data file: the preloader list as shipped, 1.5 KB;
/// - the layout: the introduction page's layout from the built package, 15 KB, keys in the
///   order the layout tool writes them (not sorted);
/// - the saved state: what the user store writes for a late-game player, about 210 KB, keys
///   in the order the game writes them (sorted);
/// - the synthetic document: 5.2 MB of content-download records with unsorted keys, deep
///   nesting, escapes and every kind of number;
/// - the shuffled saved state: the same entries with every object's keys in a random order.
class JSONBenchDocuments {
public:
    enum Kind { DATA_FILE = 0, LAYOUT = 1, SAVED_STATE = 2, SYNTHETIC = 3, SHUFFLED_STATE = 4 };
    static constexpr int COUNT = 5;

    static const std::string& text(Kind kind);
    static const char* name(Kind kind);

    /// A writable folder of its own (with a trailing slash), made on first use, removed when the
    /// run ends and set as the file layer's writable and cache folder at every call.
    static const std::string& folder();
    /// Writes the saved state as the user store's file in `folder()`; answers its path.
    static std::string writeSavedStateFile();
    /// A saved state of about 68 MB with some 3.3 million keys, of the shapes the game stores.
    static const std::string& largeSavedState();
    /// Writes the large saved state as the user store's file in `folder()`; answers its path.
    static std::string writeLargeSavedStateFile();

private:
    static std::string makeSavedState();
    static std::string makeSynthetic();
    static std::string makeShuffled(const std::string& text);
    static std::string makeLargeSavedState();
    static std::string readFile(const std::string& path);
};
