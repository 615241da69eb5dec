#pragma once

#include <cstddef>
#include <memory>
#include <new>

/// Pooled memory for the nodes of JSON trees: values come and go by the thousand with every
/// saved state, and the general allocator is slow for that pattern.
///
/// Each thread takes blocks from, and gives them back to, its own free lists, so no locking
/// is needed; blocks are carved from slabs that are never released, so a block may be given
/// back by another thread than the one that took it. Sizes above `MAX_POOLED` go to the
/// general allocator.
class JSONMemory {
public:
    static constexpr std::size_t MAX_POOLED = 128;

    static void* take(std::size_t size);
    static void give(void* block, std::size_t size);

    /// A standard allocator over the pool, for the containers of the tree.
    template <class T>
    class Allocator {
    public:
        using value_type = T;
        Allocator() noexcept = default;
        template <class U>
        Allocator(const Allocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
        T* allocate(std::size_t n) {
            if (n == 1) return static_cast<T*>(take(sizeof(T)));
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T* block, std::size_t n) noexcept {
            if (n == 1) give(block, sizeof(T));
            else std::allocator<T>().deallocate(block, n);
        }
        template <class U>
        bool operator==(const Allocator<U>&) const noexcept { return true; }
        template <class U>
        bool operator!=(const Allocator<U>&) const noexcept { return false; }
    };
};
