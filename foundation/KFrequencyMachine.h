#pragma once

#include <map>
#include <string>

/// Weighted random choice among the ids 0 to 1023: an id is drawn with probability weight /
/// total. Draws come from the system generator behind rand(), so a seed repeats them.
///
/// Each draw site builds one machine, calls `init()`, sets the candidates' weights and draws.
/// The cumulative sums are rebuilt once after a change of weights; a draw allocates nothing.
/// Main thread only.
class KFrequencyMachine {
public:
    static constexpr int SIZE = 1024;

    KFrequencyMachine();
    /// Theme 0, no cached range, cache dirty.
    void init();

    /// Ids outside 0 to 1023 change nothing (a development build with assertions stops).
    void setFrequencyValue(int id, int weight);
    /// 0 outside 0 to 1023.
    int getFrequencyValue(int id) const;
    /// Weight of at least 1, or forced.
    bool enabled(int id) const;

    /// A weighted draw; 0 when no id is enabled. Always between the lowest and the highest
    /// enabled id.
    int getRandomIndex();
    void rebuildCache();

    void setNameMap(const std::map<int, std::string>& names) { names_ = names; }
    /// "" for an id without a name.
    std::string getNameById(int id) const;

    /// Every weight and forced flag 0.
    void applyThemeUnknown();
    /// False when id is already the current theme; otherwise applies it and answers true.
    bool setCurrentTheme(int id);
    void _setCurrentTheme(int id);
    int getCurrentTheme() const { return currentTheme_; }

    /// Seeds rand() from the clock (seconds modulo 4096), then discards (seconds modulo 64)
    /// draws, at least one.
    static void reseed();

    /// Development diagnostics: log the cache, or the outcome of 1,000,000 draws (which uses up
    /// draws of rand()). Neither changes the weights.
    void debugCache();
    void debugMachine();

    int getLowestEnabledId() const { return lowest_; }
    int getHighestEnabledId() const { return highest_; }
    int getTotal() const { return total_; }
    bool isDirty() const { return dirty_; }

private:
    int currentTheme_ = 0;
    int weights_[SIZE];
    bool forced_[SIZE];
    int cumulative_[SIZE];
    int lowest_ = 0;
    int highest_ = 0;
    int total_ = 0;
    bool dirty_ = true;
    std::map<int, std::string> names_;
};
