#include "platform/PlatformUtils.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "tests/engine/render/GlTestSupport.h"

namespace {

TEST(PlatformUtilsGl, SetTitleNamesTheGamesWindow) {
    ASSERT_NE(gltest::view(), nullptr);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // The layout viewer's title form, line break included.
    const std::string title = "- VyrShopPage.zip (3/69) -\n";
    PlatformUtils::sharedUtils()->setTitle(title);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), title);
    PlatformUtils::sharedUtils()->setTitle("Solvane");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Solvane");
}

}  // namespace
