#pragma once

/// Where the info bubble places and how it scales an item's picture.
struct IslandItemTransform {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};
