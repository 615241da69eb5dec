#pragma once

#include <string>

#include "scenes/pages/AbstractScene.h"

namespace engine {
class Menu;
class Scene;
class TextButton;
}  // namespace engine

/// The developer menu: a column of text items with live labels that grant currencies and step
/// development settings. Reached only from the development overlay's button; leaves by popping.
class VyrDevToolsPage : public AbstractScene {
public:
    /// The graphics processor's name, written by the Java layer; the menu does not show it.
    static std::string GPU_NAME;
    static const std::string MEMORY_CAPACITY;
    static const std::string ADD_PLANETOIDS;
    static const std::string ADD_DIAMONDS;
    static const std::string FREE_SPACE;
    static const std::string DEBUG_LANGUAGE;
    static constexpr const char* EXIT = "Exit";
    static constexpr int LABEL_REFRESH_FRAMES = 180;

    static VyrDevToolsPage* create();
    static engine::Scene* scene();
    /// Position of the debug-language toggle (0, 1 or 2), kept across rebuilt menus.
    static int getDebugLanguageMode();
    static void resetForTesting();
    /// The memory rating after one step from the given one.
    static float nextMemoryRating(float rating);

    bool init() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;

    engine::TextButton* addToMenu(const std::string& name, engine::Menu* menu);
    void updateLabelForButton(engine::TextButton* item);

    engine::Menu* getMenu() const { return menu; }
    bool hasLeft() const { return left_; }

private:
    engine::Menu* menu = nullptr;
    int frameCount = 0;
    bool left_ = false;
};
