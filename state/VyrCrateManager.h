#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LocalisationInfo.h"
#include "state/CrateBalancingInfo.h"
#include "state/CrateReward.h"
#include "state/DropRateInfo.h"
#include "state/GameTypes.h"
#include "state/RewardInfo.h"

/// The crates: their kinds and names, the balancing table read from "gatcha_rates.csv", the
/// draws that turn a crate into a prize, the falling crates' timer and order, and the player's
/// crate slots with their unlock costs.
///
/// Opening a crate hands its kind and prize to the reveal through the receiver set at start-up
/// (`setRevealReceiver`); the last opening stays readable here. A process-wide singleton created
/// on first use and never freed; main thread only.
class VyrCrateManager {
public:
    static constexpr int SLOTS = 3;
    /// True from program start; nothing here changes it.
    static bool DROP_RATES_SIMULATED;
    static const char* const BALANCING_FILE;

    static VyrCrateManager* sharedManager();
    /// Fills the name and unlockable tables, the spawn order and the balancing table; the spawn
    /// timer starts at -1.
    void init();

    // ---- Kinds and names ----
    /// "unknown" for a kind without a name.
    std::string getInternalNameByType(int type) const;
    /// Exact, case-sensitive match; 0 when no kind has the name.
    CrateTypeNS::CrateType getTypeByInternalName(const std::string& name) const;
    std::string getIconFileNameByType(int type) const;
    bool isUnlockableByType(int type) const;
    static bool getIsPremium(int type) { return type >= CrateTypeNS::MASSIVE && type <= CrateTypeNS::COSMIC; }
    static bool isMystery(int type) { return type == CrateTypeNS::DRONE; }
    /// Key "crateNames.%04d" with the English name; "Unknown"/"Unknown" for a kind without one.
    LocalisationInfo getNameByType(int type) const;
    /// "Wooden", "Steel", "Boss", "Massive", "Elite", "Cosmic"; "not_implemented" otherwise.
    static std::string getStrForType(int type);
    static std::vector<CrateTypeNS::CrateType> getObjectivesCrateTypes();

    // ---- Balancing table ----
    /// Reads the newest copy of the balancing file. A missing file leaves the table empty.
    void initBalancing();
    /// Reads the balancing text itself; the file's reader.
    void parseBalancing(const std::string& text);
    void reloadDropRates();
    /// Stores a finished section under its kind, replacing the one there. Null is ignored.
    void addBalancingInfo(std::unique_ptr<CrateBalancingInfo> info);
    /// The section of a kind; null when the table has none.
    const CrateBalancingInfo* getBalancingInfo(int type) const;
    bool getBalancingWasReviewed() const { return reviewed_; }
    /// Seconds; -1 for a kind without a section.
    int getDurationForCrateByType(int type) const;
    /// 0 for a kind without a section.
    int getOriginalCostByType(int type) const;
    /// 1 for a kind without a section.
    int getDropsByType(int type) const;
    /// 1 for a kind without a section, 0 for one with a section.
    int getDiamondsByType(int type) const;

    // ---- Draws and opening ----
    CrateReward generateRewardByType(int type, bool unused = false);
    CrateReward sanitiseReward(const CrateReward& reward, bool premium);
    /// Credits a prize; an empty source adds shards without the locked-power cap.
    void applyReward(const CrateReward& reward, const std::string& source);
    /// Draws, cleans, credits, saves and hands a crate of a kind to the reveal. A cost below 1
    /// stands for the kind's full price.
    CrateReward convertCrateTypeToReward(int type, long cost, bool instantUnlock, bool skipTracking);
    /// Opens the crate waiting in a slot (1-based) and counts the opening.
    CrateReward convertCrateToReward(int slot, bool instantUnlock, bool skipTracking);
    /// The published rates; {-1, -1} for keys outside the table.
    DropRateInfo getDropRateInfo(int type, RewardInfo reward) const;

    /// The crate kind the developer language checker shows (0 when none), set at start-up. While
    /// the checker logs texts in a development build, name lookups of kind 0 and empty slots
    /// answer for that kind, so that its texts can be checked.
    static void setLanguageCheckerCrate(int (*crateType)());

    /// Receiver of each opened prize (the reveal's inputs), set at start-up.
    static void setRevealReceiver(void (*receiver)(int crateType, const CrateReward& reward));
    int getLastOpenedType() const { return lastOpenedType_; }
    const CrateReward& getLastOpenedReward() const { return lastOpenedReward_; }

    // ---- Falling crates ----
    /// One frame of the spawn timer.
    void update(float unused);
    /// The kind of the crate due now; 0 when none is due.
    int getCurrentCrateType();
    void initChoreography();
    void updateChoreographyIfNecessary();
    int getSeed();
    int getSpawnTimer() const { return spawnTimer_; }
    const std::vector<int>& getChoreography() const { return choreography_; }

    // ---- Slots (numbered from 1) ----
    int getTypeForSlot(int slot);
    /// 0 empty, 1 waiting, 2 unlocking, 3 ready.
    int getStateForSlot(int slot);
    int getUnlockCostForSlot(int slot);
    int getUnlockAllCratesCost();
    void removeBySlot(int slot);

    static void destroyForTesting();

private:
    VyrCrateManager() = default;
    void addDraw(CrateReward& reward, const CrateBalancingInfo& info, int position);

    std::map<int, std::string> internalNames_;
    std::map<int, bool> unlockable_;
    std::map<int, std::unique_ptr<CrateBalancingInfo>> balancing_;
    bool reviewed_ = false;

    int spawnTimer_ = -1;
    std::vector<int> bag_;
    std::map<int, int> choreographyWeights_;
    int choreographyLength_ = 0;
    std::vector<int> choreography_;
    int lastSeed_ = 0;

    int lastOpenedType_ = 0;
    CrateReward lastOpenedReward_;
};
