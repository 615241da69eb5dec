#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class JSONArena;

/// Pooled memory for the nodes of JSON trees: values come and go by the thousand with every
/// saved state, and the general allocator is slow for that pattern.
///
/// Each thread takes blocks from, and gives them back to, its own free lists, so no locking
/// is needed; blocks are carved from slabs that are never released, so a block may be given
/// back by another thread than the one that took it. Sizes above `MAX_POOLED` go to the
/// general allocator.
///
/// Pooled blocks, and the values of parsed documents (`JSONArena`), lie in pages of `PAGE_BYTES`
/// at addresses that are multiples of it, each headed by the arena it belongs to (null for the
/// pool): so the owner of a value is found from its address alone.
class JSONMemory {
public:
    static constexpr std::size_t MAX_POOLED = 128;
    static constexpr std::size_t PAGE_BYTES = 65536;
    static constexpr std::size_t PAGE_HEADER = 64;
    struct PageHeader {
        JSONArena* arena;
    };

    /// The arena of the page that holds block, null for a pooled block. Only for blocks of
    /// `MAX_POOLED` bytes or less from `take` or from an arena's values.
    static JSONArena* arenaOf(const void* block) {
        const auto page = reinterpret_cast<std::uintptr_t>(block) & ~static_cast<std::uintptr_t>(PAGE_BYTES - 1);
        return reinterpret_cast<const PageHeader*>(page)->arena;
    }

    static void* take(std::size_t size);
    static void give(void* block, std::size_t size);

    /// Blocks of the tree's arrays, which grow and shrink in place where the system can: never
    /// null (running out of memory ends the process, as an unanswered `new` does).
    static void* allocate(std::size_t size);
    /// block may be null; size 0 frees it and answers null.
    static void* resize(void* block, std::size_t size);
    static void release(void* block) noexcept;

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
