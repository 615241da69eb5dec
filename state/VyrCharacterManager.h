#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Point.h"
#include "foundation/LocalisationInfo.h"
#include "state/GameTypes.h"

namespace engine {
class Node;
}

/// The registry of the five heroes (the Gladions) and of the runner kinds that carry them across
/// a location: ids, names and element colours, each hero's cached level and equipped power, and
/// each hero's attack interval.
///
/// The runner classes live in the battle actors, above this layer: each kind is registered at
/// start-up with a `RunnerKind` (`registerCharacter`), and until then `create` answers null.
/// A process-wide singleton created on first use and never freed; main thread only.
class VyrCharacterManager {
public:
    /// How one runner kind is made: `make` builds a new runner owned by the caller (one
    /// reference, not initialised); `prepare` sets its hero and position and runs its init,
    /// answering false when the init fails.
    struct RunnerKind {
        engine::Node* (*make)() = nullptr;
        bool (*prepare)(engine::Node* runner, GladionNS::Gladion hero, const engine::Point& position) = nullptr;
    };

    static VyrCharacterManager* sharedManager();
    /// Fills the location map and the level cache from the saved state (levels below 1 as 0),
    /// the speeds and the rate table. Run again after a cloud restore.
    void init();

    static void registerCharacter(CharacterNS::Character kind, RunnerKind runner);
    /// The `make` of a runner class: a new object of it, owned by the caller.
    template <class Runner>
    static engine::Node* createCharacterObject() {
        return new Runner();
    }

    std::vector<GladionNS::Gladion> getGladionSequence() const;
    /// 0 for a name that is not one of the five.
    GladionNS::Gladion getGladionFromInternalName(const std::string& name);
    /// "tavo" ... "pemo"; "unknown" for other ids.
    std::string getGladionInternalName(GladionNS::Gladion hero) const;
    /// "Earth" ... "Heart"; "unknown" for other ids.
    std::string getElementInternalName(ElementNS::Element element) const;
    /// "Earth" ... "Heart"; "Unknown" for other ids.
    std::string getElementName(ElementNS::Element element) const;
    /// -1 when no element has that internal name.
    int getElementByInternalName(const std::string& name) const;
    /// 0 when no hero has the element.
    GladionNS::Gladion getGladionTypeByElement(int element) const;
    /// -1 when the hero has no element.
    int getElementTypeByGladion(GladionNS::Gladion hero) const;
    /// Key "gladionNames.%04d" with the English name; "unknown"/"unknown" for other ids.
    LocalisationInfo getName(GladionNS::Gladion hero) const;

    /// The cached level; 1 for an id the cache does not hold.
    std::int64_t getLevelForGladion(GladionNS::Gladion hero) const;
    /// Stores the level of a cached hero, records the hero's level statistics and drops its
    /// cached upgrade cost.
    void setLevelForGladion(GladionNS::Gladion hero, std::int64_t level);
    bool isGladionHidden(GladionNS::Gladion hero) const { return getLevelForGladion(hero) <= 0; }
    /// Heroes 1 to 5 with a level above 0.
    int getGladionCount() const;
    /// Sum of the unlocked heroes' levels; with `includeLocked` each locked hero adds its level at
    /// unlock (1).
    std::int64_t getGladionsTotalLevel(bool includeLocked) const;
    /// Every cached level becomes 0 and the equipped powers are forgotten.
    void reset();

    float getSpeedForGladion(GladionNS::Gladion hero) const;
    /// The index is the text's leading decimal digits (0 when none). An unknown name sets nothing.
    void setAttackRateIndexByInternalName(const std::string& name, const std::string& index);
    /// The rate of the hero's own index (5 when it has none); 1.0 when the table lacks it.
    float getUnadjustedRateForGladion(GladionNS::Gladion hero) const;
    /// The hero's attack interval after spreading the indices over the unlocked heroes.
    float getRateForGladion(GladionNS::Gladion hero) const;
    /// 1 - (own - lowest) / (highest - lowest) over heroes 1 to 5; 1.0 when all rates are equal.
    float getSpeedRatioForGladion(GladionNS::Gladion hero) const;
    float getPowerRatioForGladion(GladionNS::Gladion hero) const { return 1.0f - getSpeedRatioForGladion(hero); }

    /// The equipped power, loaded from the saved state on the first question for a hero.
    AbilityNS::Ability getCurrentAbilityForGladion(GladionNS::Gladion hero);
    /// Ends the previous power, equips the new one and starts it at once when it is passive.
    void setCurrentAbilityForGladion(AbilityNS::Ability ability, GladionNS::Gladion hero);
    /// Re-reads the equipped power and asks the battle to refresh its heroes.
    void cycleAbilityForGladion(GladionNS::Gladion hero);
    /// 100 / (cooldown of the element hero's power in seconds).
    float getPlaybackRateForPowerButton(int element);

    /// Colours packed red in the low byte, then green, then blue; white for other elements.
    static std::uint32_t getTextColorForElement(int element);
    static std::uint32_t getBarColorForElement(int element);
    bool shouldDoBonusDamageForGladion(GladionNS::Gladion hero) const { return false; }

    /// 0 for a location without a runner kind.
    CharacterNS::Character getCharacterByLocation(LocationNS::Location location) const;
    /// A new autoreleased, initialised runner of the location's kind; null when the location has
    /// no kind, the kind is not registered or its init fails.
    engine::Node* create(LocationNS::Location location, GladionNS::Gladion hero, const engine::Point& position);
    /// A new runner of the kind, owned by the caller and not initialised; null when unregistered.
    engine::Node* createByCharacter(CharacterNS::Character kind);
    engine::Node* createByLocation(LocationNS::Location location);

    /// Receiver of the battle's hero refresh request, set at start-up.
    static void setGladionsUpdatedReceiver(void (*receiver)());

    static void destroyForTesting();

private:
    VyrCharacterManager() = default;

    std::map<std::string, GladionNS::Gladion> heroesByName_;
    std::map<int, std::int64_t> levels_;
    std::map<int, AbilityNS::Ability> abilities_;
    std::map<int, int> rateIndices_;
    std::map<int, float> rates_;
    std::map<int, float> speeds_;
    std::map<int, CharacterNS::Character> kindsByLocation_;
};
