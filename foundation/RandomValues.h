#pragma once

#include <cstdint>
#include <vector>

/// A table of outputs of the game's own seeded generator, read cyclically, for shuffles and
/// sequences that must repeat for a seed on every device.
///
/// The generator is a linear congruential one (state x 1103515245 + 12345 modulo 2^32; output
/// bits 16 to 30 of the state, 0 to 32767). Its one state is process-wide and shared with
/// `myown::srand` and `myown::rand`; main thread only.
class RandomValues {
public:
    /// Makes max(1, min(count, 16384)) values (each output / 32767, so 0 and 1 both occur) from
    /// seed, then reseeds the shared state from the clock (seconds modulo 16384).
    void init(int seed, int count);
    /// The next value, wrapping to the first after the last; 0 for an empty table.
    float getNext();
    void reset() { position_ = -1; }
    /// -1 when p < 0, else p modulo the table size.
    void setPosition(int p);

    int size() const { return static_cast<int>(table_.size()); }
    int position() const { return position_; }

    static constexpr int MAX_COUNT = 16384;

private:
    std::vector<float> table_;
    int position_ = -1;
};

namespace myown {
/// Sets the shared generator state.
void srand(int seed);
/// One step of the shared generator: 0 to 32767.
int rand();
}  // namespace myown
