#pragma once

#include <string>
#include <vector>

/// One island item of the catalogue: what it is called, which elements it strengthens and by how
/// much, how many copies the map places and what one copy costs in prestige points.
/// Made by the island manager while it reads "island_items.csv" and owned by it.
struct IslandItemInfo {
    int id = 0;
    /// The "+" row's first cell without the "+"; forms the text key of the name.
    std::string key;
    std::string name;
    /// Shown while the player owns no copy; never localised.
    std::string deadName;
    std::string description;
    /// Elements 1..5 with a bonus, in the order the rows list them; `values` runs beside them.
    std::vector<int> elements;
    std::vector<float> values;
    /// Copies on the map; owned copies above it add no bonus.
    int quantityForReference = 0;
    int cost = 0;

    /// Applies one row of the file; rows with an empty key or a single cell change nothing.
    void add(const std::vector<std::string>& cells);
    /// Whether the finished record is well formed; only a development build acts on a bad one.
    bool verify() const;
};
