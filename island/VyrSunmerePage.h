#pragma once

#include <string>
#include <vector>

#include "battle/PageRequests.h"
#include "engine/base/Object.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// The page that leads into the island ("sunmere"). Right after a prestige it plays the run's
/// summary (prestige points from stages, bosses and the final villain fight), books them into the
/// lifetime statistics, and lets the player choose the power gallery or the island; otherwise it
/// only plays the island's entrance and opens the island. It also reveals a list of island items
/// one by one and hands that list to the island, which reveals them on the map.
class VyrSunmerePage : public AbstractScene, public SunmereRequest {
public:
    // Inputs of the next page, set by the prestige flow (the refund clears them).
    static bool IS_TUTORIAL;

    /// The frame the prestige mode starts playing at.
    static constexpr int PRESTIGE_START_FRAME = 8;
    static constexpr int SOUND_WIND = 34;
    static constexpr int SOUND_WHOOSH = 12;
    static constexpr int ORCHESTRAL_MUSIC = 7;

    static engine::Scene* scene();
    static VyrSunmerePage* create();
    static void resetStaticsForTesting();

    VyrSunmerePage();
    ~VyrSunmerePage() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void onTextFieldAdded(ItemInfo* item) override { AbstractScene::onTextFieldAdded(item); }
    void keyBackClicked() override;
    void keyForwardClicked() override {}
    void keyLeftClicked() override {}
    void keyRightClicked() override {}

    void populateNextGift();
    /// The prestige summary of label "new_gift": read-outs, statistics and attributes.
    void runPrestigeSummary();

    std::vector<int>& getGifts() { return gifts_; }
    int getGiftIndex() const { return giftIndex_; }
    bool isFromPrestige() const { return fromPrestige_; }
    const std::string& getNextPage() const { return nextPage_; }
    engine::Node* getGiftImageHolder() const { return giftImageHolder_.get(); }

private:
    void openIsland();
    void fillSummaryText(const std::string& name, int value);
    void playWind();

    std::vector<int> gifts_;
    int giftIndex_ = -1;
    bool fromPrestige_ = false;
    bool isTutorial_ = false;
    bool leaving_ = false;
    std::string nextPage_;
    engine::RefPtr<engine::Node> giftImageHolder_;
};
