/*
 * Checks integer box arithmetic without any GL. Boxes are given as x, y, width and height; one
 * function trims a covered part off a box in place, and the other lists the pieces left around a
 * hole.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/WindowBox.h"

namespace {

using engine::WindowBox;

TEST(WindowBox, LeavingOutACoveredPartKeepsTheRestWhenItIsOneBox) {
    struct Case {
        const char* name;
        int other[4];
        // False means nothing is left; the box then keeps its corner but has zero width and
        // height.
        bool left;
        int box[4];
    };
    // The box is x 10..50, y 100..200.
    const Case cases[] = {
        {"a band over the bottom", {0, 80, 100, 50}, true, {10, 130, 40, 70}},
        {"a band over the top", {0, 150, 60, 100}, true, {10, 100, 40, 50}},
        {"a band up the left side", {5, 90, 15, 120}, true, {20, 100, 30, 100}},
        {"a band up the right side", {45, 100, 30, 100}, true, {10, 100, 35, 100}},
        {"a band through the middle would leave two boxes", {0, 140, 60, 20}, true, {10, 100, 40, 100}},
        {"a band short of the box's width", {11, 80, 100, 50}, true, {10, 100, 40, 100}},
        {"a box beside it", {60, 100, 20, 100}, true, {10, 100, 40, 100}},
        {"a box only touching its edge", {0, 200, 60, 20}, true, {10, 100, 40, 100}},
        {"an empty box", {0, 0, 0, 0}, true, {10, 100, 40, 100}},
        {"all of it", {10, 100, 40, 100}, false, {10, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int box[4] = {10, 100, 40, 100};
        // The bottom band covers y 80..130 across the full width, so y 130..200 remains, 70 high.
        // The band starting at x 11 misses column 10, so the rest is not one box and nothing is
        // trimmed.
        EXPECT_EQ(WindowBox::leaveOut(box, c.other), c.left);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << i;
    }
}

TEST(WindowBox, WhatLiesAroundAHoleIsDisjointBoxesCoveringTheRest) {
    struct Case {
        const char* name;
        int hole[4];
        std::vector<std::array<int, 4>> around;
    };
    // The box is x 10..50, y 100..200.
    const Case cases[] = {
        {"a hole inside", {20, 120, 10, 30}, {{10, 100, 40, 20}, {10, 150, 40, 50}, {10, 120, 10, 30}, {30, 120, 20, 30}}},
        {"a band across the middle", {0, 140, 60, 20}, {{10, 100, 40, 40}, {10, 160, 40, 40}}},
        {"over the bottom left corner", {0, 0, 20, 120}, {{10, 120, 40, 80}, {20, 100, 30, 20}}},
        {"beside it", {60, 100, 20, 100}, {{10, 100, 40, 100}}},
        {"all of it", {0, 0, 100, 300}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int box[4] = {10, 100, 40, 100};
        std::vector<std::array<int, 4>> out;
        WindowBox::around(box, c.hole, out);
        // Comparing whole lists fixes the order too: below, above, left, right, with empty pieces
        // left out. For the hole inside, the areas 800 + 2000 + 300 + 600 make 3700, the box's
        // 4000 less the hole's 300.
        EXPECT_EQ(out, c.around);
    }
}

}  // namespace
