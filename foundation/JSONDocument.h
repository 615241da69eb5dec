#pragma once

#include <memory>
#include <string>

#include "foundation/JSONValue.h"

class JSONObject;
class MappedFile;

/// A parsed JSON tree that owns its root: the tree goes when the document does, so a caller of
/// the reader never deletes anything. Move-only; an empty document (a text that did not parse)
/// tests false and answers null.
class JSONDocument {
public:
    JSONDocument() = default;
    /// Takes ownership of root (which may be null).
    explicit JSONDocument(JSONValue* root) : root_(root) {}

    /// `SimpleJSON::Parse` of the text.
    static JSONDocument parse(const char* text);
    static JSONDocument parse(const std::string& text) { return parse(text.c_str()); }
    /// `parse` of a mapped file's text, giving its pages back as the reader leaves them behind:
    /// a large file is never held whole beside its tree.
    static JSONDocument parse(MappedFile& file);
    /// As `parse`, kept only when the text is a JSON object (`JSONUtil::getJSONFromString`).
    static JSONDocument parseObject(const std::string& text);

    explicit operator bool() const { return root_ != nullptr; }
    JSONValue* root() const { return root_.get(); }
    JSONValue* operator->() const { return root_.get(); }
    /// The root's object; null when empty or not an object.
    JSONObject* object() const { return root_ ? root_->objectValue() : nullptr; }
    /// Hands the root to the caller, who owns it from now on; the document is left empty.
    JSONValue* release() { return root_.release(); }

private:
    std::unique_ptr<JSONValue> root_;
};
