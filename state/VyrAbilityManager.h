#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "state/BoostInfo.h"
#include "state/GameTypes.h"

class AbstractPowerAttack;

/// The registry and rules of the 36 powers: ids and internal names, their texts and effect kinds
/// from "abilities.json", their numbers from "ability-balancing.csv", levels and shards (kept in
/// the player's saved state), the effects running now as `BoostInfo` entries in four tables, and
/// the multipliers the balance formulas and the battle apply.
///
/// A process-wide singleton created on first use and never freed; main thread only. Unknown ids,
/// names and kinds answer neutral values (0, 1, 1.0, "unknown", "???", empty lists). Running
/// effects live in memory only: instant ones do not survive a restart, passive ones are started
/// again when their power is equipped.
class VyrAbilityManager {
public:
    static constexpr int MAX_LEVEL = 10;
    static constexpr int SHARDS_NEEDED = 64;

    /// Builds a power attack clip for a power (the battle layer registers one per class).
    using PowerAttackFactory = std::function<AbstractPowerAttack*(int ability)>;
    /// What the manager calls in the battle: whether it runs and its tap hint. Unset links answer
    /// no battle.
    struct Links {
        std::function<bool()> battleExists;
        std::function<void(float x, float y, int ability)> showTapHint;
    };
    static void setLinks(Links links);
    /// Registers the clip class of a power that has a power attack.
    static void setPowerAttackFactory(int ability, PowerAttackFactory factory);

    static VyrAbilityManager* sharedManager();
    /// The frame counter effects are timed by; the engine's by default.
    static void setFrameClock(std::function<std::uint32_t()> clock);
    /// Drops the singleton so the next use reads the files again (tests only).
    static void destroyForTesting();

    void init();
    void initBalancing();
    /// Reads the balancing text (header line first, then one row per power).
    void parseAbilitiesBalancing(const std::string& text);
    /// Reads the descriptions from a parsed "abilities.json".
    void parseAbilities(const std::string& text);
    bool isBalancingReviewed() const { return balancingReviewed_; }

    // Registry.
    std::vector<int> getAllAbilities() const;
    int getAbilityByInternalName(const std::string& name) const;
    int getTypeByTypeName(const std::string& name) const;
    std::string getInternalName(int ability) const;
    std::string getFileNameForCardById(int ability) const;
    bool hasPowerAttack(int ability) const;

    // Levels, shards and costs.
    int getLevel(int ability) const;
    void setLevel(int ability, int level);
    int getShards(int ability) const;
    void addShards(int ability, int count, bool uncapped);
    void removeShards(int ability, int count);
    int getShardsNeeded(int ability) const;
    int getInitialCost(int ability) const;
    bool getCanUpgradeAbility(int ability) const;
    void activateAbility(int ability);
    void upgradeAbility(int ability);
    void incrementAbility(int ability);
    void dontUpgradeAbility(int ability);

    // Descriptions.
    int getGladion(int ability) const;
    int getElement(int ability) const;
    std::vector<int> getAbilitiesByGladion(int hero) const;
    std::vector<int> getUnlockedAbilities(int hero) const;
    std::vector<int> getAbilitiesByRarity(int stars) const;
    int getType(int ability) const;
    bool getIsPassive(int ability) const;
    int getStars(int ability) const;
    std::string getName(int ability, bool localised) const;
    std::string getDescription(int ability) const;
    std::string getDurationString(int ability) const;
    float getValueToDisplay(int ability, int level) const;
    std::string getEffectDescription(int ability, int level, bool withSentence) const;

    // Timing, in frames at 60 a second.
    int getDuration(int ability) const;
    int getAbilityCooldown(int ability) const;

    // Running effects and multipliers.
    void startAbility(int ability);
    void endAbility(int ability);
    bool getIsActive(int ability) const;
    int getNumberOfActiveAbilities() const;
    bool getAbilityActive(int ability) const;
    void setAbilityActive(int ability, bool active);
    bool getAbilityActiveForGladion(int hero) const;
    float getActiveMultiplierByGladion(int hero);
    float getActiveCreditsMultiplier(bool includePassive);
    float getPassiveCreditsMultiplier();
    float getActiveTapMultiplier();
    float getActiveCooldownMultiplier();
    bool getHasInstantDamageBoost(int hero);
    bool getHasInstantCreditBoost(int hero);
    float getDamageMultiplierByAbility(int ability) const;
    /// A new power attack with its power id set, already scheduled for release; null for a power
    /// without one or without a registered class.
    AbstractPowerAttack* createPowerAttack(int ability) const;

    /// Frames a power's counter runs: its duration plus a second for every level above 1; -1 without
    /// a balancing row.
    int getAbilityCount(int ability) const;
    int getCharges(int /*ability*/) const { return 1; }
    /// The damage factor of the two strongest attacks.
    float getMultiplier(int ability) const;
    int getAbilityActiveCount(int ability) const;
    void setAbilityActiveCount(int ability, int count) { activeCounts_[ability] = count; }

    /// The effect value a start records (kind 9 gets 0.25 more).
    float getRunningValue(int ability) const;
    /// The running entries of one table, for the developer tools and tests.
    enum Table { DAMAGE = 0, CREDITS = 1, TAP = 2, COOLDOWN = 3 };
    const std::map<int, BoostInfo>& getBoostTable(Table table) const { return boosts_[table]; }

private:
    struct Description {
        std::string name;
        std::string desc;
        std::string element;
        std::string stat1;
        std::string upgrade;
        int stars = 0;
        std::string bonusDesc;
        std::string duration;
        std::string format;
        std::string sign;
        int type = 0;
    };
    struct Balancing {
        int initialCost = 0;
        int duration = 0;
        int cooldown = 0;
        float cells[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    VyrAbilityManager() = default;
    const Description* description(int ability) const;
    Balancing balancing(int ability) const;
    float levelValue(int ability, int level) const;
    std::uint32_t now() const;
    void repairShards();
    void dropUnknownEntries();
    float sumRunning(Table table, bool instant, bool passive);

    std::map<int, std::string> names_;
    std::map<int, Description> descriptions_;
    std::map<int, int> owners_;
    std::map<int, std::vector<int>> byHero_;
    std::map<int, Balancing> balancing_;
    std::map<int, int> levels_;
    std::map<int, bool> active_;
    std::map<int, int> activeCounts_;
    std::map<int, BoostInfo> boosts_[4];
    bool balancingReviewed_ = false;
};
