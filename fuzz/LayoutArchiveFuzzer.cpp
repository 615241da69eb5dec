// Archive bytes as a timeline menu's layout archive, read by the layout loader and built into a
// menu (drawing off: no view, so no texture reaches the GPU), then played for a few frames.
#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "fuzz/FuzzSupport.h"
#include "scenes/timeline/QuillanLayoutLoader.h"
#include "scenes/timeline/QuillanMenuScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    engine::Director::shared().setGLView(nullptr);
    const std::string path = fuzz::writeFile("layout.zip", data, size);
    {
        QuillanLayoutLoader loader;
        loader.readArchive(path, false, false, {});
        loader.readArchive(path, false, true, [](const std::string& entry) { return !entry.empty(); });
    }
    {
        engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
        menu->useZippedMenu(path);
        for (int frame = 0; frame < 8; ++frame) menu->onEnterFrame();
        menu->gotoAndPlay(menu->totalFrames());
        menu->onEnterFrame();
    }
    fuzz::endOfInput();
    return 0;
}
