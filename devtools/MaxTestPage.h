#pragma once

#include <string>
#include <vector>

#include "engine/base/Point.h"
#include "scenes/pages/AbstractScene.h"

namespace engine {
class Scene;
}

/// Development page that steps through a fixed list of layouts with the left and right keys,
/// plays each one's timeline (the forward key pauses it), lets a finger scrub it and names the
/// layout shown in the window title. Reached by page id only.
class MaxTestPage : public AbstractScene {
public:
    static constexpr int FIRST_LAYOUT = 14;

    static MaxTestPage* create();
    static engine::Scene* scene();
    /// The 69 layout names, without ".zip".
    static const std::vector<std::string>& layoutList();
    /// The title the page last set ("Solvane" once a page has gone).
    static const std::string& getLastTitle();

    ~MaxTestPage() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void keyBackClicked() override;
    void keyForwardClicked() override;
    void keyLeftClicked() override;
    void keyRightClicked() override;
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet* touches) override;
    void onTouchesCancelled(engine::TouchSet* touches) override;

    void loadMenu();
    /// A swelling 8 x 8 tile grid of a power card under the finger; nothing calls it.
    void createMosaic();
    /// Every packaged picture as a small sprite scattered over the stage; nothing calls it.
    void loadAllPNG();
    /// Writes the embedded picture of the car-smoke particles to the writable folder; false when
    /// it cannot be decoded. Nothing calls it.
    bool saveTexture();
    engine::Node* getMosaic() const { return mosaic; }

    int getLayoutIndex() const { return layoutIndex; }
    float getMosaicSwell() const { return mosaicSwell; }

private:
    /// Set while the loaded layout is dropped: the menu then re-initialises only its timeline.
    bool reloading_ = false;
    void setTouch(engine::TouchSet* touches);
    void updateMosaic();

    engine::Node* mosaic = nullptr;
    engine::Point touchPoint;
    float mosaicSwell = 0.0f;
    int frameCount = 0;
    int layoutIndex = FIRST_LAYOUT;
};
