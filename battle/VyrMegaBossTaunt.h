#pragma once

#include <map>
#include <string>
#include <vector>

#include "battle/MegaBossInfo.h"
#include "foundation/LocalisationInfo.h"
#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class ImageButton;
}

/// The mega boss's taunt over the battle: the villain's portrait with a speech bubble; a tap
/// anywhere, or the back key, closes it at any time.
///
/// Which line it says depends on the moment the battle sets just before creating it (the first
/// area after a prestige, arriving at the mega-boss stage, facing the mega boss) and on the mega
/// boss of the player's prestige count. Lines come from "megaboss-taunts.csv"; a missing section
/// or line shows the getting-close fallback. Facing the boss also picks Solvane's reply, which
/// the battle stores for the mega-boss tutorial.
///
/// Life cycle: open (timeline playing, then at its end) -> closing at the first press (the battle
/// is told at once; bubble and text fade) -> removed two frames later.
class VyrMegaBossTaunt : public QuillanMenuScene {
public:
    /// The moment, set by the battle just before `create`; `init` copies and clears them.
    static bool IS_FIRST;
    static bool IS_NEAR_BOSS;
    static bool IS_FACING_BOSS;
    /// Solvane's reply to the taunt now shown; the mega-boss tutorial shows and empties it.
    static std::string SOLVANE_RESPONSE_TO_TAUNT;

    static constexpr const char* TAUNT_FILE = "megaboss-taunts.csv";
    static constexpr const char* LAYOUT = "VyrMegaBossTauntTemplate.zip";

    /// Autoreleased; null when `init` fails.
    static VyrMegaBossTaunt* create();

    bool init() override;
    /// Presses the tap button when it exists, is enabled and is visible.
    void keyBackClicked() override;
    void update(float dt) override;
    void onMenuItemPressed(engine::Node* sender) override;
    void onEnterTransitionDidFinish() override;

    /// Reads the taunt file and chooses the taunt (and, facing the boss, the reply).
    void initCSV();
    /// The same from the file's text; `initCSV` reads the file and calls it.
    void initCSVFromText(const std::string& text, int bossKind);
    /// Puts the text into the bubble, in capitals when asked; the bubble pops once the popup has
    /// finished opening.
    void showMessage(const std::string& text, bool upperCase);
    /// The localised reply chosen facing the boss; empty (with a development report) when none.
    std::string getSolvaneResponseToTaunt() const;

    const LocalisationInfo& getChosenTaunt() const { return taunt_; }
    const LocalisationInfo& getChosenResponse() const { return response_; }
    const std::string& getShownMessage() const { return shownMessage_; }
    bool isFileReviewed() const { return reviewed_; }
    bool isFirst() const { return first_; }
    bool isNearBoss() const { return nearBoss_; }
    bool isFacingBoss() const { return facingBoss_; }
    int getCloseCountdown() const { return closeCountdown_; }
    engine::ImageButton* getTapButton() const { return tapButton_; }
    /// The text `init` shows: the chosen taunt, or the getting-close fallback when the taunt holds
    /// fewer than 3 characters.
    std::string chooseOpeningText() const;

    static const LocalisationInfo GETTING_CLOSE;
    static const LocalisationInfo FACING_BOSS;

    /// The sections of a taunt file by boss kind, and whether the file carries its reviewed mark.
    static std::map<int, MegaBossInfo> parseSections(const std::string& text, bool* reviewed);

protected:
    VyrMegaBossTaunt() = default;

private:
    void buildPortrait();
    void buildTapButton();
    void close();
    bool timelineAtEnd() const { return totalFrames_ > 0 && currentFrame_ >= totalFrames_; }

    bool first_ = false;
    bool nearBoss_ = false;
    bool facingBoss_ = false;
    bool reviewed_ = false;
    engine::ImageButton* tapButton_ = nullptr;
    LocalisationInfo taunt_;
    LocalisationInfo response_;
    LocalisationInfo gettingClose_;
    LocalisationInfo facingBossFallback_;
    std::string shownMessage_;
    int closeCountdown_ = 0;
};
