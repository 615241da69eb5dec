/*
 * Opens an SDL window with an OpenGL ES 2 context, brackets each frame drawn into it, and turns
 * SDL events into engine input. Creation runs through the window, the context, the frame's
 * placement and, where the default framebuffer will not do, a framebuffer object, with a failure
 * at any stage undone by the destructor. A frame starts with a clear and the side bands, and ends
 * with the frame-end handler, an optional copy of the framebuffer object to the window, and the
 * swap. The drawable size and the placement derived from it are shared by viewport, pixel reads
 * and touch conversion, so a change of size has to update the placement before the framebuffer and
 * viewport follow. Bindings and blending mostly go through GLState, whose cache has to be
 * invalidated whenever another context becomes current.
 */
#include "engine/render/GLView.h"

#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/InputQueue.h"
#include "engine/input/KeyCode.h"
#include "engine/render/FillMeter.h"
#include "engine/render/GLState.h"
#include "engine/render/VertexDrawer.h"
#include "engine/render/Image.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/core/MatrixStack.h"

namespace engine {

namespace {
// Holds no reference: the destructor clears it when the view it points to dies.
GLView* g_current = nullptr;

// A variable that is set but empty counts as unset, so DISPLAY="" with no Wayland display leads to
// the offscreen driver. Any non-empty SDL_VIDEODRIVER wins without a look at the display.
bool hasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;  // the caller chose
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// A program of the view's own, in the view's context whatever the caches hold: null when it fails.
GLuint linkProgram(const char* vertex, const char* fragment, const char* what) {
    // Compile status is not queried on its own: a shader that failed to compile makes the link
    // fail, and the link status below catches both.
    GLuint vs = glCreateShader(GL_VERTEX_SHADER);
    GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vs, 1, &vertex, nullptr);
    glShaderSource(fs, 1, &fragment, nullptr);
    glCompileShader(vs);
    glCompileShader(fs);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram.
    // Binding a name the shader lacks is allowed, which lets the present program, with no
    // a_texCoord, share this function.
    glBindAttribLocation(program, kAttribPosition, "a_position");
    glBindAttribLocation(program, kAttribTexCoord, "a_texCoord");
    glLinkProgram(program);
    // GL only marks an attached shader for deletion; it lives on until the program that holds it
    // is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    log(LogPriority::Error, "the frame's %s program failed to link", what);
    glDeleteProgram(program);
    return 0;
}
}  // namespace

GLView* GLView::current() { return g_current; }

GLView* GLView::create(const Options& options) {
    // The director's low-memory purge reaches the render caches once a view exists.
    static bool purgerAdded = false;
    // The flag keeps a second view from registering the purger again. The callback captures
    // nothing and uses shared caches, so it does not depend on which view is alive.
    if (!purgerAdded) {
        purgerAdded = true;
        Director::shared().addCachePurger([] {
            FrameCache::shared().removeUnused();
            TextureCache::shared().removeUnused();
            BitmapFont::purgeCache();
            RenderTexture::purgeReadBuffer();
        });
    }
    auto* view = new GLView;
    // open() may stop halfway. Releasing the view runs the destructor, which checks the context
    // and the window before freeing them.
    if (!view->open(options)) {
        view->release();
        return nullptr;
    }
    g_current = view;
    view->autorelease();
    return view;
}

// Order matters here: hints before SDL starts, GL attributes before the window, and the frame
// options before makeContext(), which places the frame and decides on the framebuffer object from
// them.
bool GLView::open(const Options& options) {
    if (options.width <= 0 || options.height <= 0) return false;
    // The video driver is chosen during SDL_InitSubSystem, so the hint has to be in place before
    // that call.
    if (!hasDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches come as fingers and the mouse as the mouse: neither is synthesised from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(LogPriority::Error, "SDL video failed: %s", SDL_GetError());
        return false;
    }
    // Missing controller support is logged and not fatal: touch, mouse and keyboard still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log(LogPriority::Warn, "game controllers unavailable: %s", SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and context. They are requests, and
    // the depth and stencil actually granted are measured later in setUpFramebuffer().
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                               options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log(LogPriority::Error, "SDL window failed: %s", SDL_GetError());
        return false;
    }
    forceFramebuffer_ = options.forceFramebuffer;
    placement_.setWidestAspect(options.widestAspect);
    sideTop_ = options.sideTop;
    sideBottom_ = options.sideBottom;
    // Nothing ever shows the offscreen driver's surface: a framebuffer object's frame stays where
    // screenshots read it, and copying it out would be a full-window fill for no one.
    const char* driver = SDL_GetCurrentVideoDriver();
    presentsFramebuffer_ = !(driver && std::strcmp(driver, "offscreen") == 0);
    return makeContext();
}

// Shared by first opening and recreateContext(). The drawable size comes before the placement, the
// placement before the viewport, and GLState hears of the new context before setUpFramebuffer()
// binds a texture through it. On success the new context is current and the frame bound.
bool GLView::makeContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log(LogPriority::Error, "GL context failed: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Which rasteriser draws: exact screenshot comparisons hold only between runs of the same one.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    log(LogPriority::Info, "GL renderer: %s", renderer ? reinterpret_cast<const char*>(renderer) : "unknown");
    SDL_GL_SetSwapInterval(0);  // the platform paces frames; tests run unpaced
    ++generation_;
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    placeFrame();
    GLState::contextCreated();
    setUpFramebuffer();
    // Program names from an earlier context mean nothing in this one, so they are dropped without
    // a delete. The side program is linked on first use in drawSides().
    presentProgram_ = 0;
    sideProgram_ = 0;
    if (fbo_) buildPresentProgram();
    bindFrame();
    return true;
}

void GLView::makeCurrent() {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The state cache describes one context.
    GLState::invalidate();
    g_current = this;
    bindFrame();
}

// GL deletes act on the current context, so this view's context is made current first; otherwise
// the names could hit another view's objects. The context goes before the window it was made for.
GLView::~GLView() {
    if (g_current == this) g_current = nullptr;
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        releaseFramebuffer();
        if (presentProgram_) glDeleteProgram(presentProgram_);
        if (sideProgram_) glDeleteProgram(sideProgram_);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    for (auto& controller : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller.second));
    if (window_) SDL_DestroyWindow(window_);
}

// Called for a new context and again on a change of size, since the colour texture has the
// window's pixel size. On every path it ends with the framebuffer named by fbo_ bound, which is 0
// when no object is used.
void GLView::setUpFramebuffer() {
    releaseFramebuffer();
    // The bit counts below describe whichever framebuffer is bound, so the default one is bound
    // before asking.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depth = 0, stencil = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    // Both limits must hold: 24 depth bits with no stencil, or 16 depth bits with 8 of stencil,
    // still lead to the framebuffer object.
    if (!forceFramebuffer_ && depth >= 24 && stencil >= 8) return;
    // The default framebuffer lacks bits the engine needs: draw into our own and present it.
    glGenTextures(1, &fboColor_);
    GLState::bindTexture2D(fboColor_);
    // In the byte order of the engine's textures, so a frame drawn from them copies as it samples.
    const GLenum order = GLState::bgraTextures() ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(order), width_, height_, 0, order, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and ES 2 samples textures whose sides are not
    // powers of two only with clamped edges and no mipmaps. Without these settings a window-sized
    // texture would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, "the frame's framebuffer object is incomplete");
        // Releasing zeroes fbo_, so the bind below falls back to the default framebuffer and the
        // view goes on without an object.
        releaseFramebuffer();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Attaches a buffer only while the frame's own object is bound. With the default framebuffer or
// another target bound, it attaches nothing and reports the stencil bits that target already has.
int GLView::ensureStencil() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (fbo_ && static_cast<GLuint>(bound) == fbo_) return frameDepthStencil_.attach(fbo_, width_, height_);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    return stencil;
}

// Can be called with nothing allocated, as setUpFramebuffer() does on a first run. It must run in
// the context that owns the names; for a context that is being discarded, recreateContext() zeroes
// them instead.
void GLView::releaseFramebuffer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    frameDepthStencil_.release();
    if (fboColor_) {
        // GL may hand a deleted name to the next texture. If the cache still held it as bound,
        // binding that new texture could be skipped.
        GLState::forgetTexture(fboColor_);
        glDeleteTextures(1, &fboColor_);
    }
    fbo_ = fboColor_ = 0;
}

// The common way back to frame drawing after anything that changed the framebuffer or viewport:
// presenting, side bands, a resize or a switch of context.
void GLView::bindFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    setViewport(0, 0, static_cast<float>(placement_.width()), static_cast<float>(placement_.height()));
}

void GLView::placeFrame() { placement_.place(width_, height_); }

Rect GLView::frameRect() const {
    return Rect(static_cast<float>(placement_.x()), static_cast<float>(placement_.y()),
                static_cast<float>(placement_.width()), static_cast<float>(placement_.height()));
}

// The viewport is renewed for any view, but the director is told only when this is the view it
// uses.
void GLView::setWidestAspect(float widthOverHeight) {
    placement_.setWidestAspect(widthOverHeight);
    placeFrame();
    bindFrame();
    if (Director::shared().view() == this) Director::shared().onWindowResized();
}

// The placement works in pixels, so points are scaled up, shifted and scaled back. With a scale of
// 2 and a frame starting 500 pixels from the left, window x 300 becomes 600 pixels, 100 within the
// frame, and 50 in frame points.
bool GLView::windowToFrame(const Point& window, Point& frame) const {
    const float scale = Director::shared().contentScaleFactor();
    const Point pixels(window.x * scale, window.y * scale);
    const Point inFrame = placement_.toFrame(pixels);
    frame = Point(inFrame.x / scale, inFrame.y / scale);
    return placement_.contains(pixels);
}

// Inverse of windowToFrame(), through the same pixel step.
Point GLView::frameToWindow(const Point& frame) const {
    const float scale = Director::shared().contentScaleFactor();
    const Point pixels = placement_.toWindow(Point(frame.x * scale, frame.y * scale));
    return Point(pixels.x / scale, pixels.y / scale);
}

void GLView::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// The vertex shader derives texture coordinates from the corners: -1 * 0.5 + 0.5 gives 0 and 1 *
// 0.5 + 0.5 gives 1, so the texture covers the window exactly.
void GLView::buildPresentProgram() {
    static const char* vertex =
        "attribute vec2 a_position;\nvarying vec2 v_uv;\n"
        "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    static const char* fragment =
        "varying vec2 v_uv;\nuniform sampler2D u_texture;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_uv); }\n";
    presentProgram_ = linkProgram(vertex, ShaderProgram::withDefaultPrecision(fragment).c_str(), "present");
}

// Draws in window coordinates over the full drawable, then returns to the frame's viewport. It
// does nothing when the frame fills the window, and a failed link leaves the bands as the clear
// left them, with another attempt at the next frame.
void GLView::drawSides() {
    if (!placement_.leavesSides()) return;
    // The bands' gradient runs top to bottom; next to the frame they darken, as if it cast a shadow.
    static const char* vertex =
        "attribute vec2 a_position;\nattribute vec2 a_texCoord;\nvarying vec2 v_shade;\n"
        "void main() { v_shade = a_texCoord; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    // v_shade.x is the distance from the frame in pixels. At 0 the colour is multiplied by 0.55,
    // at 18 pixels by about 0.83 and at 54 by about 0.98, so the shadow keeps its width however
    // wide the band is. Alpha is written as 1 whatever the fill's own alpha.
    static const char* fragment =
        "precision mediump float;\nvarying vec2 v_shade;\nuniform vec4 u_top;\nuniform vec4 u_bottom;\n"
        "void main() {\n"
        "  vec4 c = mix(u_bottom, u_top, v_shade.y);\n"
        "  gl_FragColor = vec4(c.rgb * (1.0 - 0.45 * exp(-v_shade.x / 18.0)), 1.0);\n"
        "}\n";
    if (!sideProgram_) sideProgram_ = linkProgram(vertex, fragment, "side");
    if (!sideProgram_) return;
    const float w = static_cast<float>(width_);
    const float left = static_cast<float>(placement_.x());
    const float right = static_cast<float>(placement_.x() + placement_.width());
    // Maps pixels to the -1..1 clip range: in a window 2000 pixels wide, a frame from 500 to 1500
    // gets edges at -0.5 and 0.5.
    const auto ndcX = [w](float x) { return x / w * 2.0f - 1.0f; };
    // Per vertex: NDC x, y, pixels from the frame's edge, height from the bottom (0..1).
    const float bands[] = {
        -1.0f, -1.0f, left, 0.0f,  ndcX(left), -1.0f, 0.0f, 0.0f,  -1.0f, 1.0f, left, 1.0f,
        ndcX(left), -1.0f, 0.0f, 0.0f,  ndcX(left), 1.0f, 0.0f, 1.0f,  -1.0f, 1.0f, left, 1.0f,
        ndcX(right), -1.0f, 0.0f, 0.0f,  1.0f, -1.0f, w - right, 0.0f,  ndcX(right), 1.0f, 0.0f, 1.0f,
        1.0f, -1.0f, w - right, 0.0f,  1.0f, 1.0f, w - right, 1.0f,  ndcX(right), 1.0f, 0.0f, 1.0f,
    };
    glViewport(0, 0, width_, height_);
    // The frame's clipping state may be on at this point; the tests are switched off so they
    // cannot cut the bands, then restored as found.
    const GLboolean stencil = glIsEnabled(GL_STENCIL_TEST);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    GLState::useProgram(sideProgram_);
    glUniform4f(glGetUniformLocation(sideProgram_, "u_top"), sideTop_.r, sideTop_.g, sideTop_.b, sideTop_.a);
    glUniform4f(glGetUniformLocation(sideProgram_, "u_bottom"), sideBottom_.r, sideBottom_.g, sideBottom_.b,
                sideBottom_.a);
    GLState::blendFunc(GL_ONE, GL_ZERO);
    GLState::enableVertexAttribs(kAttribFlagPosition | kAttribFlagTexCoord);
    // With no buffer bound, the pointers below are addresses in client memory. The array is
    // interleaved four floats to a vertex, so the second attribute starts two floats in.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), bands);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), bands + 2);
    glDrawArrays(GL_TRIANGLES, 0, 12);
    // Both bands together: window width less frame width, over the full height.
    FillMeter::addPixels(static_cast<double>(width_ - placement_.width()) * height_, false);
    if (stencil) glEnable(GL_STENCIL_TEST);
    if (depth) glEnable(GL_DEPTH_TEST);
    bindFrame();
}

// Copies the colour texture over the whole window, side bands included, as they were drawn into
// the same object. It leaves the default framebuffer and a full-window viewport behind; swap()
// puts the frame's back.
void GLView::presentFramebuffer() {
    if (!presentProgram_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    GLboolean stencil = glIsEnabled(GL_STENCIL_TEST);
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    GLState::useProgram(presentProgram_);
    glUniform1i(glGetUniformLocation(presentProgram_, "u_texture"), 0);
    GLState::bindTexture2D(fboColor_);
    // One and zero replace the destination outright, so the frame's alpha cannot blend with what
    // the window held.
    GLState::blendFunc(GL_ONE, GL_ZERO);
    GLState::enableVertexAttribs(kAttribFlagPosition);
    // A fan, which a software rasteriser copies whole as a rectangle.
    static const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    FillMeter::addPixels(static_cast<double>(width_) * height_, false);
    if (stencil) glEnable(GL_STENCIL_TEST);
    if (depth) glEnable(GL_DEPTH_TEST);
}

// The handler runs first, while the finished pixels can still be read: after a swap the back
// buffer's contents are undefined. The closing bindFrame() undoes the binding and viewport left by
// presenting.
void GLView::swap() {
    if (!window_) return;
    if (frameEndHandler_) frameEndHandler_();
    if (fbo_ && presentsFramebuffer_) presentFramebuffer();
    // The offscreen driver's swap draws nothing: unflushed, a software rasteriser would gather
    // frames and let a later frame's opaque fill drop earlier ones undrawn, so a headless run
    // would cost less than a shown window and draw differently with frames skipped. Flushed, each
    // frame is drawn on its own, as a window's swap has it.
    if (!presentsFramebuffer_) glFlush();
    SDL_GL_SwapWindow(window_);
    bindFrame();
}

std::vector<unsigned char> GLView::readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels;
    // Clips to the window: x = -10 with width 50 gives x0 = 0 and x1 = 40, so 40 columns come
    // back. The result can thus be smaller than the requested rect, and callers cannot assume
    // width * height * 4 bytes.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + width), y1 = std::min(height_, y + height);
    if (x1 <= x0 || y1 <= y0) return pixels;
    const int w = x1 - x0, h = y1 - y0;
    // A read may come while another target is being drawn to, so its binding is saved and put
    // back.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // GL counts rows from the bottom.
    glReadPixels(x0, height_ - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    pixels.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Turns the rows over: with three rows, output row 0 comes from GL row 2.
    for (int r = 0; r < h; ++r) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(r) * row,
                    bottomUp.data() + static_cast<std::size_t>(h - 1 - r) * row, row);
    }
    return pixels;
}

bool GLView::saveScreenshot(const std::string& path) {
    std::vector<unsigned char> pixels = readPixels(0, 0, width_, height_);
    std::unique_ptr<Image> image = Image::createWithPixels(pixels.data(), width_, height_, true);
    return image && image->savePNG(path);
}

// Follows a size change made by the window system. Empty sizes are ignored so the last usable size
// stays, and an unchanged size costs no reallocation. The director is not called here: translate()
// compares the size before and after and queues a Resized event.
void GLView::refreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0 || (w == width_ && h == height_)) return;
    width_ = w;
    height_ = h;
    placeFrame();
    if (fbo_ || forceFramebuffer_) setUpFramebuffer();
    bindFrame();
}

void GLView::setFrameSize(float width, float height) {
    // Fractions are cut off before the check, so a width of 0.5 becomes 0 and the call is ignored.
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (w <= 0 || h <= 0 || !window_) return;
    SDL_SetWindowSize(window_, w, h);
    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    // The offscreen driver's surface keeps its first size whatever it reports: the asked size is
    // what counts, drawn into a framebuffer object of that size.
    if (!presentsFramebuffer_ || drawableW != w || drawableH != h) forceFramebuffer_ = true;
    // The asked size is stored, not the measured one; pixel reads, placement and the framebuffer
    // object all follow it.
    width_ = w;
    height_ = h;
    placeFrame();
    if (fbo_ || forceFramebuffer_) setUpFramebuffer();
    bindFrame();
    if (Director::shared().view() == this) Director::shared().onWindowResized();
}

// Clearing ignores the viewport and so covers the side bands as well; they have to be drawn after
// it.
void GLView::beginFrame(const Color4F& clear) {
    // A depth-stencil buffer keeps the software rasteriser off its 8-bit path, which rounds apart
    // from the other by a unit: every frame starts without one, and a stencil clip attaches it
    // for the rest of its frame, so a frame's pixels never depend on the frames before it.
    frameDepthStencil_.detach(fbo_);
    bindFrame();
    if (VertexDrawer::overdrawHeatMap()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
    }
    // glClear obeys the write masks. A draw that left depth or stencil writes masked off would
    // otherwise carry old values into this frame.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawSides();
}

// Takes coordinates relative to the frame. For a 1000 by 1000 frame at x 500 in a 2000 by 1000
// window, an origin of (10, 20) becomes (510, 20) in GL. Fractions are cut off, not rounded.
void GLView::setViewport(float x, float y, float width, float height) {
    // The frame's own origin is its band's bottom-left corner; GL counts rows from the bottom.
    const int left = placement_.x();
    const int bottom = height_ - placement_.y() - placement_.height();
    glViewport(left + static_cast<GLint>(x), bottom + static_cast<GLint>(y), static_cast<GLsizei>(width),
               static_cast<GLsizei>(height));
}

void GLView::setDepthTest(bool enabled) {
    if (enabled) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so of two things at the same depth the one drawn later shows.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void GLView::restoreDefaults() {
    // Comes first so that the blend function below reaches GL even if the cache believes it is
    // already set. That function expects colours already multiplied by their alpha.
    GLState::invalidate();
    GLState::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
}

// Hides the window only; the window and context last until the destructor, so GL objects can still
// be freed.
void GLView::end() {
    if (window_) SDL_HideWindow(window_);
}

// Mouse positions come in window units, which differ from pixels on a high-density display. With a
// window 500 wide, a drawable 1000 wide and a scale of 2, mouse x 100 is pixel 200 and window
// point 100. A window size of zero falls back to a factor of 1, avoiding a division by zero.
bool GLView::toViewPoints(float windowX, float windowY, Point& frame) const {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    const float toPixelsX = windowW > 0 ? static_cast<float>(width_) / static_cast<float>(windowW) : 1.0f;
    const float toPixelsY = windowH > 0 ? static_cast<float>(height_) / static_cast<float>(windowH) : 1.0f;
    const float scale = Director::shared().contentScaleFactor();
    return windowToFrame(Point(windowX * toPixelsX / scale, windowY * toPixelsY / scale), frame);
}

// Returns -1 for a controller without a seat, such as a fifth one; the button and axis cases then
// drop its events.
int GLView::padPlayer(int instance) {
    auto found = padPlayers_.find(instance);
    return found == padPlayers_.end() ? -1 : found->second;
}

void GLView::translate(const SDL_Event& event, InputQueue& queue) {
    switch (event.type) {
        case SDL_QUIT: queue.injectWindow(WindowEvent::Closed); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising can bring both events; the flag lets one Hidden through until the
                    // window is shown again.
                    if (!hidden_) queue.injectWindow(WindowEvent::Hidden);
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // The first "shown" after opening is not a resume.
                    if (hidden_) queue.injectWindow(WindowEvent::Shown);
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE: queue.injectWindow(WindowEvent::Closed); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    queue.injectWindow(WindowEvent::FocusLost);
                    fingers_.clear();
                    // With the flag cleared, a button release that arrives afterwards matches no
                    // press and is dropped.
                    mouseDown_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: queue.injectWindow(WindowEvent::FocusGained); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    const int oldW = width_, oldH = height_;
                    refreshSize();
                    if (width_ != oldW || height_ != oldH) queue.injectWindow(WindowEvent::Resized);
                    break;
                }
                default: break;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const float scale = Director::shared().contentScaleFactor();
            Point at;
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size: 0.25 of 2000 pixels at a scale of 2 is window point 250.
            const bool inside = windowToFrame(Point(event.tfinger.x * static_cast<float>(width_) / scale,
                                                    event.tfinger.y * static_cast<float>(height_) / scale),
                                              at);
            // A finger that lands on a side band touches nothing, to its lifting.
            if (event.type == SDL_FINGERDOWN && !inside) break;
            const int id = event.type == SDL_FINGERDOWN ? fingers_.acquire(event.tfinger.fingerId)
                           : event.type == SDL_FINGERUP ? fingers_.release(event.tfinger.fingerId)
                                                        : fingers_.find(event.tfinger.fingerId);
            // A negative id is a finger with no tracked touch, so its event goes no further. A
            // tracked finger may slide onto a side band and still report, since only the landing
            // is tested for being inside.
            if (id < 0) break;
            const float x = at.x;
            const float y = at.y;
            const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            queue.injectTouch(id, phase, x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
            // Drops a press while already pressed and a release with no press before it, so Began
            // and Ended come in pairs.
            if ((event.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) break;
            {
                Point p;
                const bool inside = toViewPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y), p);
                // mouseDown_ stays false for a press on a side band, so its motion and release are
                // dropped too. A release there still ends a touch that began inside the frame.
                if (event.type == SDL_MOUSEBUTTONDOWN && !inside) break;
                mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
                queue.injectTouch(0, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                Point p;
                toViewPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), p);
                queue.injectTouch(0, TouchPhase::Moved, p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is ignored: a held key gives one down and one up.
            if (event.key.repeat) break;
            const bool down = event.type == SDL_KEYDOWN;
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: queue.injectKey(KeyCode::kBack, down); break;
                // The key dispatcher turns these into the keyboard pad's buttons.
                case SDLK_LEFT: queue.injectKey(KeyCode::kLeft, down); break;
                case SDLK_RIGHT: queue.injectKey(KeyCode::kRight, down); break;
                case SDLK_UP: queue.injectKey(KeyCode::kUp, down); break;
                case SDLK_DOWN: queue.injectKey(KeyCode::kDown, down); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: queue.injectKey(KeyCode::kEnter, down); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device, "which" is a device index that can shift as devices come and
            // go. Later events carry the instance id, so both maps are keyed by that.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) break;
            const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            int player = 0;
            // Finds the lowest free seat from 0 to 3: with 0 and 2 taken, 0 is rejected and 1 is
            // chosen. With all four taken the count reaches 4 and the controller is closed unused.
            for (bool taken = true; taken && player < 4;) {
                taken = false;
                for (const auto& entry : padPlayers_) taken = taken || entry.second == player;
                if (taken) ++player;
            }
            if (player >= 4) {
                SDL_GameControllerClose(controller);
                break;
            }
            padPlayers_[instance] = player;
            controllers_[instance] = controller;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto found = controllers_.find(event.cdevice.which);
            if (found != controllers_.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(found->second));
                controllers_.erase(found);
            }
            // Frees the seat for the next controller to connect. Erasing an id that never had one
            // does nothing.
            padPlayers_.erase(event.cdevice.which);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int player = padPlayer(event.cbutton.which);
            if (player >= 0) queue.injectPad(player, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int player = padPlayer(event.caxis.which);
            // Scales SDL's signed 16-bit value: 32767 gives 1.0, while -32768 gives slightly less
            // than -1.
            if (player >= 0) queue.injectPadAxis(player, event.caxis.axis, static_cast<float>(event.caxis.value) / 32767.0f);
            break;
        }
        default: break;
    }
}

void GLView::pollEvents(InputQueue& queue) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, queue);
}

// Works on whichever context is current, so it belongs after a successful recreateContext(), which
// leaves the new one current.
void GLView::reloadResources() {
    GLState::invalidate();
    ProgramCache::shared().reloadDefaults();
    TextureCache::shared().reloadAll();
    Director::shared().restoreGLDefaults();
}

// The names are zeroed before makeContext() because its setUpFramebuffer() starts by releasing
// what they refer to, and in a new context the same numbers could belong to other objects. On
// failure context_ stays null while the window remains, so makeCurrent() does nothing and another
// attempt can be made.
bool GLView::recreateContext() {
    if (!window_) return false;
    // The old objects die with the old context; only their names are forgotten here.
    fbo_ = fboColor_ = 0;
    frameDepthStencil_.forget();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    return makeContext();
}

}  // namespace engine
