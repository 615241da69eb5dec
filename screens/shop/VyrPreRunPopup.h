#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/ui/ImageButton.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrTutorialDelegate.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// Before the first run after a prestige, the player chooses which power each hero carries: one
/// ring per hero opens that hero's powers, the panel shows the chosen one, and an unlocked power
/// can be assigned. Starting the run saves the choice and reports it. The HUD keeps it as a child.
class VyrPreRunPopup : public AbstractScene, public VyrTutorialDelegate {
public:
    static constexpr const char* LAYOUT = "VyrPreRunPopup.zip";
    static constexpr const char* IMAGE_PREFIX = "VyrPreRunPopup_";
    static constexpr int MAX_ABILITIES = 32;
    static constexpr float ABILITY_SPACING = 84.0f;
    /// Room kept at each end of the powers' strip.
    static constexpr float ABILITY_STRIP_MARGIN = 12.0f;
    /// The power that the third pre-run tutorial completes and activates.
    static constexpr int TUTORIAL_ABILITY = 406;
    static constexpr int TUTORIAL_SHARDS = 64;

    static VyrPreRunPopup* create();
    static engine::Scene* scene();
    /// The hero a ring button's name stands for ("ring3_btn" -> 3; below 1 -> 5).
    static int gladionForRing(const std::string& name);

    ~VyrPreRunPopup() override;
    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    /// Fits the window as a page at the scene's root does, also while a scaled holder (the HUD) has it.
    void universallyPosition() override;

    void hidePanels();
    void selectRing(engine::Node* ringButton);
    void selectAbilityByIndex(int index);
    void showRingOutline(int gladion);
    void showTutorialIfNecessary();
    void continueTutorial() override { mayContinueTutorial = true; }
    void assign();
    void startRun();

    int getOpenGladion() const { return openGladion; }
    int getSelectedAbilityIndex() const { return selectedAbilityIndex; }
    engine::Node* getDescriptionPanel() const { return descriptionPanel; }
    engine::Node* getAbilityList() const { return abilityList; }

private:
    bool hudIsParent() const;
    void refreshHud();

    int frameCount = 0;
    int heldRing = -1;
    int heldAbility = -1;
    int openGladion = -1;
    int selectedAbilityIndex = -1;
    engine::Node* descriptionPanel = nullptr;
    engine::Node* abilityList = nullptr;
    engine::Node* cardWrapper_ = nullptr;
    /// The ability list's buttons in list order, so the update reads them without a lookup.
    std::vector<engine::RefPtr<engine::ImageButton>> abilityButtons_;
    bool mayContinueTutorial = true;
};
