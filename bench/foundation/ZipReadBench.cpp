// Reading every entry of a large archive through the file layer: each read finds the kept
// directory, so N entries cost N reads, not N opens and directory scans.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds one zip of small deflated entries on disk, then times passes that read each entry back by
// name through FileUtil. The archive and its list of names are made on the first call and shared
// by later ones, so writing them stays out of the measured loop. The reported item rate is entries
// read per second.
constexpr int kEntries = 7800;

struct LargeArchive {
    std::string path;
    std::vector<std::string> names;

    // On failure this leaves names short or empty rather than throwing; the benchmark compares its
    // size with kEntries before measuring.
    LargeArchive() {
        const std::string folder = testenv::makeProcessTempFolder("solvane-zipbench");
        if (folder.empty()) return;
        path = folder + "large.zip";
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        if (!zip) return;
        const std::string body(200, 'x');
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "assets/images/entry_" + std::to_string(i) + ".png";
            zip_fileinfo info;
            std::memset(&info, 0, sizeof info);
            if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0) != ZIP_OK) {
                break;
            }
            zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size()));
            zipCloseFileInZip(zip);
            // A name is recorded only once its entry has been opened, so a break above leaves a
            // count below kEntries.
            names.push_back(name);
        }
        zipClose(zip, nullptr);
    }
};

void ReadEveryEntryOfALargeArchive(benchmark::State& state) {
    static LargeArchive archive;
    if (archive.names.size() != static_cast<std::size_t>(kEntries)) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const std::string& name : archive.names) {
            bytes += FileUtil::getFileDataFromZip(archive.path.c_str(), name.c_str()).size();
        }
        // Using the sum keeps the compiler from dropping the reads; with 200 bytes an entry, a
        // full pass gives 7800 * 200 = 1560000.
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(ReadEveryEntryOfALargeArchive)->Unit(benchmark::kMillisecond);

}  // namespace
