#pragma once

#include <map>
#include <vector>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/PopupSlotStatus.h"

namespace engine {
class Scene;
}

/// The quest page: the three quest slots with their titles, progress, XP and diamond rewards, a
/// collect button for a completed quest and a skip button for an open one, and above them the
/// player's rank with its XP bar. A collected reward visibly drains into the XP bar.
class VyrShieldPage : public AbstractScene {
public:
    static constexpr int SLOT_OBJECT_COUNT = 16;
    /// The slot-1 objects that the page copies for slots 2 and 3, in copying order.
    static const char* const SLOT_OBJECTS[SLOT_OBJECT_COUNT];
    /// Layout units between one slot's objects and the next's.
    static constexpr float SLOT_SPACING = 160.0f;
    static constexpr int CLAIM_FLASH_LOOP = 150;

    static VyrShieldPage* create();
    static engine::Scene* scene();
    /// The slot number a collect button's name names ("quest2_collect_btn" gives 2); 0 for none.
    static int slotOfCollectButton(const std::string& name);

    ~VyrShieldPage() override;
    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void updateObjectives();
    void updateSlot(int index);
    void updateXP();
    void doSkip(int slot);
    void animateIn();
    void animateOut();

    const std::vector<PopupSlotStatus>& getSlots() const { return slots; }
    int getShownRank() const { return shownRank; }
    int getShownXP() const { return shownXP; }
    int getShownXPToNext() const { return shownXPToNext; }
    int getXPStep() const { return xpStep; }
    engine::Node* getPanel() const { return panel; }
    engine::Node* getSkipPopup() const { return skipPopup.get(); }
    QuillanMenuScene* getClaimFlash(int slot) const;

private:
    void copySlotObjects();
    void applyWrapper();
    void leave();

    engine::Node* panel = nullptr;
    engine::RefPtr<engine::Node> skipPopup;
    std::vector<PopupSlotStatus> slots;
    std::map<int, engine::RefPtr<QuillanMenuScene>> claimFlashes;
    int frameCount = 0;
    int slotCount = 0;
    int shownRank = -1;
    int shownXP = -1;
    int shownXPToNext = -1;
    int xpStep = 0;
    bool needsRefresh = false;
};
