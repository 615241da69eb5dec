#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/render/GLState.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/text/TTFLabel.h"
#include "tests/support/TempFolder.h"

// Shared by every GL suite: one offscreen window for the whole test binary, pixel probes,
// and small generated images.
namespace gltest {

inline engine::GLView* view() {
    static engine::GLView* shared = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Files::shared().setMissingFilePopup(false);
        // As the game makes its view: the frame in a framebuffer object of its own.
        engine::GLView::Options options;
        options.width = 720;
        options.height = 1280;
        options.forceFramebuffer = true;
        engine::GLView* made = engine::GLView::create(options);
        if (made) made->retain();
        return made;
    }();
    // A test may have made another view current.
    if (shared && engine::GLView::current() != shared) shared->makeCurrent();
    return shared;
}

// The director from a clean state on `window`, stepping a fixed 1/60 s at content scale 1.
inline engine::Director& startDirector(engine::GLView* window) {
    engine::Director& director = engine::Director::shared();
    director.reset();
    director.setContentScaleFactor(1.0f);
    director.setGLView(window);
    director.setFixedDelta(1.0f / 60.0f);
    director.restoreGLDefaults();
    director.startAnimation();
    return director;
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

/// The frame's pixel at (x, y) counted from the top-left corner.
inline Rgba pixelAt(int x, int y) {
    std::vector<unsigned char> p = view()->readPixels(x, y, 1, 1);
    if (p.size() < 4) return {-1, -1, -1, -1};
    return {p[0], p[1], p[2], p[3]};
}

inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel " << actual << " expected " << expected << " ±" << tolerance;
}

/// Every text a player can see under the node: it and all its parents visible, itself not faded out.
inline void collectShownTexts(engine::Node* node, std::vector<engine::TTFLabel*>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::TTFLabel*>(node)) {
        if (label->opacity() > 0) out.push_back(label);
    }
    for (const auto& child : node->children()) collectShownTexts(child.get(), out);
}
inline std::vector<engine::TTFLabel*> shownTexts(engine::Node* node) {
    std::vector<engine::TTFLabel*> texts;
    collectShownTexts(node, texts);
    return texts;
}

/// Clears the frame (colour, depth, stencil) with a colour in bytes.
inline void clearFrame(int r, int g, int b, int a) {
    view()->bindFrame();
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

/// A temporary folder removed with its files at the end of the test.
using TempFolder = testenv::TempFolder;

/// A w×h RGBA PNG filled with one straight-alpha colour.
inline std::vector<unsigned char> solidPNG(int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                           unsigned char a) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return engine::Image::createWithPixels(pixels.data(), w, h, true)->encodePNG();
}

/// An RGBA PNG of four quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
inline std::vector<unsigned char> quadrantPNG(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
            bool right = x >= w / 2, bottom = y >= h / 2;
            p[0] = (!bottom && !right) || (bottom && right) ? 255 : 0;
            p[1] = (!bottom && right) || (bottom && right) ? 255 : 0;
            p[2] = bottom ? 255 : 0;
            p[3] = 255;
        }
    }
    return engine::Image::createWithPixels(pixels.data(), w, h, true)->encodePNG();
}

/// Draws a texture as a quad covering the frame rect (x, y, w, h), y from the bottom, with the
/// standard program under an orthographic projection of the whole frame.
void drawTexturedRect(GLuint texture, float x, float y, float w, float h, unsigned blendSrc, unsigned blendDst,
                      unsigned char opacity = 255);

}  // namespace gltest
