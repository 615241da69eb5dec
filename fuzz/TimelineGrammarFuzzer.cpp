// The keyframe and frame-label texts of a layout: the input is split at its first two newlines
// into frame labels and two objects' keyframe texts, set into a layout description that is
// otherwise sound, and the menu built from it is played through its frames and labels.
#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "foundation/JSONValue.h"
#include "fuzz/FuzzSupport.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "tests/foundation/FileTestSupport.h"

namespace {

std::string cut(std::string& rest) {
    const std::size_t at = rest.find('\n');
    std::string head = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return head;
}

std::string object(const char* type, const char* name, const std::string& frames) {
    return std::string("{\"type\":\"") + type + "\",\"name\":\"" + name + "\",\"frames\":" +
           JSONValue::StringifyString(frames) + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshFolders();
    engine::Director::shared().setGLView(nullptr);
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string labels = cut(rest);
    const std::string first = cut(rest);
    const std::string second = rest;
    const std::string layout = "{\"stageSize\":\"{720,1140}\",\"frame_labels\":" + JSONValue::StringifyString(labels) +
                               ",\"objects\":[" + object("sprite", "a_mc", first) + "," +
                               object("sprite", "b_btn", second) + "]}";
    const std::string path = fuzz::scratchFolder() + "grammar.zip";
    engine::ZipArchive::forgetShared(path);
    if (!writeMinizipArchive(path, {{"layout.json", layout}})) return 0;

    {
    engine::RefPtr<QuillanMenuScene> menu(QuillanMenuScene::create());
    menu->useZippedMenu(path);
    const int frames = menu->totalFrames();
    for (int frame = 0; frame < frames + 2 && frame < 64; ++frame) menu->onEnterFrame();
    for (const auto& label : menu->getFrameLabels()) {
        menu->getFrameByLabel(label.second);
        menu->gotoAndPlay(label.second);
        menu->onEnterFrame();
    }
    menu->gotoAndStop(frames + 5);
    menu->gotoAndStop(-3);
    menu->onEnterFrame();
    }
    fuzz::endOfInput();
    return 0;
}
