#pragma once

#include <string>

#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class ImageButton;
}

/// What the battle's cut-scenes share: the skip button taken from "VyrSkipButton.zip", lit and
/// dimmed as a skip point comes and goes, the presses of the battle's full-screen touch block,
/// the jump past the next pause label, and the opening and looping sounds.
///
/// A cut-scene plays its clip in parts separated by pause labels; the battle (which owns the
/// clip while it shows) ends it at "clickblock_end" + 2 or at its last frame. A clip without any
/// pause label ahead jumps to its end, so a broken clip always ends.
class VyrCutSceneTransition : public QuillanMenuScene {
public:
    /// Frames searched ahead for the next pause label.
    static constexpr int MAX_SEARCH = 1023;
    static constexpr const char* SKIP_SHADER = "slomo_c.fsh";

    VyrCutSceneTransition();
    ~VyrCutSceneTransition() override;

    /// Lit: white, opaque and at its own scale; dimmed: grey, 155 opacity, 80 % of its scale.
    virtual void toggleSkipButton(bool lit);
    virtual void playNextBit() = 0;

    void onExit() override;

    /// The first frame from the current one on whose label begins with the prefix, as an
    /// offset; MAX_SEARCH + 1 when none lies within reach.
    int findLabelAhead(const std::string& prefix) const;
    /// Whether the label on the frame begins with the prefix.
    bool labelBeginsWith(int frame, const std::string& prefix) const;
    /// Jumps to the frame after the next label beginning with the prefix and plays on; a clip
    /// with none ahead goes to its last frame.
    void jumpPastLabel(const std::string& prefix);

    engine::ImageButton* getSkipButton() const { return skipButton; }
    int getSkipState() const { return skipState; }

    engine::ImageButton* skipButton = nullptr;
    float skipButtonScale = 1.0f;
    int skipState = -1;
    bool touchBlockState = false;
    bool soundsStarted = false;
    int openingSound = 0;
    int loopSound = 0;

protected:
    /// Moves the skip button into this clip and places it: (360, 180), 50 lower on narrow screens.
    void takeSkipButton();
    /// True when the touch block was pressed down since the last call.
    bool pollTouchBlockPress();
    /// Sound 3 once and sound 4 looping, on the first update with a battle.
    void startSounds();
    void stopSounds();
    /// The dimmed button keeps its saturation when its shader is a private copy.
    bool sharedSkipShader = true;
    /// Toggles that do not change the state are skipped.
    bool toggleOnlyOnChange = false;
};
