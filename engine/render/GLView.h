#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/View.h"
#include "engine/input/FingerIds.h"

typedef union SDL_Event SDL_Event;
struct SDL_Window;

namespace engine {
class InputQueue;
}

namespace engine {

/// The window and its OpenGL ES 2 context (RGBA8, depth 24, stencil 8, double-buffered,
/// swap interval 0), through SDL2: the director's view.
///
/// Without a display SDL's offscreen driver is used (Mesa EGL). When the default framebuffer
/// lacks depth or stencil bits, drawing goes to a frame-size framebuffer object that the frame's
/// end presents (except on the offscreen driver, whose surface nobody sees). Frame size is in
/// drawable pixels. SDL events become the director's input: fingers and the left mouse button
/// are touches, Escape and AC_BACK the back key, the arrows and Enter the keyboard pad (player 0),
/// controllers pads 0-3, and window changes window events.
class GLView : public View {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        std::string title;
        /// Draw through the framebuffer object even when the default framebuffer would do.
        bool forceFramebuffer = false;
    };

    /// Opens SDL video (and game controllers when available) and the window; null on failure.
    static GLView* create(const Options& options);
    static GLView* create(int width, int height) { return create(Options{width, height, {}, false}); }
    /// The view made (or made current) last that is still alive, or null.
    static GLView* current();

    ~GLView() override;

    // View
    Size frameSize() const override { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    /// Resizes the window's drawable; the viewport and the director's projection follow.
    void setFrameSize(float width, float height) override;
    void pollEvents(InputQueue& queue) override;
    void beginFrame(const Color4F& clear) override;
    void endFrame() override { swap(); }
    void setViewport(float x, float y, float width, float height) override;
    void setDepthTest(bool enabled) override;
    void restoreDefaults() override;
    void end() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    void setTitle(const std::string& title);

    /// Makes this view's context current (and the view `current()`).
    void makeCurrent();
    /// The framebuffer the frame is drawn into: 0, or the fallback object.
    GLuint framebuffer() const { return fbo_; }
    bool usesFramebufferFallback() const { return fbo_ != 0; }
    /// Binds the frame's framebuffer and sets the viewport to the whole frame.
    void bindFrame();
    /// Presents the frame, after the frame-end handler (which may read the finished pixels).
    void swap();
    void setFrameEndHandler(std::function<void()> handler) { frameEndHandler_ = std::move(handler); }

    /// Pixels of the drawn frame as RGBA, rows top-down; the rect is in pixels from the
    /// top-left corner and is clipped to the frame (empty when nothing is left).
    std::vector<unsigned char> readPixels(int x, int y, int width, int height);
    /// The whole frame as a PNG file; false when it cannot be written.
    bool saveScreenshot(const std::string& path);

    /// Destroys the GL context and makes a new one, as a lost context does: every GL object is
    /// gone afterwards until the reload entries run. False when no new context could be made.
    bool recreateContext();
    /// The reload entries after a new context, in order: the state cache forgotten, every program
    /// rebuilt in place, every texture reloaded from its source (render textures turn invalid),
    /// the director's GL defaults restored.
    static void reloadResources();
    /// Number of contexts made so far (1 after creation).
    int contextGeneration() const { return generation_; }

    /// Translates one SDL event into the queue (what `pollEvents` does for each event).
    void translate(const SDL_Event& event, InputQueue& queue);

private:
    GLView() = default;
    bool open(const Options& options);
    bool makeContext();
    void setUpFramebuffer();
    void releaseFramebuffer();
    void presentFramebuffer();
    void buildPresentProgram();
    void refreshSize();
    Point toViewPoints(float windowX, float windowY) const;
    int padPlayer(int instance);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool forceFramebuffer_ = false;
    bool presentsFramebuffer_ = true;
    GLuint fbo_ = 0;
    GLuint fboColor_ = 0;
    GLuint fboDepthStencil_ = 0;
    GLuint presentProgram_ = 0;
    int generation_ = 0;
    bool hidden_ = false;
    bool mouseDown_ = false;
    FingerIds fingers_;
    std::function<void()> frameEndHandler_;
    std::map<int, int> padPlayers_;
    std::map<int, void*> controllers_;
};

}  // namespace engine
