#include "foundation/JSONDocument.h"

#include "foundation/JSONUtil.h"
#include "foundation/SimpleJSON.h"

JSONDocument JSONDocument::parse(const char* text) { return JSONDocument(SimpleJSON::Parse(text)); }

JSONDocument JSONDocument::parseObject(const std::string& text) {
    return JSONDocument(JSONUtil::getJSONFromString(text));
}
