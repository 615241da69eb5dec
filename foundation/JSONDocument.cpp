/*
 * Wraps the raw root pointers of the JSON readers in an owning document, so a null root becomes an
 * empty document.
 */
#include "foundation/JSONDocument.h"

#include "foundation/JSONUtil.h"
#include "foundation/MappedFile.h"
#include "foundation/SimpleJSON.h"

JSONDocument JSONDocument::parse(const char* text) { return JSONDocument(SimpleJSON::Parse(text)); }

JSONDocument JSONDocument::parse(MappedFile& file) {
    // The lambda captures nothing, so the file travels as the context pointer.
    const JSONReadProgress progress{
        [](void* context, const char* upTo) { static_cast<MappedFile*>(context)->releaseBefore(upTo); }, &file};
    return JSONDocument(SimpleJSON::Parse(file.data(), file.size(), &progress));
}

JSONDocument JSONDocument::parseObject(const std::string& text) {
    return JSONDocument(JSONUtil::getJSONFromString(text));
}
