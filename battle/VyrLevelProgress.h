#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Point.h"
#include "scenes/timeline/QuillanMenuScene.h"

/// The HUD widget showing where the run stands: the area (or the finale), the enemy count within
/// the stage, whether a new level or a boss comes next, and the run's progress towards the final
/// villain's stage with a tick per stage. Refreshes on a slow schedule or when asked.
class VyrLevelProgress : public QuillanMenuScene {
public:
    static VyrLevelProgress* INSTANCE;
    /// Half the width of the progress bar the ticks spread over.
    static constexpr float BAR_HALF_WIDTH = 136.0f;
    static constexpr int MAX_TICK_STAGES = 50;

    static VyrLevelProgress* create();
    static void releaseInstance();
    ~VyrLevelProgress() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    /// Showing and hiding go through the menu's show and hide by name.
    void toggleChildByName(const std::string& name, bool show) override;
    void bump() { refreshNow_ = true; }
    virtual void updateImmediately();

    /// The x of each stage tick for a final villain stage.
    static std::vector<float> tickPositions(std::int64_t finalStage);
    /// The area text for a stage.
    static std::string areaText(std::int64_t stage, std::int64_t finalStage);
    float getRunProgress() const { return runProgress_; }
    int getTickCount() const { return tickCount_; }

private:
    void refresh();

    int frameCounter_ = 0;
    bool refreshNow_ = false;
    std::int64_t shownStage_ = -1;
    int shownPosition_ = -1;
    float runProgress_ = 0.0f;
    int shownBossStage_ = -1;
    int tickCount_ = 0;
};
