#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// The key of one entry of a `JSONObject`, read like a `std::string_view`: a text of up to 15
/// bytes is held in the key itself, a longer one in a block of keys of its object's or of its
/// document's arena, so an entry is 24 bytes and a parsed object costs no allocation per key.
///
/// The text is always followed by a NUL, so `c_str()` is free. A long key's text lives as long
/// as its object keeps the key (see `JSONObject` for when entries move); a key copied out of an
/// object is only a view of it: take `str()` to keep the text.
class JSONKey {
public:
    static constexpr std::size_t INLINE_MAX = 15;

    JSONKey() noexcept { setInline(nullptr, 0); }

    const char* data() const noexcept { return isInline() ? bytes_ : outsideText(); }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept {
        if (isInline()) return INLINE_MAX - static_cast<unsigned char>(bytes_[15]);
        std::uint32_t size;
        std::memcpy(&size, bytes_ + 8, sizeof size);
        return size;
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: read as a view
    operator std::string() const { return str(); }                  // NOLINT: callers keep texts
    std::string str() const { return std::string(data(), size()); }

    int compare(std::string_view other) const noexcept { return view().compare(other); }
    int compare(std::size_t position, std::size_t count, std::string_view other) const {
        return view().compare(position, count, other);
    }

    friend bool operator==(const JSONKey& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(std::string_view a, const JSONKey& b) noexcept { return a == b.view(); }
    friend bool operator==(const JSONKey& a, const JSONKey& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const JSONKey& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const std::string& a, const JSONKey& b) noexcept { return b.view() == a; }
    friend bool operator==(const JSONKey& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const char* a, const JSONKey& b) noexcept { return b.view() == a; }
    template <class T>
    friend bool operator!=(const JSONKey& a, const T& b) noexcept { return !(a == b); }
    friend bool operator<(const JSONKey& a, const JSONKey& b) noexcept { return a.view() < b.view(); }
    friend std::string operator+(const std::string& a, const JSONKey& b) { return a + std::string(b.view()); }
    friend std::string operator+(const JSONKey& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const char* a, const JSONKey& b) { return a + b.str(); }
    friend std::string operator+(const JSONKey& a, const char* b) { return a.str() + b; }

    template <class Stream>
    friend auto operator<<(Stream& out, const JSONKey& key) -> decltype(out << std::string_view()) {
        return out << key.view();
    }

    bool isInline() const noexcept { return static_cast<unsigned char>(bytes_[15]) != kExternal; }

private:
    friend class JSONObject;
    friend class JSONValue;

    // The last byte of an inline key is 15 minus its length, so a 15-byte key ends in its NUL;
    // a key held outside marks that byte.
    static constexpr unsigned char kExternal = 0xFF;

    /// text must be followed by a NUL and outlive the key.
    static JSONKey outside(const char* text, std::size_t size) noexcept {
        JSONKey key;
        const std::uint32_t shortSize = static_cast<std::uint32_t>(size);
        std::memcpy(key.bytes_, &text, sizeof text);
        std::memcpy(key.bytes_ + 8, &shortSize, sizeof shortSize);
        key.bytes_[15] = static_cast<char>(kExternal);
        return key;
    }
    /// size is at most `INLINE_MAX`.
    static JSONKey inlined(const char* text, std::size_t size) noexcept {
        JSONKey key;
        key.setInline(text, size);
        return key;
    }
    void setInline(const char* text, std::size_t size) noexcept {
        std::memset(bytes_, 0, sizeof bytes_);
        if (size) std::memcpy(bytes_, text, size);
        bytes_[15] = static_cast<char>(INLINE_MAX - size);
    }

    const char* outsideText() const noexcept {
        const char* text;
        std::memcpy(&text, bytes_, sizeof text);
        return text;
    }

    // Inline: the text, NULs, the length byte. Outside: the text's address, its 32-bit size.
    char bytes_[16];
};

static_assert(sizeof(JSONKey) == 16, "a key takes two words");
