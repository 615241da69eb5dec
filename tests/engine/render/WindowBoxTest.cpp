#include <gtest/gtest.h>

#include "engine/render/WindowBox.h"

namespace {

using engine::WindowBox;

TEST(WindowBox, LeavingOutACoveredPartKeepsTheRestWhenItIsOneBox) {
    struct Case {
        const char* name;
        int other[4];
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
        EXPECT_EQ(WindowBox::leaveOut(box, c.other), c.left);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << i;
    }
}

}  // namespace
