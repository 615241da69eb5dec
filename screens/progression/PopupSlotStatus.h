#pragma once

#include <string>

/// One quest slot as the quest page shows it: what it shows, and the XP it is draining into the
/// rank bar after a collect. A plain record, copied by value.
struct PopupSlotStatus {
    /// 1 showing the quest, 2 transferring the collected XP.
    int displayState = 1;
    int lastDisplayState = 0;
    /// The quest title, or the countdown while the slot waits.
    std::string questText = " ";
    int xpRemaining = 0;
    int xpTotal = 0;
    int diamondReward = 0;
    /// Quest states (0 open, 1 completed, 2 closed, 3 waiting) at the last and current update.
    int lastQuestState = 0;
    int questState = 0;
    float transferTime = 0.0f;
    int loopSoundId = 0;
};
