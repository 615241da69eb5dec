#pragma once

#include <string>
#include <vector>

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class TextLabel;

/// A read-only dump of the saved state's identities, clocks and balances, for support. Opened
/// in every build by holding the settings page's cloud-save button; built once, left by its
/// skip button.
class VyrRawUserInfoPage : public AbstractScene {
public:
    static constexpr const char* SKIP_LAYOUT = "VyrSkipButton.zip";

    static VyrRawUserInfoPage* create();
    static engine::Scene* scene();
    /// The whole text: device, ids, clocks, balances, then the known cloud ids.
    static std::string buildText();
    /// The known cloud ids sorted by the number before their first ":", as the text lists them.
    static std::vector<std::string> knownIdLines(std::vector<std::string> ids);

    bool init() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    TextLabel* getInfoLabel() const { return label_; }
    QuillanMenuScene* getSkipClip() const { return skip_; }

private:
    TextLabel* label_ = nullptr;
    QuillanMenuScene* skip_ = nullptr;
};
