// JSON text through the reader, the owning parse result, JSONUtil's typed reads and its loading
// from disk and from an archive; whatever parses must write out and read back the same.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/JSONDocument.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "fuzz/FuzzSupport.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

void readEverything(const JSONValue* value, int depth) {
    if (!value || depth > 64) return;
    JSONUtil::valueAsInt(value);
    JSONUtil::valueAsLong(value);
    JSONUtil::valueAsString(value);
    for (JSONValue* item : JSONUtil::valueAsArray(value)) readEverything(item, depth + 1);
    if (const JSONObject* object = JSONUtil::valueAsObject(const_cast<JSONValue*>(value))) {
        for (const auto& entry : *object) {
            const char* key = entry.first.c_str();
            JSONUtil::boolValueForKey(key, object);
            JSONUtil::intValueForKey(key, object);
            JSONUtil::longValueForKey(key, object);
            JSONUtil::floatValueForKey(key, object);
            JSONUtil::stringValueForKey(key, object);
            JSONUtil::stringArrayValueForKey(entry.first, object);
            object->arrayOfIntsValueForKey(entry.first);
            object->arrayOfStringsValueForKey(entry.first);
            readEverything(entry.second, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    const std::string text(reinterpret_cast<const char*>(data), size);

    JSONDocument document = JSONDocument::parse(text);
    if (document) {
        readEverything(document.root(), 0);
        const std::string written = document->Stringify();
        JSONDocument again = JSONDocument::parse(written);
        if (!again || again->Stringify() != written) std::abort();
    }
    JSONDocument::parseObject(text);

    std::unique_ptr<JSONValue> loaded(JSONUtil::getJSONFromString(text));
    readEverything(loaded.get(), 0);
    const std::string path = fuzz::writeFile("input.json", data, size);
    std::unique_ptr<JSONValue> fromDisk(JSONUtil::getJSONFromDisk(path));
    if (static_cast<bool>(fromDisk) != static_cast<bool>(loaded)) std::abort();
    // The same text packed in an archive, as content archives carry their descriptions (small
    // inputs only: packing every large one would slow the whole run down).
    if (size < 4096) {
        const std::string zip = fuzz::scratchFolder() + "input.zip";
        engine::ZipArchive::forgetShared(zip);
        if (writeMinizipArchive(zip, {{"data.json", text}})) {
            std::unique_ptr<JSONValue> fromZip(JSONUtil::getJSONFromZip("data.json", zip));
            std::unique_ptr<JSONValue> fromEither(JSONUtil::getJSONFromDiskOrZip("data.json", zip));
            if (static_cast<bool>(fromZip) != static_cast<bool>(loaded)) std::abort();
        }
    }
    fuzz::endOfInput();
    return 0;
}
