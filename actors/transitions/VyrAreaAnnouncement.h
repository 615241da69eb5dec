#pragma once

#include <vector>

#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

/// The clip that opens each area: the area number (or the finale), the location's name and an
/// icon of the element its enemies are weak to, which fades with the name.
class VyrAreaAnnouncement : public QuillanMenuScene {
public:
    static VyrAreaAnnouncement* create();
    /// The same steps with the menu's own per-frame scheduling off: the battle advances it.
    static VyrAreaAnnouncement* createUnscheduled();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    /// One copy of the location's element icon, centred between the two weakness markers.
    void updateWeaknessMarkers();

    /// The element icons this announcement made (owned by the scene graph).
    std::vector<engine::Sprite*> icons;
};
