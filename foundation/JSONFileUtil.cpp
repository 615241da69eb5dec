/*
 * Reads a file or zip entry whole and hands its text to JSONUtil; the disk and zip loaders both go
 * through getJSONFromDiskOrZip, where the length of the zip path picks the source.
 */
#include "foundation/JSONFileUtil.h"

#include "foundation/FileUtil.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"

std::string JSONFileUtil::getJSONStringFromDisk(const std::string& path, bool) {
    return FileUtil::getFileData(path.c_str(), "rb").toString();
}

JSONValue* JSONFileUtil::getJSONFromDiskOrZip(const std::string& file, const std::string& zip, bool) {
    // A one-character zip path counts as no archive, so the file is read directly.
    FileData data = zip.size() > 1 ? FileUtil::getFileDataFromZip(zip.c_str(), file.c_str())
                                   : FileUtil::getFileData(file.c_str(), "rb");
    if (data.empty()) return nullptr;
    return JSONUtil::getJSONFromString(data.toString());
}

JSONValue* JSONFileUtil::getJSONFromDisk(const std::string& path, bool unused) {
    return getJSONFromDiskOrZip(path, "", unused);
}

JSONValue* JSONFileUtil::getJSONFromZip(const std::string& file, const std::string& zip, bool unused) {
    return getJSONFromDiskOrZip(file, zip, unused);
}
