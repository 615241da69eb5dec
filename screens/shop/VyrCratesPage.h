#pragma once

#include <array>
#include <string>

#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/progression/VyrTutorialDelegate.h"
#include "state/VyrCrateManager.h"

namespace engine {
class Scene;
}

/// The page of the three crate slots: start a crate's unlock (one at a time), open an unlocking
/// crate at once for diamonds, shorten a timer with a rewarded video, and open a ready crate into
/// the crate reward popup. The slots show the crate manager's state every frame.
class VyrCratesPage : public AbstractScene, public VyrTutorialDelegate {
public:
    /// The page opens in tutorial mode; copied at init and reset.
    static bool IS_TUTORIAL;
    static constexpr const char* LAYOUT = "VyrCratesPage.zip";
    /// The slot-1 objects that init copies for slots 2 and 3, 180 points apart.
    static const char* const SLOT_OBJECTS[27];
    static constexpr float SLOT_SPACING = 180.0f;

    static VyrCratesPage* create();
    /// The HUD page, with the HUD's crates button off and its info button on the drop rates.
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void onResize() override;
    void onTouchesEnded(engine::TouchSet* touches) override;

    bool isCratesPage() const override { return true; }
    void startTutorialCrate() override;
    void unlockTutorialCrate() override;
    void showTutorialIfNecessary();
    void doClose();
    void animateIn();
    void animateOut();

    /// The slot number in a button name: the prefix and "_btn" removed, read as a number.
    static int slotFromName(const std::string& name, const std::string& prefix);
    /// The picture a slot shows for its crate type (0: empty).
    static std::string crateImageForType(int crateType);

    engine::Node* getContentWrapper() const { return contentWrapper; }
    VyrBuyWithIAPPopup* getWatchedPopup() const { return watchedPopup.get(); }
    int getFrameCount() const { return frameCount; }
    int getVideoSlot() const { return videoSlot; }
    int getSelectedSlot() const { return selectedSlot; }
    bool getIsTutorial() const { return isTutorial; }
    engine::Node* getTapHit() const { return tapHit_; }

private:
    /// Under the HUD its BACK is the one way back: the page's own button and label stay hidden.
    void hideOwnBack();
    void copySlotObjects();
    void refreshSlots();
    void turnClockHands();
    void openNow(int slot);
    void watchVideo(int slot);
    void startUnlock(int slot);
    void openReady(int slot);
    void creditVideo();
    void showTapHit(int slot);

    engine::Node* contentWrapper = nullptr;
    engine::RefPtr<VyrBuyWithIAPPopup> watchedPopup;
    int frameCount = 0;
    int videoSlot = 0;
    int selectedSlot = 0;
    bool isTutorial = false;
    engine::Node* tapHit_ = nullptr;
    /// The crate type each slot's picture shows, by slot number; kEmptyLook for an empty slot and
    /// kNoLook before the first refresh.
    static constexpr int kEmptyLook = -1;
    static constexpr int kNoLook = -2;
    std::array<int, VyrCrateManager::SLOTS + 1> slotLooks_{};
};
