#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "foundation/LocalisationInfo.h"
#include "state/EnemyInfo.h"
#include "state/GameTypes.h"

class AbstractEnemy;

/// The registry of every enemy kind and the source of the enemies a stage is fought with: each
/// kind's factory, internal name (also the stem of its clip "enemy_<name>.zip"), display name and
/// rank from "enemy-balancing.csv"; the fixed tables of junk, mini bosses and bosses per location,
/// the villain of each boss, the lair of each mega boss and the mega-boss rotation; and the stage
/// list of enemy actors handed out one by one.
///
/// A process-wide singleton created on first use and never freed; main thread only. Unknown kinds
/// and locations answer the neutral values 0, 201, 13, 301, "unknown" and ("Unknown", "Unknown").
/// The stage list retains its actors; the copies and the front actor it hands out are not the
/// caller's to release.
class VyrEnemyManager {
public:
    /// What an enemy class's factory builds: a new actor whose kind is set and whose `init` ran,
    /// already scheduled for release, as the actor and as the engine object that owns it.
    struct Built {
        AbstractEnemy* enemy = nullptr;
        engine::Object* object = nullptr;
    };
    using EnemyFactory = std::function<Built(int kind)>;
    /// What the manager asks of the battle: the location of its background scene (0 without a
    /// battle or a scene), an enemy's weakness bonus for an element, and the development switch
    /// that forces one kind (0 when off). Unset links answer those neutral values.
    struct Links {
        std::function<int()> battleLocation;
        std::function<float(AbstractEnemy* enemy, int element)> damageBonus;
        std::function<int()> forcedEnemy;
    };
    static void setLinks(Links links);
    /// Registers the class of a kind; the actor layer does so for all 37 kinds at start-up.
    static void registerEnemyFactory(int kind, EnemyFactory factory);

    static VyrEnemyManager* sharedManager();
    /// Drops the singleton and its stage list (tests only).
    static void destroyForTesting();
    virtual ~VyrEnemyManager();

    void init();
    void initEnemyBalancing();
    /// Reads the balancing text: a header line, then rows of internal name, display name, rank.
    void parseEnemyBalancing(const std::string& text);
    void parseEnemy(const std::vector<std::string>& row);
    void setNameByInternalName(const std::string& internalName, const std::string& displayName);
    void setTypeByInternalName(const std::string& internalName, const std::string& typeText);
    bool isBalancingReviewed() const { return balancingReviewed_; }

    int getEnemyByInternalName(const std::string& name) const;
    std::string getInternalNameByEnemy(int kind) const;
    LocalisationInfo getNameForEnemy(int kind) const;
    int getTypeForEnemy(int kind) const;
    bool isMiniBossForEnemy(int kind) const;
    bool isBossForEnemy(int kind) const;
    bool isMegaBossForEnemy(int kind) const;

    /// A new actor of the kind, already scheduled for release; null for a kind without a class.
    AbstractEnemy* createByType(int kind);
    AbstractEnemy* createRandomEnemyForLocation(int location);
    AbstractEnemy* createChoreographedEnemyForLocationByStage(int remaining, int location, std::int64_t stage);

    int getBoss() const;
    int getBossForPrestige(long prestigeCount) const;
    static int getBossForLocation(int location);
    static int getMiniBossTypeForLocation(int location);
    static int getParent(int kind);
    static int getLairForEnemy(int kind);
    static std::vector<EnemyInfo> getEnemyInfosByLocation(int location);
    /// The junk kind a location's weighted draw gives (0 for a location without junk).
    static int drawJunkForLocation(int location);

    void generateChoreographedEnemySequence();
    std::vector<AbstractEnemy*> getChoreographedEnemySequence() const;
    std::size_t getChoreographedEnemyCount() const { return stageList_.size(); }
    /// The stage list's kinds in order, as the actors were built.
    std::vector<int> getChoreographedEnemyKinds() const;
    /// Takes the front actor off the list and hands it over autoreleased; null when empty.
    AbstractEnemy* removeEnemyFromChoreographedEnemySequence();
    void reset();

    int getCurrentElementTheme() const;
    float getDamageBonusForEnemyWithElement(AbstractEnemy* enemy, int element) const;
    std::vector<int> getObjectivesEnemyTypes() const;

private:
    struct Held {
        AbstractEnemy* enemy = nullptr;
        engine::RefPtr<engine::Object> object;
        int kind = 0;
    };

    VyrEnemyManager() = default;
    Built build(int kind);
    void append(const Built& built, int kind);

    std::map<int, LocalisationInfo> names_;
    std::map<int, std::string> internalNames_;
    std::map<int, int> types_;
    std::vector<Held> stageList_;
    std::vector<int> rotation_;
    bool balancingReviewed_ = false;
};
