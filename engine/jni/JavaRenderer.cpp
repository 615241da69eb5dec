/*
 * Turns the Java layer's calls into work for the director, the application object and the audio.
 * Init, frames, pauses, resumes and the drawing step of a screenshot hold one recursive game lock,
 * so two threads cannot run them at once; keys and touches only enter the director's input queue
 * and do not take it. Smaller mutexes guard the handlers and options, the posted work and the
 * renderer thread's identity. Handlers and posted work are called after their mutex is released,
 * so they may call back into this class.
 */
#include "engine/jni/JavaRenderer.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/InputEvent.h"
#include "engine/render/GLView.h"

namespace engine {

namespace {
std::mutex g_handlersMutex;
std::function<void(int, int)> g_init;
std::function<bool(const std::string&)> g_screenshot;
std::map<std::string, std::string> g_options;

std::mutex g_postedMutex;
std::vector<std::function<void()>> g_posted;

// Atomic so that frameCount can be read from another thread without the game lock.
std::atomic<unsigned long long> g_frames{0};

std::recursive_mutex g_gameLock;
std::mutex g_threadMutex;
std::thread::id g_rendererThread;
bool g_rendererKnown = false;

// The renderer thread is the one that runs init and the frames; the first such call names it.
void noteRendererThread() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    // Overwritten on each call, so if rendering moves to another thread, that thread takes over
    // with its first init or frame.
    g_rendererThread = std::this_thread::get_id();
    g_rendererKnown = true;
}
}  // namespace

void JavaRenderer::setInitHandler(std::function<void(int, int)> handler) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_init = std::move(handler);
}

void JavaRenderer::setScreenshotHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    g_screenshot = std::move(handler);
}

void JavaRenderer::init(int width, int height) {
    noteRendererThread();
    std::lock_guard<std::recursive_mutex> game(g_gameLock);
    std::function<void(int, int)> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlersMutex);
        // Copied out so the game's init code runs without g_handlersMutex. That mutex is not
        // recursive, and a call to option() from the handler would otherwise lock it twice.
        handler = g_init;
    }
    if (!handler) {
        log(LogPriority::Warn, "renderer init %dx%d: the library registered no game to start", width, height);
        return;
    }
    handler(width, height);
}

int JavaRenderer::frame() {
    noteRendererThread();
    std::lock_guard<std::recursive_mutex> game(g_gameLock);
    // Posted work goes first so that its changes are part of this frame; audio is updated last,
    // after the director's step.
    runPosted();
    int status = Director::shared().stepFrame();
    Audio::shared().update();
    // Counted at the end, so code running inside the first frame still reads 0.
    ++g_frames;
    return status;
}

void JavaRenderer::pause() {
    std::lock_guard<std::recursive_mutex> game(g_gameLock);
    if (Application* application = Application::instance()) {
        application->enterBackground();
    } else {
        NotificationCenter::shared().post(Application::kComeToBackground);
    }
    // Comes after the event, so sounds that its handlers start are already there when the pause is
    // made.
    Audio::shared().pauseForBackground();
}

void JavaRenderer::resume() {
    std::lock_guard<std::recursive_mutex> game(g_gameLock);
    // The reverse order of pause: audio is back before the application hears that it is in the
    // foreground.
    Audio::shared().resumeFromBackground();
    if (Application* application = Application::instance()) application->enterForeground();
}

void JavaRenderer::key(int code, bool down) { Director::shared().inputQueue().injectKey(code, down); }

void JavaRenderer::touch(int id, int phase, float x, float y) {
    if (phase < static_cast<int>(TouchPhase::Began) || phase > static_cast<int>(TouchPhase::Cancelled)) return;
    // Without a current view the window point is used unchanged.
    Point at(x, y);
    if (GLView* view = GLView::current()) {
        // The platform counts from the window's corner; a touch going down in a side band reaches no one.
        const bool inside = view->windowToFrame(Point(x, y), at);
        // Only a touch going down is dropped. A finger that began inside and slides into the band
        // still delivers its moves and its end, so it cannot stay live for lack of one.
        if (!inside && phase == static_cast<int>(TouchPhase::Began)) return;
    }
    Director::shared().inputQueue().injectTouch(id, static_cast<TouchPhase>(phase), at.x, at.y);
}

bool JavaRenderer::screenshot(const std::string& pngPath) {
    {
        // A frame stepped without drawing is drawn now, so the picture is the frame's own.
        std::lock_guard<std::recursive_mutex> game(g_gameLock);
        // The game lock covers just this drawing step and is released before the handler runs.
        Director::shared().drawLatestFrame();
    }
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlersMutex);
        handler = g_screenshot;
    }
    if (handler) return handler(pngPath);
    // After the swap only a framebuffer object still holds the frame.
    GLView* view = GLView::current();
    // Without the framebuffer fallback the pixels cannot be read back here, so the call reports
    // failure.
    if (!view || !view->usesFramebufferFallback()) return false;
    return view->saveScreenshot(pngPath);
}

void JavaRenderer::setFixedDelta(double seconds) { Director::shared().setFixedDelta(static_cast<float>(seconds)); }

void JavaRenderer::setOption(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    // Setting a name again replaces its earlier value.
    g_options[name] = value;
}

std::string JavaRenderer::option(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    auto found = g_options.find(name);
    // An option stored as an empty string looks the same to the caller as one never set.
    return found == g_options.end() ? std::string() : found->second;
}

void JavaRenderer::post(std::function<void()> work) {
    // An empty function is refused here because calling it in runPosted would throw
    // std::bad_function_call.
    if (!work) return;
    std::lock_guard<std::mutex> lock(g_postedMutex);
    g_posted.push_back(std::move(work));
}

void JavaRenderer::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_postedMutex);
        // The swap empties the queue in one short step, and the work then runs unlocked. If A and
        // B are queued and A posts C, this call runs A and B and leaves C in g_posted.
        batch.swap(g_posted);
    }
    // Work posted while this batch runs waits for the next frame.
    for (auto& work : batch) work();
}

std::recursive_mutex& JavaRenderer::gameLock() { return g_gameLock; }

bool JavaRenderer::isRendererThread() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    // Before any init or frame every thread gets true; afterwards only the last recorded one does.
    return !g_rendererKnown || g_rendererThread == std::this_thread::get_id();
}

void JavaRenderer::forgetRendererThreadForTesting() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    // Clearing the flag is enough, since the stored id is not consulted while it is false.
    g_rendererKnown = false;
}

unsigned long long JavaRenderer::frameCount() { return g_frames.load(); }

}  // namespace engine
