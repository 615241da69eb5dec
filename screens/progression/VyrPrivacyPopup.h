#pragma once

#include "scenes/pages/AbstractScene.h"
#include "screens/shop/PopupClosing.h"

namespace engine {
class Scene;
}
class KSpriteNode;

/// Asks for and changes the player's privacy consents: acceptance of the terms (the opt-in),
/// performance tracking and targeted advertising. Three entry steps (first notice, terms,
/// settings) are chosen by `START_FRAME`; withdrawing a stored consent asks whether the player
/// is sure. Inside the GDPR region the result also goes to the consent services.
class VyrPrivacyPopup : public AbstractScene {
public:
    /// The entry step (1 notice, 2 terms, 3 settings); init shows it and sets it back to 1.
    static int START_FRAME;
    static constexpr const char* LAYOUT = "VyrPrivacyPopup.zip";
    enum Step { NOTICE = 1, TERMS = 2, SETTINGS = 3, SURE_PERFORMANCE = 4, SURE_ADVERTS = 5, SURE_BOTH = 6 };

    static VyrPrivacyPopup* create();
    static engine::Scene* scene();

    bool init() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    void doContinue();
    /// Stores the consents from the declined flags given.
    void refreshConsents(bool performanceIsDeclined, bool advertsAreDeclined);
    void refreshConsents() { refreshConsents(performanceDeclined, advertsDeclined); }
    /// True when nothing needs asking; otherwise shows the question and answers false.
    bool checkAreYouSure();

    bool getIsGDPRRegion() const { return isGDPRRegion; }
    bool getOptedIn() const { return optedIn; }
    bool getSkipAreYouSure() const { return skipAreYouSure; }
    bool isClosed() const { return closing_.isClosing(); }

private:
    bool tickShown(const char* name) const;
    void toggleTick(const char* name);

    KSpriteNode* fader = nullptr;
    bool isGDPRRegion = false;
    bool optedIn = false;
    bool skipAreYouSure = true;
    bool performanceDeclined = true;
    bool advertsDeclined = true;
    PopupClosing closing_{0};
};
