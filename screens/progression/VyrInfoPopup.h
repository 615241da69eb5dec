#pragma once

#include <string>

#include "battle/PageRequests.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// One popup with four kinds of content, chosen by `PAGE`: the island explanation, the
/// recycling explanation, the prestige-fight explanation and the crate drop-rate tables (one
/// page per layout frame, with previous and next buttons). It closes over six frames.
class VyrInfoPopup : public AbstractScene, public InfoPopupRequest {
public:
    /// The page id of the kind to show; set by the opener, cleared when the popup starts closing.
    static constexpr int CLOSE_FRAMES = 6;
    /// The fixed date the published drop rates were correct as of (22 February 2019).
    static constexpr long DROP_RATES_DATE = 1550849855L;

    static VyrInfoPopup* create();
    static engine::Scene* scene();
    /// The layout of a kind; empty for a page id that names no kind.
    static std::string layoutFor(const std::string& page);

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void animateIn();
    void animateOut();
    void doClose();

    KSpriteNode* getPanel() const { return panel; }
    engine::Node* getHolder() const { return holder_; }
    int getCloseCountdown() const { return closeCountdown; }

private:
    void fillDropRates();

    KSpriteNode* panel = nullptr;
    int closeCountdown = 0;
    engine::Node* holder_ = nullptr;
    bool dropRates_ = false;
};
