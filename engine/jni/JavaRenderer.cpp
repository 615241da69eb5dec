#include "engine/jni/JavaRenderer.h"

#include <atomic>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::mutex g_handlersMutex;
std::function<void(int, int)> g_init;
JavaRenderer::Loop g_loop;

std::mutex g_postedMutex;
std::vector<std::function<void()>> g_posted;

std::map<std::string, std::string> g_options;  // under g_handlersMutex

std::atomic<bool> g_quit{false};
std::atomic<unsigned long long> g_frames{0};

JavaRenderer::Loop loop() {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    return g_loop;
}
}  // namespace

void JavaRenderer::setInitHandler(std::function<void(int, int)> handler) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_init = std::move(handler);
}

void JavaRenderer::setLoop(Loop value) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_loop = std::move(value);
}

void JavaRenderer::init(int width, int height) {
    std::function<void(int, int)> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlersMutex);
        handler = g_init;
    }
    if (!handler) {
        log(LogPriority::Warn, "renderer init %dx%d: the library registered no game to start", width, height);
        return;
    }
    handler(width, height);
}

int JavaRenderer::frame() {
    runPosted();
    Loop current = loop();
    int status = kFrameOk;
    if (current.frame) {
        status = current.frame();
    } else {
        Audio::shared().update();
        AutoreleasePool::shared().drain();
    }
    ++g_frames;
    if (g_quit.load()) return kQuit;
    return status;
}

void JavaRenderer::pause() {
    Loop current = loop();
    if (current.pause) current.pause();
    Audio::shared().pauseForBackground();
}

void JavaRenderer::resume() {
    Audio::shared().resumeFromBackground();
    Loop current = loop();
    if (current.resume) current.resume();
}

void JavaRenderer::key(int code, bool down) {
    Loop current = loop();
    if (current.key) current.key(code, down);
}

void JavaRenderer::touch(int id, int phase, float x, float y) {
    Loop current = loop();
    if (current.touch) current.touch(id, phase, x, y);
}

bool JavaRenderer::screenshot(const std::string& pngPath) {
    Loop current = loop();
    return current.screenshot ? current.screenshot(pngPath) : false;
}

void JavaRenderer::setFixedDelta(double seconds) {
    Loop current = loop();
    if (current.fixedDelta) current.fixedDelta(seconds);
}

void JavaRenderer::setOption(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_options[name] = value;
}

std::string JavaRenderer::option(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    auto found = g_options.find(name);
    return found == g_options.end() ? std::string() : found->second;
}

void JavaRenderer::requestQuit() { g_quit.store(true); }

void JavaRenderer::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(g_postedMutex);
    g_posted.push_back(std::move(work));
}

void JavaRenderer::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_postedMutex);
        batch.swap(g_posted);
    }
    // Work posted while this batch runs waits for the next frame.
    for (auto& work : batch) work();
}

unsigned long long JavaRenderer::frameCount() { return g_frames.load(); }

}  // namespace engine
