#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Maps the platform's finger ids (large, arbitrary) to small ints that stay fixed while a finger
/// is down: each new finger takes the lowest free number from `first` up. The mouse uses 0, so
/// fingers start at 1 by default.
class FingerIds {
public:
    explicit FingerIds(int first = 1) : first_(first) {}

    /// The number for a finger going down; a finger already down keeps its number.
    int acquire(std::int64_t finger);
    /// The number of a finger that is down, or −1.
    int find(std::int64_t finger) const;
    /// Frees the finger's number and answers it, or −1 for an unknown finger.
    int release(std::int64_t finger);
    void clear() { fingers_.clear(); }
    std::size_t count() const { return fingers_.size(); }

private:
    struct Entry {
        std::int64_t finger;
        int id;
    };
    int first_;
    std::vector<Entry> fingers_;
};

}  // namespace engine
