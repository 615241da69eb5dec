#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/JSONObject.h"
#include "foundation/JSONReadProgress.h"

/// One node of a JSON tree: null, text, bool, number (a double, never NaN), array or object.
/// `SimpleJSON` is the reader's and writer's front door.
///
/// Ownership: while its recursive-destroy flag is set (the default) a value owns the elements of
/// its array and the values of its object and destroys them with itself. A parsed tree belongs
/// to the caller of the reader; its values, texts and containers lie in one `JSONArena` that the
/// root holds, so destroying the root frees the document in a few blocks. A value of a parsed
/// tree may be destroyed alone, or given to another object, which then keeps the document's
/// memory alive. Values are not copyable: their children are raw owned pointers.
class JSONValue {
public:
    enum Type { TYPE_NULL = 0, TYPE_STRING = 1, TYPE_BOOL = 2, TYPE_NUMBER = 3, TYPE_ARRAY = 4,
                TYPE_OBJECT = 5 };

    /// The elements of an array, read like a `std::vector<JSONValue*>`; valid while the array is.
    class Items {
    public:
        Items(JSONValue* const* items, std::size_t count) : items_(items), count_(count) {}
        JSONValue* const* begin() const { return items_; }
        JSONValue* const* end() const { return items_ + count_; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        JSONValue* operator[](std::size_t index) const { return items_[index]; }

    private:
        JSONValue* const* items_;
        std::size_t count_;
    };

    JSONValue();
    /// A null pointer gives the empty text.
    explicit JSONValue(const char* text);
    explicit JSONValue(const std::string& text);
    explicit JSONValue(std::string&& text) : JSONValue(static_cast<const std::string&>(text)) {}
    explicit JSONValue(bool value);
    /// A NaN becomes 0 (a development build with assertions stops).
    explicit JSONValue(double value);
    explicit JSONValue(int value) : JSONValue(static_cast<double>(value)) {}
    /// Holds the same pointers and owns them from now on.
    explicit JSONValue(const std::vector<JSONValue*>& items);
    /// Holds a copy of the entries, that is the same child pointers.
    explicit JSONValue(const JSONObject& object);
    JSONValue(const JSONValue&) = delete;
    JSONValue& operator=(const JSONValue&) = delete;
    ~JSONValue();

    // Values come and go by the thousand with every saved state: they live in pooled blocks,
    // or in their document's arena.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    /// When cleared, destroying this value leaves its children alive (they are shared).
    void SetRecursiveDestroy(bool recursive) { recursiveDestroy_ = recursive; }

    Type type() const { return static_cast<Type>(type_); }
    bool IsNull() const { return type_ == TYPE_NULL; }
    bool IsString() const { return type_ == TYPE_STRING; }
    bool IsBool() const { return type_ == TYPE_BOOL; }
    bool IsNumber() const { return type_ == TYPE_NUMBER; }
    bool IsArray() const { return type_ == TYPE_ARRAY; }
    bool IsObject() const { return type_ == TYPE_OBJECT; }

    // Unchecked: the caller has tested the type; other types give their empty field. A value
    // that is not an object answers, from the non-const `AsObject`, a per-thread empty object
    // that is emptied (its values destroyed) at each such call.
    std::string AsString() const { return std::string(textView()); }
    /// The text without a copy, valid while the value is; empty unless a text.
    std::string_view textView() const {
        if (type_ != TYPE_STRING) return std::string_view();
        return std::string_view((flags_ & kInlineText) ? inline_ : text_, size_);
    }
    bool AsBool() const { return bool_; }
    double AsNumber() const { return type_ == TYPE_NUMBER ? number_ : 0.0; }
    Items AsArray() const { return type_ == TYPE_ARRAY ? Items(array_.items, size_) : Items(nullptr, 0); }
    JSONObject& AsObject() { return type_ == TYPE_OBJECT ? object_ : strayObject(); }
    const JSONObject& AsObject() const { return type_ == TYPE_OBJECT ? object_ : emptyObject(); }

    /// The embedded object; null unless this is an object.
    JSONObject* objectValue() { return type_ == TYPE_OBJECT ? &object_ : nullptr; }
    const JSONObject* objectValue() const { return type_ == TYPE_OBJECT ? &object_ : nullptr; }
    /// A text unchanged; a bool or number as its JSON text; "" for null, arrays and objects.
    std::string stringValue() const;
    /// A number truncated toward zero and saturated to the int range; 0 for every other type.
    int intValue() const;

    /// The JSON text, without white space.
    std::string Stringify() const;
    /// Appends the JSON text to out.
    void appendTo(std::string& out) const;
    /// The quoted, escaped text of a string.
    static std::string StringifyString(const std::string& text);

    /// Reads one value at the cursor and moves the cursor past it; null on malformed text, with
    /// nothing left behind. Nesting deeper than `MAX_DEPTH` levels is malformed.
    static JSONValue* Parse(const char** cursor);
    static constexpr int MAX_DEPTH = 512;
    /// `Parse` of a text whose length is known (a NUL follows it), telling progress (may be null)
    /// how far it has come.
    static JSONValue* Parse(const char** cursor, std::size_t length, const JSONReadProgress* progress);

    /// The live count of values, for development diagnostics.
    static long globalCount();
    /// Logs the live count in a development build; nothing in a release build.
    static void logGlobalCount();

private:
    friend class JSONArena;
    friend class JSONObject;
    struct Sink;
    struct Reader;
    // flags_: the value lies in a document's arena; its text lies in the value; its text's or
    // items' block is its own (otherwise the arena's).
    static constexpr std::uint8_t kInArena = 1;
    static constexpr std::uint8_t kInlineText = 2;
    static constexpr std::uint8_t kOwnsBlock = 4;
    static constexpr std::size_t kInlineMax = 23;
    bool inArena() const { return (flags_ & kInArena) != 0; }
    void setText(const char* text, std::size_t size);
    void writeTo(Sink& sink) const;
    static void writeString(Sink& sink, const char* text, std::size_t length);
    static JSONValue* makeObject();
    static const JSONObject& emptyObject();
    static JSONObject& strayObject();

    // Unguarded on purpose: all JSON work runs on the main thread.
    static inline long liveCount_ = 0;

    // One header word and the fields of the types sharing the rest, so a value takes 32 bytes:
    // saved states hold millions of them. Only the field of the value's type is alive.
    std::uint8_t type_ = TYPE_NULL;
    bool bool_ = false;
    bool recursiveDestroy_ = true;
    std::uint8_t flags_ = 0;
    // A text's length or an array's element count.
    std::uint32_t size_ = 0;
    struct ArrayPart {
        JSONValue** items;
        // The document the elements lie in, when this array is its root or holds its values.
        std::shared_ptr<JSONArena> arena;
    };
    union {
        double number_;
        char inline_[kInlineMax + 1];
        const char* text_;
        ArrayPart array_;
        JSONObject object_;
    };
};
