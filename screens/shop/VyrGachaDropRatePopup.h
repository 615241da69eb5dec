#pragma once

#include <map>
#include <string>
#include <vector>

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Publishes the crates' odds: for each bought or unlocked crate type, the chance of a power card
/// of 2 to 5 stars and the shards such a card brings. A waiting display shows while the tables
/// are read from the crate manager; a table that cannot be read keeps it.
class VyrGachaDropRatePopup : public AbstractScene {
public:
    /// `GachaDropRateStateNS`: 0 before the first frame, 1 loading, 2 shown.
    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_LOADING = 1;
    static constexpr int STATE_SHOWN = 2;
    static constexpr const char* LAYOUT = "VyrDropRateTables.zip";
    static constexpr int REMOVAL_FRAMES = 6;

    static VyrGachaDropRatePopup* create();
    static engine::Scene* scene();

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void changeCurrentState(int state) { requestedState = state; }
    void doClose();

    /// A table cell: the value cut to one decimal, whole numbers without decimals.
    static std::string cellText(float value, bool percent);

    int getCurrentState() const { return currentState; }
    int getStateFrames() const { return stateFrames; }
    int getCloseCountdown() const { return closeCountdown; }
    const std::map<int, std::map<int, float>>& getChanceTable() const { return chanceTable; }
    bool isRemoved() const { return removed_; }

private:
    void updateCurrentState();
    void showTables(bool shown);
    bool computeTables();
    void fillCells();

    KSpriteNode* fader = nullptr;
    engine::Node* layoutRoot_ = nullptr;
    int closeCountdown = 0;
    int stateFrames = 0;
    int currentState = STATE_NONE;
    int requestedState = STATE_NONE;
    std::map<int, std::map<int, float>> chanceTable;
    std::map<int, std::map<int, float>> shardTable;
    std::vector<int> crateTypes{1, 2, 3, 9, 10, 11};
    std::vector<int> cardStars{2, 3, 4, 5};
    bool removed_ = false;
};
