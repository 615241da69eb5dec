#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Size.h"

typedef union SDL_Event SDL_Event;
struct SDL_Window;

namespace engine {

/// The window and its OpenGL ES 2 context (RGBA8, depth 24, stencil 8, double-buffered,
/// swap interval 0), through SDL2.
///
/// Without a display SDL's offscreen driver is used (Mesa EGL). When the default framebuffer
/// lacks depth or stencil bits, drawing goes to a frame-size framebuffer object that `swap()`
/// presents. Frame size is in drawable pixels; points are pixels ÷ the content scale factor.
class GLView : public Object {
public:
    /// What polling the window reported, most urgent last.
    enum class Status { Ok = 0, PauseRequested = 1, ResumeRequested = 2, Quit = 3 };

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
    /// The view made last that is still alive, or null.
    static GLView* current();

    ~GLView() override;

    /// Resizes the window's drawable; the viewport follows and the resize handler runs.
    void setFrameSize(int width, int height);
    Size frameSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    void setContentScaleFactor(float factor);
    float contentScaleFactor() const { return scale_; }
    /// Frame size in points.
    Size sizeInPoints() const;
    void setTitle(const std::string& title);

    /// The framebuffer the frame is drawn into: 0, or the fallback object.
    GLuint framebuffer() const { return fbo_; }
    bool usesFramebufferFallback() const { return fbo_ != 0; }
    /// Makes this view's context current (and the view `current()`).
    void makeCurrent();
    /// Binds the frame's framebuffer and sets the viewport to the whole frame.
    void bindFrame();
    /// Presents the frame.
    void swap();

    /// Pixels of the drawn frame as RGBA, rows top-down; the rect is in pixels from the
    /// top-left corner and is clipped to the frame (empty when nothing is left).
    std::vector<unsigned char> readPixels(int x, int y, int width, int height);
    /// The whole frame as a PNG file; false when it cannot be written.
    bool saveScreenshot(const std::string& path);

    /// Polls SDL: window events set the status; every event also goes to the event handler.
    Status pollEvents();
    void setEventHandler(std::function<void(const SDL_Event&)> handler) { eventHandler_ = std::move(handler); }
    void setResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }

    /// Destroys the GL context and makes a new one, as a lost context does: every GL object is
    /// gone afterwards until the reload entries run. False when no new context could be made.
    bool recreateContext();
    /// Number of contexts made so far (1 after creation).
    int contextGeneration() const { return generation_; }

private:
    GLView() = default;
    bool open(const Options& options);
    bool makeContext();
    void setUpFramebuffer();
    void releaseFramebuffer();
    void presentFramebuffer();
    void buildPresentProgram();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    bool forceFramebuffer_ = false;
    GLuint fbo_ = 0;
    GLuint fboColor_ = 0;
    GLuint fboDepthStencil_ = 0;
    GLuint presentProgram_ = 0;
    int generation_ = 0;
    bool hidden_ = false;
    std::function<void(const SDL_Event&)> eventHandler_;
    std::function<void()> resizeHandler_;
};

}  // namespace engine
