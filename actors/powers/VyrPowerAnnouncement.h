#pragma once

#include "scenes/timeline/QuillanMenuScene.h"
#include "state/GameTypes.h"

namespace engine {
class Scene;
}

/// The banner that names a power with its logo before the power takes effect. The length of its
/// timeline sets how long the battle waits: the battle applies the power two frames before its
/// last frame. Layout "VyrPowerAnnouncement.zip" with the object "logo_placeholder"; logos are
/// "logo_<internal name>.png", with "logo_EarthTap.png" for a power without its own.
class VyrPowerAnnouncement : public QuillanMenuScene {
public:
    /// The power the next banner shows; the battle sets it before creating the banner.
    static AbilityNS::Ability ABILITY;

    /// A new banner, initialised, autoreleased; null when its init fails.
    static VyrPowerAnnouncement* create();
    static engine::Scene* scene();

    bool init() override;
    AbilityNS::Ability getShownAbility() const { return shownAbility_; }
    /// The logo shown in the holder, null when none.
    engine::Node* getLogo() const { return logo_; }

private:
    AbilityNS::Ability shownAbility_ = AbilityNS::NONE;
    engine::Node* logo_ = nullptr;
};
