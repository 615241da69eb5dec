#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

// Temporary files of the tests and the benches. They go under TMPDIR, as every tool's do, so that
// a run given a folder of its own (scripts/test gives each one) can tell what was left behind.
namespace testenv {

/// The folder temporary files go under, ending in "/": TMPDIR when set, else /tmp.
inline std::string tempRoot() {
    const char* set = std::getenv("TMPDIR");
    std::string root = set && *set ? set : "/tmp";
    if (root.back() != '/') root += '/';
    return root;
}

/// A fresh folder under `tempRoot()` named <stem>-XXXXXX, ending in "/"; "" when none could be made.
inline std::string makeTempFolder(const std::string& stem) {
    std::string pattern = tempRoot() + stem + "-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
}

/// Removes a file, or a folder with everything in it; nothing for "".
inline void removeTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

/// A fresh folder as `makeTempFolder` makes it, removed with everything in it when the process
/// ends. Only the process that made it removes it: a child forked by a death test that exits
/// leaves its parent's folders alone.
inline std::string makeProcessTempFolder(const std::string& stem) {
    class Made {
    public:
        ~Made() {
            if (getpid() != owner_) return;
            for (const std::string& folder : folders_) removeTree(folder);
        }
        void add(const std::string& folder) {
            std::lock_guard<std::mutex> hold(lock_);
            folders_.push_back(folder);
        }

    private:
        const pid_t owner_ = getpid();
        std::mutex lock_;
        std::vector<std::string> folders_;
    };
    static Made made;
    const std::string folder = makeTempFolder(stem);
    if (!folder.empty()) made.add(folder);
    return folder;
}

/// A temporary folder, removed with everything in it when its owner goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "solvane-test") : path_(makeTempFolder(stem)) {
        if (!path_.empty()) path_.pop_back();
    }
    ~TempFolder() { removeTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder, without a trailing slash; "" when it could not be made.
    const std::string& path() const { return path_; }
    /// The path of a file in it.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    /// Writes a file in it and answers its path.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::string path = file(name);
        if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        return path;
    }
    std::string write(const std::string& name, const std::string& text) const {
        return write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

private:
    std::string path_;
};

}  // namespace testenv
