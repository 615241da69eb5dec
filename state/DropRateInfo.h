#pragma once

/// One published drop rate: the shards a card draw gives and the chance of the prize in percent.
/// -1 and -1 mean that the key is not published.
struct DropRateInfo {
    float shardsPerDraw = -1.0f;
    float chance = -1.0f;
};
