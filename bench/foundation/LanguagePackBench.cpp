// Language packs no server should send, against the packaged English pack in the same run: a pack
// nesting long ids hundreds deep over thousands of texts (parsed), and a downloaded copy that
// inflates to 20 MiB (read at start). Each reports its process CPU time per run and the ratio to
// the normal pack's, measured alternately in the same iterations.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/FileData.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/ServerConfig.h"
#include "tests/support/TempFolder.h"

namespace {

// Counts the CPU time of all threads of the process, so work done on another thread is included
// and time spent waiting is not.
double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Writes an archive with a single entry, replacing any file already at the path. The entry and the
// archive are closed even after a failed write, and one failure anywhere makes the result false.
bool writeArchive(const std::string& path, const std::string& entry, const std::string& bytes) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    bool ok = zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_COMPRESSION, 1) == ZIP_OK &&
              zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The call stands before "&& ok" so that an earlier failure cannot skip it; the same holds for
    // zipClose below.
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// A folder of the bench's own for the writable copies, removed at exit; no server reachable.
struct PackFolder {
    std::string path;
    std::string packaged;  // the packaged English pack's XML
    PackFolder() {
        path = testenv::makeTempFolder("solvane-langbench");
        // Leaves the packaged text empty too, so ok() is false and the benchmarks skip themselves.
        if (path.empty()) return;
        FileUtil::setWriteablePath(path);
        FileUtil::setCachePath(path);
        ServerConfig::configure("https://127.0.0.1:1/", "https://127.0.0.1:1/", "https://127.0.0.1:1/", "https://127.0.0.1:1/");
        packaged = FileUtil::getFileDataFromZip(SOLVANE_PACKAGE_DIR "/lang_en.zip", "lang_en.xml").toString();
    }
    ~PackFolder() {
        // The manager goes before the folder that its writable and cache paths point to.
        LanguageManager::destroyForTesting();
        testenv::removeTree(path);
    }
    bool ok() const { return !path.empty() && !packaged.empty(); }
};

PackFolder& folder() {
    // Built on the first call, shared by both benchmarks and destroyed at exit.
    static PackFolder made;
    return made;
}

int parse(const std::string& xml) {
    return LanguageManager::sharedManager()->parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
}

// 250 elements of 1 KB ids, one inside another, around `texts` texts.
std::string nestedPack(int texts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data language=\"en\" updated=\"5\">";
    // The level number added to each id keeps the 250 ids distinct. Joined from the outermost to
    // the innermost they come to about 256 KB, so code that built the whole chain for each text
    // would handle some 2.5 GB for 10000 texts.
    const std::string id(1024, 'A');
    for (int level = 0; level < 250; ++level) xml += "<node id=\"" + id + std::to_string(level) + "\">";
    for (int i = 0; i < texts; ++i) xml += "<node id=\"k" + std::to_string(i) + "\">x</node>";
    for (int level = 0; level < 250; ++level) xml += "</node>";
    return xml + "</data>\n";
}

void reportAgainstNormal(benchmark::State& state, double hostile, double normal) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = hostile / runs * 1e3;
    state.counters["normal_cpu_ms"] = normal / runs * 1e3;
    state.counters["vs_normal"] = normal > 0 ? hostile / normal : 0;
}

void ParseNestedPack(benchmark::State& state) {
    if (!folder().ok()) {
        state.SkipWithError("no packaged English pack or no folder");
        return;
    }
    // Built ahead of the loop, so putting the text together is not measured.
    const std::string hostile = nestedPack(static_cast<int>(state.range(0)));
    double hostileSeconds = 0, normalSeconds = 0;
    for (auto _ : state) {
        double start = processSeconds();
        benchmark::DoNotOptimize(parse(folder().packaged));
        // One reading ends the normal half and starts the nested one, so nothing between them goes
        // uncounted.
        const double middle = processSeconds();
        benchmark::DoNotOptimize(parse(hostile));
        hostileSeconds += processSeconds() - middle;
        normalSeconds += middle - start;
    }
    reportAgainstNormal(state, hostileSeconds, normalSeconds);
}
// The depth stays at 250 while the texts grow tenfold, so the two results show how the cost rises
// with the number of texts.
BENCHMARK(ParseNestedPack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A start with a downloaded copy of the normal pack, then with one inflating to 20 MiB.
void StartWithAnInflatingDownloadedPack(benchmark::State& state) {
    if (!folder().ok()) {
        state.SkipWithError("no packaged English pack or no folder");
        return;
    }
    // The names are joined to the path without a separator, so the path has to end with a slash.
    const std::string copy = folder().path + "lang_en.zip";
    const std::string normal = folder().path + "normal.zip";
    const std::string inflating = folder().path + "inflating.zip";
    // Cuts the closing tag off, so the filler lands inside the document, which is then closed
    // again.
    std::string big = folder().packaged.substr(0, folder().packaged.rfind("</data>"));
    const std::string line = "<node id=\"menus\"><node id=\"misc\"><node id=\"filler\">Some text</node></node></node>\n";
    while (big.size() < (20u << 20)) big += line;
    big += "</data>\n";
    if (!writeArchive(normal, "lang_en.xml", folder().packaged) || !writeArchive(inflating, "lang_en.xml", big)) {
        state.SkipWithError("the packs could not be written");
        return;
    }
    // Both archives are kept in memory, so each start below needs only a write to the one name
    // under test.
    const FileData normalBytes = FileUtil::getFileData(normal.c_str(), "rb");
    const FileData inflatingBytes = FileUtil::getFileData(inflating.c_str(), "rb");
    double hostileSeconds = 0, normalSeconds = 0;
    for (auto _ : state) {
        for (const FileData* bytes : {&normalBytes, &inflatingBytes}) {
            // Replacing the pack and destroying the manager both come before the clock starts. The
            // manager has to go first, or sharedManager() would hand back the one already loaded.
            FileUtil::writeFileDataToDisk(copy.c_str(), bytes->data(), static_cast<long>(bytes->size()));
            LanguageManager::destroyForTesting();
            const double start = processSeconds();
            benchmark::DoNotOptimize(LanguageManager::sharedManager());
            (bytes == &normalBytes ? normalSeconds : hostileSeconds) += processSeconds() - start;
        }
    }
    // The compressed size, to be read against the 20 MiB it inflates to.
    state.counters["archive_kb"] = static_cast<double>(inflatingBytes.size()) / 1024.0;
    reportAgainstNormal(state, hostileSeconds, normalSeconds);
}
// The loop ends with the inflating pack still in the folder and its manager still alive, so a
// benchmark registered after this one would begin from that state.
BENCHMARK(StartWithAnInflatingDownloadedPack)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
