#pragma once

#include <string>
#include <vector>

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}
class TextLabel;

/// Development viewer of every packaged page, popup and transition layout, one per press of its
/// "next" button, each over a dim background with a caption naming it. Reached by page id only.
class VyrAllPages : public AbstractScene {
public:
    static VyrAllPages* create();
    static engine::Scene* scene();
    /// The names that are layouts worth showing: at least 4 characters, ".zip", and "Page",
    /// "Popup" or "Transition" somewhere in the name; in the given order.
    static std::vector<std::string> filterLayoutNames(const std::vector<std::string>& candidates);
    /// The translation name a layout's texts are looked up under ("VyrShopPage.zip" gives
    /// "menus.shopPage").
    static std::string translationNameFor(const std::string& fileName);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onMenuItemPressed(engine::Node* sender) override;
    void loadNext();

    const std::vector<std::string>& getLayoutNames() const { return layoutNames; }
    int getLayoutIndex() const { return layoutIndex; }
    TextLabel* getCaption() const { return caption_; }

private:
    /// Set while the loaded layout is dropped: the menu then re-initialises only its timeline.
    bool reloading_ = false;
    std::vector<std::string> layoutNames;
    int layoutIndex = -1;
    TextLabel* caption_ = nullptr;
};
