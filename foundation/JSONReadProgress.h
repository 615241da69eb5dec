#pragma once

#include <cstddef>

/// Told, while a text is read, how far the reader has come: after an entry or element of the
/// outermost object or array, the first one and then one every `STEP_BYTES` or so. The reader
/// never looks before that point again, so the text's owner may give that part of it back while
/// the rest is read.
struct JSONReadProgress {
    static constexpr std::size_t STEP_BYTES = 1u << 20;
    void (*reached)(void* context, const char* upTo);
    void* context;
};
