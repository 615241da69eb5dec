#pragma once

#include <map>
#include <string>

#include "actors/transitions/VyrCutSceneTransition.h"
#include "foundation/LocalisationInfo.h"

namespace engine {
class Scene;
}

/// The cut-scene between two areas: an unlocked hero, never the previous speaker while another
/// is available, shouts a line about the place ahead, and under its cover the battle swaps the
/// location. The clip halts on "swap_end" until the player taps.
class VyrNextLocationTransition : public VyrCutSceneTransition {
public:
    using SpeechTable = std::map<int, std::map<int, LocalisationInfo>>;

    /// The hero who spoke last; carried across transitions for the life of the process.
    static int LAST_GLADION_SPEAKING;
    /// Frames of grace after the start or a press during which a tap cannot cut the scene short.
    static constexpr int PRESS_GUARD_FRAMES = 30;

    static VyrNextLocationTransition* create();
    static engine::Scene* scene();

    /// Every location 1..13 by every hero 1..5.
    static const SpeechTable& getTransitionSpeechInfos();
    /// The speech-bubble size for the speaker's clip, the location and the language code.
    static float getFontSize(const std::string& clipName, int location, const std::string& language);
    /// The line for the location and speaker; table[2][1] for a pair the table lacks.
    static const LocalisationInfo& getSpeechInfo(int location, int speaker);

    ~VyrNextLocationTransition() override;
    bool init() override;
    void update(float dt) override;
    void playNextBit() override;
    /// Picks the speaker (sets it and `LAST_GLADION_SPEAKING`) and answers its clip's name.
    std::string pickRandomTransitionMenu();

    int framesSincePress = 0;
    int speaker = 0;
    std::string clipName;
};
