#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/support/BenchDirector.h"
#include "bench/support/FrameMeter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

// A page's pictures loaded as a battle opening loads them: the built package's largest PNG files
// read, decoded, premultiplied and uploaded through the texture cache, then let go. "cpu_ms" is
// the process CPU of one load of the set, the software renderer's copy included.
namespace {

// The package's `count` largest PNG files, by size on disk.
std::vector<std::string> largestPictures(std::size_t count) {
    std::vector<std::pair<std::uintmax_t, std::string>> found;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_PACKAGE_DIR, failed)) {
        if (entry.path().extension() != ".png") continue;
        found.emplace_back(entry.file_size(failed), entry.path().string());
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < found.size() && i < count; ++i) paths.push_back(found[i].second);
    return paths;
}

void BM_TextureLoadOfThePackagesLargestPictures(benchmark::State& state) {
    if (!startBenchDirector()) {
        state.SkipWithError("no GL view");
        return;
    }
    const std::vector<std::string> paths = largestPictures(static_cast<std::size_t>(state.range(0)));
    if (paths.empty()) {
        state.SkipWithError("no pictures in the package");
        return;
    }
    engine::TextureCache& cache = engine::TextureCache::shared();
    double megabytes = 0.0;
    long loads = 0;
    {
        const FrameMeter meter(0.0);
        for (auto _ : state) {
            megabytes = 0.0;
            for (const std::string& path : paths) {
                engine::Texture* texture = cache.load(path);
                if (!texture) continue;
                megabytes += texture->pixelWidth() * texture->pixelHeight() * 4.0 / (1024.0 * 1024.0);
            }
            glFinish();
            for (const std::string& path : paths) cache.remove(path);
            engine::AutoreleasePool::shared().drain();
            ++loads;
        }
        meter.report(state, loads);
    }
    state.counters["texture_mb"] = megabytes;
    state.counters["pictures"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_TextureLoadOfThePackagesLargestPictures)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
