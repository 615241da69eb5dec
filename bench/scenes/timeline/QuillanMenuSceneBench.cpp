// Building a screen from a zipped layout, and playing its timeline: 200 objects of 240 frames,
// half of them moving every frame and half standing still ("n" pieces).
#include <benchmark/benchmark.h>

#include <minizip/zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/base/AutoreleasePool.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/support/TempFolder.h"

namespace {

// Generates a layout as JSON text, stores it as layout.json in a zip, and times two things on it:
// loading a scene from that zip, and stepping a loaded scene by one frame. Both benchmarks take
// the zip's path from archive(), which writes it on first use.
constexpr int kObjects = 200;
constexpr int kFrames = 240;

std::string layoutText() {
    std::string objects;
    for (int i = 0; i < kObjects; ++i) {
        std::string frames;
        for (int f = 0; f < kFrames; ++f) {
            if (f) frames += "|";
            // Even objects spell out frame 0 and then hold "n"; odd ones spell out each frame,
            // with the frame number first. Object 3 at frame 5 gives
            // "5,3,1,1,0,255,255,255,255,3", object 2 at frame 5 just "n".
            frames += (i % 2 == 0 && f > 0) ? "n" : std::to_string(f) + "," + std::to_string(i) + ",1,1,0,255,255,255,255," + std::to_string(i);
        }
        objects += (i ? "," : "") + std::string("{\"type\":\"sprite\",\"name\":\"obj") + std::to_string(i) +
                   "\",\"frames\":\"" + frames + "\"}";
    }
    return "{\"stageSize\":\"{720,1140}\",\"frame_labels\":\"1,start\",\"objects\":[" + objects + "]}";
}

std::string writeArchive() {
    const std::string path = testenv::makeProcessTempFolder("solvane-bench") + "bench.zip";
    const std::string text = layoutText();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    zipOpenNewFileInZip64(zip, "layout.json", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
    return path;
}

const std::string& archive() {
    static const std::string path = writeArchive();
    return path;
}

void BM_LoadLayout(benchmark::State& state) {
    for (auto _ : state) {
        engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
        menu->useZippedMenu(archive());
        benchmark::DoNotOptimize(menu->totalFrames());
        // Dropping the reference and draining the pool inside the loop counts teardown in the load
        // time and keeps autoreleased objects from piling up across iterations.
        menu.reset();
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_LoadLayout)->Unit(benchmark::kMillisecond);

void BM_PlayTimelineFrame(benchmark::State& state) {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(archive());
    // Runs with argument 1 precache before the loop, so that cost is not in the frame time and the
    // two runs can be compared.
    if (state.range(0)) menu->precache();
    menu->loopCount = -1;
    for (auto _ : state) menu->onEnterFrame();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_PlayTimelineFrame)->Arg(0)->Arg(1);

}  // namespace
