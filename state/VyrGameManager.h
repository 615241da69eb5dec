#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Object.h"
#include "foundation/BigNumber.h"

/// The current stage of the run, the number every balance formula is indexed by, with the sums the
/// battle and the prestige screens ask for. The stage is read from the saved state at first use;
/// the battle writes it back at its save points.
///
/// A process-wide singleton created on first use and never freed; main thread only. Numbers it
/// answers are new and already scheduled for release.
class VyrGameManager {
public:
    /// The current enemy's remaining health, from the battle page (null without a battle or an
    /// enemy). The battle layer registers it.
    using RemainingHealthLink = std::function<BigNumber*()>;
    static void setRemainingHealthLink(RemainingHealthLink link);

    static VyrGameManager* sharedManager();
    /// Drops the singleton so the next use reads the saved stage again (tests only).
    static void destroyForTesting();

    void init();
    /// Null, or the very number already held, changes nothing. Offers the stage to the highest-area
    /// statistic and reports the current and highest area.
    void setStage(BigNumber* stage);
    /// The next location, then the next stage; one more area completed.
    void incrementStage();
    std::int64_t getStage() const;
    int getLastStage() const { return static_cast<int>(lastStage_); }
    /// The stage back to 1; the last stage keeps the stage reached before.
    void reset();
    int getPositionInStage() const;
    BigNumber* getRemainingHealthForEnemy() const;
    BigNumber* getTotalDPS() const;
    void incrementGladion(int hero);
    BigNumber* calculateCreditsForPrestiging() const;
    BigNumber* calculateCreditsFor24Hours() const;

private:
    VyrGameManager() = default;

    engine::RefPtr<BigNumber> stage_;
    std::int64_t lastStage_ = 1;
};
