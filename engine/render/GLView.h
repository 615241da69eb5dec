#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Color4F.h"
#include "engine/base/Point.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/core/View.h"
#include "engine/input/FingerIds.h"
#include "engine/render/DepthStencilAttachment.h"
#include "engine/render/FramePlacement.h"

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
///
/// The frame may be narrower than the window (`Options::widestAspect`): it is then drawn centred at
/// full height, the side bands get the view's own fill, touches are taken through the same shift and
/// a touch that goes down in a side band reaches no one.
class GLView : public View {
public:
    struct Options {
        int width = 720;
        int height = 1280;
        std::string title;
        /// Draw through the framebuffer object even when the default framebuffer would do.
        bool forceFramebuffer = false;
        /// The widest width over height the frame may take; 0 lets it fill any window.
        float widestAspect = 0.0f;
        /// The side bands' fill, a vertical gradient from top to bottom.
        Color4F sideTop{0.0f, 0.0f, 0.0f, 1.0f};
        Color4F sideBottom{0.0f, 0.0f, 0.0f, 1.0f};
    };

    /// Opens SDL video (and game controllers when available) and the window; null on failure.
    static GLView* create(const Options& options);
    static GLView* create(int width, int height) {
        Options options;
        options.width = width;
        options.height = height;
        return create(options);
    }
    /// The view made (or made current) last that is still alive, or null.
    static GLView* current();

    ~GLView() override;

    // View
    /// The frame's size in pixels: the window's, or the centred band's when the window is wider.
    Size frameSize() const override {
        return Size(static_cast<float>(placement_.width()), static_cast<float>(placement_.height()));
    }
    /// Resizes the window's drawable; the frame's place, the viewport and the director's projection follow.
    void setFrameSize(float width, float height) override;
    void pollEvents(InputQueue& queue) override;
    void beginFrame(const Color4F& clear) override;
    void endFrame() override { swap(); }
    void setViewport(float x, float y, float width, float height) override;
    void setDepthTest(bool enabled) override;
    void restoreDefaults() override;
    void end() override;

    /// The window's drawable size in pixels (the frame's may be narrower).
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    /// Where the frame sits in the window, in pixels from the window's top-left corner.
    Rect frameRect() const;
    /// The side bands' fill from the next frame on: a vertical gradient from top to bottom.
    void setSideFill(const Color4F& top, const Color4F& bottom) {
        sideTop_ = top;
        sideBottom_ = bottom;
    }
    /// Changes the widest shape the frame may take (0: any) and places it again.
    void setWidestAspect(float widthOverHeight);
    /// A point in window points (top-left origin) as a point of the frame; false when it lies in
    /// a side band, outside the frame (the point is still converted).
    bool windowToFrame(const Point& window, Point& frame) const;
    /// A point of the frame in window points (top-left origin).
    Point frameToWindow(const Point& frame) const;
    void setTitle(const std::string& title);

    /// Makes this view's context current (and the view `current()`).
    void makeCurrent();
    /// The framebuffer the frame is drawn into: 0, or the fallback object.
    GLuint framebuffer() const { return fbo_; }
    bool usesFramebufferFallback() const { return fbo_ != 0; }
    /// Binds the frame's framebuffer and sets the viewport to the whole frame.
    void bindFrame();
    /// The fallback framebuffer has no depth or stencil buffer until a draw asks for a stencil
    /// here (a clipping node); it lasts to the end of that frame. The frame's stencil bits after
    /// asking (0 when it has none).
    int ensureStencil();
    /// Presents the frame, after the frame-end handler (which may read the finished pixels).
    void swap();
    void setFrameEndHandler(std::function<void()> handler) { frameEndHandler_ = std::move(handler); }

    /// Pixels of the drawn window as RGBA, rows top-down; the rect is in pixels from the window's
    /// top-left corner and is clipped to the window (empty when nothing is left). The frame's own
    /// pixels start at `frameRect()`'s origin.
    std::vector<unsigned char> readPixels(int x, int y, int width, int height);
    /// The whole window, side bands included, as a PNG file; false when it cannot be written.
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
    void drawSides();
    void refreshSize();
    void placeFrame();
    /// Window coordinates as SDL gives them to frame points; false in a side band.
    bool toViewPoints(float windowX, float windowY, Point& frame) const;
    int padPlayer(int instance);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool forceFramebuffer_ = false;
    bool presentsFramebuffer_ = true;
    GLuint fbo_ = 0;
    GLuint fboColor_ = 0;
    DepthStencilAttachment frameDepthStencil_;
    GLuint presentProgram_ = 0;
    GLuint sideProgram_ = 0;
    FramePlacement placement_;
    Color4F sideTop_{0.0f, 0.0f, 0.0f, 1.0f};
    Color4F sideBottom_{0.0f, 0.0f, 0.0f, 1.0f};
    int generation_ = 0;
    bool hidden_ = false;
    bool mouseDown_ = false;
    FingerIds fingers_;
    std::function<void()> frameEndHandler_;
    std::map<int, int> padPlayers_;
    std::map<int, void*> controllers_;
};

}  // namespace engine
