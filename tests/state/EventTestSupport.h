/*
 * Builds event files for tests, complete with a matching integrity mark. A test changes fields and
 * calls json, which writes them out and computes the mark from the same values.
 */
#pragma once

#include <string>
#include <vector>

#include "foundation/StringUtil.h"
#include "state/VyrEventManager.h"

/// One event description with the fields the mark covers.
struct EventDescription {
    int eventId = 1;
    int version = 3;
    long start = 0;
    long end = 0;
    bool cheat = false;
    std::vector<int> milestones = {100, 250, 500, 1000, 2500};
    std::vector<std::string> rewards = {"planetoids:1B", "diamonds:10", "crate:wooden", "planetoids:2T", "crate:elite"};
    std::string finalReward = "crate:elite,prestige:7,diamonds:15";
    int gameVersion = 1;

    // The game version is not part of the marked text, so changing it leaves the mark as it was.
    std::string mark() const {
        return VyrEventManager::markOf(
            VyrEventManager::integrityText(eventId, version, start, end, cheat, milestones, rewards, finalReward));
    }
    /// The file as the event server hands it out, "_version" first; `synopsis` replaces the mark.
    std::string json(const std::string& synopsis = std::string()) const {
        // Strings go in without escaping, so rewards must not contain quotes or backslashes.
        std::string text = StringUtil::formatString("{\"_version\":%d,\"eventId\":%d,\"start\":%ld,\"end\":%ld,\"cheat\":%s,", version,
                                                    eventId, start, end, cheat ? "true" : "false");
        text += "\"milestones\":[";
        // The comma goes before each item but the first, so an empty list gives a valid "[]".
        for (std::size_t i = 0; i < milestones.size(); ++i) text += (i ? "," : "") + std::to_string(milestones[i]);
        text += "],\"rewards\":[";
        for (std::size_t i = 0; i < rewards.size(); ++i) text += std::string(i ? "," : "") + "\"" + rewards[i] + "\"";
        text += "],\"finalReward\":\"" + finalReward + "\",\"gameVersion\":" + std::to_string(gameVersion) +
                ",\"synopsis\":\"" + (synopsis.empty() ? mark() : synopsis) + "\"}";
        return text;
    }
};
