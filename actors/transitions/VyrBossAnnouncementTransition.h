#pragma once

#include <vector>

#include "actors/transitions/VyrCutSceneTransition.h"
#include "foundation/LocalisationInfo.h"

namespace engine {
class Scene;
}

/// The cut-scene before a boss fight: the boss's villain taunts, a hero answers, and the player
/// taps through it part by part. In the lairs the villain's own clip plays and only taps at a
/// pause count.
class VyrBossAnnouncementTransition : public VyrCutSceneTransition {
public:
    static constexpr const char* TEMPLATE_ZIP = "VyrTransitionBossTemplate.zip";
    static constexpr const char* FALLBACK_VILLAIN_ZIP = "VyrTransition_BossWins_DrVexley.zip";
    static constexpr float SPEECH_FONT_SIZE = 40.0f;
    /// The skip button lights this many frames before a "skip_show" label.
    static constexpr int SKIP_SHOW_LEAD = 7;

    static VyrBossAnnouncementTransition* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void playNextBit() override;

    /// The seven boss speeches, then the seven hero speeches (villains 301 to 306, then the default).
    std::vector<LocalisationInfo> getBossAnnouncementMessages() const;
    /// "VyrTransition_BossWins_<villain>.zip", or the fallback when the package lacks it.
    static std::string getVillainClipName(int villain);
    /// The villain's localised line in upper case; the default line for another villain or a
    /// line shorter than two characters.
    static std::string pickSpeech(const std::vector<LocalisationInfo>& table, int villain);

    static const std::vector<LocalisationInfo>& bossSpeeches();
    static const std::vector<LocalisationInfo>& gladionSpeeches();

    bool lairMode = false;
};
