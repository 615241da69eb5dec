#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/IslandItemInfo.h"
#include "state/IslandItemTransform.h"

/// The island item catalogue and the player's island holdings.
///
/// The catalogue comes from "island_items.csv" once; the holdings are read from the saved state on
/// every call ("item_count_%d", "item_soft_count_%d", "last_crop_time"), so changes made there by
/// others are seen at once. Only the per-hero damage ratios are cached, stale (-1) from
/// `invalidate` until the next `getFinalRatioByGladion`. A process-wide singleton; main thread only.
class VyrIslandManager {
public:
    /// The aggregates look at ids 0 to this bound.
    static constexpr int MAX_AGGREGATE_ID = 255;
    /// Seconds for one crop.
    static constexpr std::int64_t CROP_SECONDS = 20;

    static VyrIslandManager* sharedManager();
    /// Tests: drops the manager, so that the next call reads the catalogue again.
    static void destroyForTesting();
    virtual ~VyrIslandManager() = default;

    void init();
    /// Reads a catalogue text (the file's whole content).
    void parseCatalogue(const std::string& text);
    /// Stores a record under its id, replacing one with the same id; null does nothing.
    void addItemInfo(std::unique_ptr<IslandItemInfo> info);
    const IslandItemInfo* getItemInfoById(int id) const;
    bool isCatalogueChecked() const { return checked_; }

    std::vector<int> getAllItemIds() const;
    std::string getNameById(int id) const;
    std::string getUntranslatedNameById(int id) const;
    std::string getDeadNameById(int id) const;
    std::string getDescriptionById(int id) const;
    int getCostById(int id) const;
    int getQuantityById(int id) const;
    std::vector<int> getElementsById(int id) const;
    std::vector<float> getElementValuesById(int id) const;
    /// The element of the largest value above 0 (the first among equals); -1 when none.
    int getElementById(int id) const;
    float getElementValueById(int id) const;
    int getGladionCountById(int id) const;
    IslandItemTransform getTransformById(int id) const;

    // Holdings.
    int getOwnedById(int id) const;
    int getSoftCountById(int id) const;
    void incrementSoftCountById(int id);
    void decrementSoftCountById(int id);
    void incrementItemById(int id);
    void decrementItemById(int id);
    int getItemsOwnedCount() const;

    // Bonuses and ratios.
    float getBonusByElement(int element) const;
    int getItemsTotalBonus() const;
    void calculateSomeBeef();
    void invalidate();
    float getFinalRatioByGladion(int hero);

    /// Grants one crop per full 20 s since the last grant, on owned copies without one.
    void generateCrops();

    /// The saved-state keys of the holdings.
    static std::string ownedKey(int id);
    static std::string softCountKey(int id);
    static const char* const LAST_CROP_TIME;

private:
    float valueFor(const IslandItemInfo& info, int element) const;
    void updateAttributes();

    std::map<int, std::unique_ptr<IslandItemInfo>> itemsById_;
    std::map<int, float> finalRatioByGladion_;
    float scaleById_[100] = {};
    float xById_[100] = {};
    float yById_[100] = {};
    bool checked_ = false;
};
