#pragma once

#include <string>

namespace engine {
class ImageButton;
}
class AbstractScene;
class QuillanMenuScene;

/// The skip control the story pages share (the dialogue and the introduction): the visible skip
/// button taken from "VyrSkipButton.zip", the full-screen tap area when the clip brings no
/// "skip_btn" of its own, the on and off looks, the touch-down test and the label search.
class StorySkipControl {
public:
    static constexpr const char* SKIP_LAYOUT = "VyrSkipButton.zip";
    static constexpr const char* SKIP_BUTTON = "skip_btn";
    static constexpr const char* SKIP_SHADER = "slomo_c.fsh";
    /// Timeline frames owed per update: the story clips run at 40 frames a second.
    static constexpr float TIMELINE_STEP = 2.0f / 3.0f;
    static constexpr int LABEL_SEARCH_FRAMES = 1024;

    /// Moves the skip layout's "skip_btn" onto the page, at the page's "skip_placeholder" when it
    /// has one (50 points lower on windows at most 0.65 as wide as tall); answers it and its
    /// scale, null when the skip layout lacks it. It only shows the skip state: taps go to the
    /// page's own "skip_btn".
    static engine::ImageButton* takeSkipButton(AbstractScene* page, float* scale);
    /// When the page has no "skip_btn", an undrawn one covering the whole page catches every tap.
    static void addFullScreenSkip(AbstractScene* page);
    /// Skipping on: the full colour, white, opaque, full size; off: greyed, 155, 0.8 of the size.
    static void applyLook(engine::ImageButton* button, float scale, bool on);
    /// True on the update the page's "skip_btn" went down; `held` follows its pressed state.
    static bool wentDown(AbstractScene* page, bool* held);
    /// From the current frame on, at most 1024 frames, the first whose label begins with the
    /// target (or with "loop_end" when asked); the last frame searched when none does.
    static int findLabel(QuillanMenuScene* clip, const std::string& target, bool orLoopEnd);
    /// The skip itself: with skipping on, plays from just past the next "stop"; with it off, from
    /// the next "skip_show". Answers whether skipping is on afterwards.
    static bool jumpToNextBit(QuillanMenuScene* clip, bool skippingOn, bool orLoopEnd);
    static bool startsWith(const std::string& text, const std::string& prefix) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
};
