/*
 * Tests the view's framebuffer work on real GL: stencil bits, pixel reads, screenshots and the
 * fallback that draws into a framebuffer object. Most of it uses the shared 720 x 1280 view; the
 * fallback tests make a small second view next to it. Those tests end by destroying that view and
 * checking that the shared one is still there.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLState.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "tests/engine/render/GlTestSupport.h"

namespace {

// A 64 x 48 view drawn into its own framebuffer object, beside the shared view.
engine::RefPtr<engine::GLView> fallbackView() {
    engine::GLView::Options options;
    options.width = 64;
    options.height = 48;
    options.forceFramebuffer = true;
    // Called for its effect: the shared view has to exist first, so that the second one is made
    // beside it.
    gltest::view();
    return engine::RefPtr<engine::GLView>(engine::GLView::create(options));
}

TEST(GLViewGl, HasTheBitsTheEngineNeeds) {
    engine::GLView* view = gltest::view();
    ASSERT_NE(view, nullptr);
    // GL answers the stencil query for whatever framebuffer is bound, so the view's own is bound
    // first, and the stencil is asked for before its bits are read.
    view->bindFrame();
    EXPECT_GT(view->ensureStencil(), 0);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(view->pixelWidth(), 720);
    EXPECT_EQ(view->pixelHeight(), 1280);
}

// The software rasteriser clears and carries a depth and stencil buffer every frame it is bound.
TEST(GLViewGl, AFallbackFrameHasNoDepthOrStencilUntilAskedForOne) {
    engine::RefPtr<engine::GLView> fallback = fallbackView();
    ASSERT_TRUE(fallback);
    fallback->bindFrame();
    // Starting at -1 keeps a query that wrote nothing from passing as the expected 0.
    GLint stencil = -1, depth = -1;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(stencil, 0);
    EXPECT_EQ(depth, 0);
    EXPECT_GT(fallback->ensureStencil(), 0);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
    // Each frame starts without one again, whatever the frame before asked for.
    fallback->beginFrame(engine::Color4F(0, 0, 0, 1));
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 0);
    EXPECT_TRUE(engine::GLState::checkGLError("stencil let go"));
    GLint kept = 0;
    EXPECT_GT(fallback->ensureStencil(), 0);
    // Asks for the name of the object attached as stencil, to compare it with the one attached a
    // frame later.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &kept);
    fallback->beginFrame(engine::Color4F(0, 0, 0, 1));
    // A buffer let go would free its name for the next one made.
    GLuint other = 0;
    glGenRenderbuffers(1, &other);
    EXPECT_NE(static_cast<GLint>(other), kept) << "the frame's buffer is kept while detached";
    glDeleteRenderbuffers(1, &other);
    EXPECT_GT(fallback->ensureStencil(), 0);
    GLint again = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &again);
    // Without this check, two frames that both had nothing attached would pass the next line as 0
    // == 0.
    EXPECT_NE(kept, 0);
    EXPECT_EQ(again, kept) << "a frame that clips every time keeps one buffer";
    // The reset gives up this test's reference and the drain gives up the pool's, so the view is
    // destroyed here and not at some later point.
    fallback.reset();
    engine::AutoreleasePool::shared().drain();
    EXPECT_NE(gltest::view(), nullptr);
}

TEST(GLViewGl, ReadsPixelsWithRowsTopDown) {
    gltest::clearFrame(0, 0, 0, 255);
    glEnable(GL_SCISSOR_TEST);
    // 1280 - 10 = 1270 as the lower edge covers rows 0 to 9 counted from the top, which is why row
    // 9 is red and row 10 black.
    glScissor(0, 1280 - 10, 720, 10);  // GL's y counts from the bottom: this is the top band
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Scissoring is context state and also limits clears, so left on it would confine later tests
    // to this band.
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(gltest::near(gltest::pixelAt(5, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(gltest::pixelAt(5, 9), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::near(gltest::pixelAt(5, 10), {0, 0, 0, 255}));
    // One column, rows 8 to 11, four bytes a pixel: byte 0 is the red of row 8, still in the band,
    // and byte 8 the red of row 10, just below it.
    std::vector<unsigned char> block = gltest::view()->readPixels(0, 8, 1, 4);
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(block[0], 255);
    EXPECT_EQ(block[8], 0);
    // A block wholly outside gives nothing, and one that crosses the edge is cut: from 715 only 5
    // of the 10 columns are left before 720.
    EXPECT_TRUE(gltest::view()->readPixels(800, 0, 10, 10).empty());
    EXPECT_EQ(gltest::view()->readPixels(715, 0, 10, 1).size(), 5u * 4u);
}

TEST(GLViewGl, ScreenshotIsAValidPng) {
    gltest::clearFrame(0, 128, 255, 255);
    gltest::TempFolder folder;
    std::string path = folder.file("shot.png");
    ASSERT_TRUE(gltest::view()->saveScreenshot(path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    // Reads until fread returns 0, so the file may have any length.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    auto image = engine::Image::decode(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 720);
    EXPECT_EQ(image->height(), 1280);
    // The green went through a float clear colour and back, which may round it by one; a full
    // channel comes back exact.
    EXPECT_NEAR(image->pixels()[1], 128, 1);
    EXPECT_EQ(image->pixels()[2], 255);
}

TEST(GLViewGl, FramebufferFallbackDrawsAndPresentsTheSamePixels) {
    engine::RefPtr<engine::GLView> fallback = fallbackView();
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->usesFramebufferFallback());
    fallback->bindFrame();
    EXPECT_GT(fallback->ensureStencil(), 0);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> p = fallback->readPixels(10, 10, 1, 1);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1], 255);
    // Presenting has to work without a GL error even though the frame lives in a framebuffer
    // object.
    fallback->swap();
    EXPECT_TRUE(engine::GLState::checkGLError("fallback swap"));
    fallback.reset();
    engine::AutoreleasePool::shared().drain();
    EXPECT_NE(gltest::view(), nullptr);
    // The second view took over as current when it was made; once it is gone, the shared one must
    // be current again or later tests would draw to nothing.
    EXPECT_EQ(engine::GLView::current(), gltest::view());
}

}  // namespace
