#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/JSONObject.h"

/// One node of a parsed JSON tree: null, text, bool, number (a double, never NaN), array or
/// object. `SimpleJSON` is the reader's and writer's front door.
///
/// Ownership: while its recursive-destroy flag is set (the default) a value owns the elements of
/// its array and the values of its object and destroys them with itself. A parsed tree belongs
/// to the caller of the reader. Values are not copyable: their children are raw owned pointers.
class JSONValue {
public:
    enum Type { TYPE_NULL = 0, TYPE_STRING = 1, TYPE_BOOL = 2, TYPE_NUMBER = 3, TYPE_ARRAY = 4,
                TYPE_OBJECT = 5 };

    JSONValue();
    /// A null pointer gives the empty text.
    explicit JSONValue(const char* text);
    explicit JSONValue(const std::string& text);
    explicit JSONValue(std::string&& text);
    explicit JSONValue(bool value);
    /// A NaN becomes 0 (a development build with assertions stops).
    explicit JSONValue(double value);
    explicit JSONValue(int value) : JSONValue(static_cast<double>(value)) {}
    /// Holds the same pointers and owns them from now on.
    explicit JSONValue(const std::vector<JSONValue*>& items);
    explicit JSONValue(std::vector<JSONValue*>&& items);
    /// Holds a copy of the entries, that is the same child pointers.
    explicit JSONValue(const JSONObject& object);
    JSONValue(const JSONValue&) = delete;
    JSONValue& operator=(const JSONValue&) = delete;
    ~JSONValue();

    // Values come and go by the thousand with every saved state: they live in pooled blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    /// When cleared, destroying this value leaves its children alive (they are shared).
    void SetRecursiveDestroy(bool recursive) { recursiveDestroy_ = recursive; }

    Type type() const { return type_; }
    bool IsNull() const { return type_ == TYPE_NULL; }
    bool IsString() const { return type_ == TYPE_STRING; }
    bool IsBool() const { return type_ == TYPE_BOOL; }
    bool IsNumber() const { return type_ == TYPE_NUMBER; }
    bool IsArray() const { return type_ == TYPE_ARRAY; }
    bool IsObject() const { return type_ == TYPE_OBJECT; }

    // Unchecked: the caller has tested the type; other types give their empty field. A value
    // that is not an object answers, from the non-const `AsObject`, a per-thread empty object
    // that is emptied (its values destroyed) at each such call.
    const std::string& AsString() const { return type_ == TYPE_STRING ? string_ : emptyString(); }
    bool AsBool() const { return bool_; }
    double AsNumber() const { return type_ == TYPE_NUMBER ? number_ : 0.0; }
    const std::vector<JSONValue*>& AsArray() const { return type_ == TYPE_ARRAY ? items_ : emptyItems(); }
    JSONObject& AsObject() { return type_ == TYPE_OBJECT ? object_ : strayObject(); }
    const JSONObject& AsObject() const { return type_ == TYPE_OBJECT ? object_ : emptyObject(); }

    /// The embedded object; null unless this is an object.
    JSONObject* objectValue() { return type_ == TYPE_OBJECT ? &object_ : nullptr; }
    const JSONObject* objectValue() const { return type_ == TYPE_OBJECT ? &object_ : nullptr; }
    /// The items; null unless this is an array.
    std::vector<JSONValue*>* arrayValue() { return type_ == TYPE_ARRAY ? &items_ : nullptr; }
    const std::vector<JSONValue*>* arrayValue() const { return type_ == TYPE_ARRAY ? &items_ : nullptr; }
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

    /// The live count of values, for development diagnostics.
    static long globalCount();
    /// Logs the live count in a development build; nothing in a release build.
    static void logGlobalCount();

private:
    struct Sink;
    void writeTo(Sink& sink) const;
    static void writeString(Sink& sink, const char* text, std::size_t length);
    static JSONValue* parseAt(const char** cursor, const char* end, int depth);
    static JSONValue* parseArray(const char** cursor, const char* end, int depth);
    static JSONValue* parseObject(const char** cursor, const char* end, int depth);
    static JSONValue* parseNumber(const char** cursor);
    /// The reader's per-thread stack of object entries still to be placed.
    static std::vector<JSONObject::Entry>& scratchEntries();
    /// The reader's per-thread text of the long keys of the objects still open.
    static std::string& scratchKeys();
    /// Moves the scratch entries from start on, and their long keys from keysStart on, into
    /// object, in key order; of repeated keys the one met last wins.
    static void placeEntries(JSONObject& object, std::size_t start, std::size_t keysStart);
    static JSONValue* makeArray();
    static JSONValue* makeObject();
    static const std::string& emptyString();
    static const std::vector<JSONValue*>& emptyItems();
    static const JSONObject& emptyObject();
    static JSONObject& strayObject();

    // The small fields share one word and the fields of the types share the rest, so a value
    // takes one 40-byte block: saved states hold tens of thousands of them. Only the field of
    // the value's type is alive.
    Type type_ = TYPE_NULL;
    bool bool_ = false;
    bool recursiveDestroy_ = true;
    union {
        double number_;
        std::string string_;
        std::vector<JSONValue*> items_;
        JSONObject object_;
    };
};
