#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/foundation/FileTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestServer.h"

// Layout archives written in the test: a folder that goes with the fixture (removed with it), and small layout
// descriptions in the exporter's JSON form.
namespace layouttest {

using Entries = std::vector<std::pair<std::string, std::string>>;

class ArchiveFolder {
public:
    ArchiveFolder() : path_(TestServer::makeTempFolder()) {}
    ~ArchiveFolder() { testenv::removeTree(path_); }
    ArchiveFolder(const ArchiveFolder&) = delete;
    ArchiveFolder& operator=(const ArchiveFolder&) = delete;
    /// Writes the archive and answers its full path.
    std::string write(const std::string& name, const Entries& entries) const {
        const std::string path = path_ + name;
        writeMinizipArchive(path, entries);
        return path;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// One layout object as JSON text.
inline std::string object(const std::string& type, const std::string& name, const std::string& frames,
                          const std::string& extra = "") {
    std::string text = "{\"type\":\"" + type + "\",\"name\":\"" + name + "\",\"frames\":\"" + frames + "\"";
    if (!extra.empty()) text += "," + extra;
    return text + "}";
}

inline std::string layout(const std::vector<std::string>& objects, const std::string& labels = "",
                          const std::string& stage = "{720,1140}") {
    std::string text = "{\"stageSize\":\"" + stage + "\",\"frame_labels\":\"" + labels + "\",\"objects\":[";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? "," : "") + objects[i];
    return text + "]}";
}

/// n keyframe pieces: the first visible at (x, 0), the rest "n".
inline std::string still(int n, int x = 0) {
    std::string text = std::to_string(x) + ",0,1,1,0,255";
    for (int i = 1; i < n; ++i) text += "|n";
    return text;
}

}  // namespace layouttest
