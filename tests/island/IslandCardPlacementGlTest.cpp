// The card of a tapped island item opens wholly in the part of the window the HUD leaves,
// whichever item is tapped: over it, under it near the top bar, slid in at the sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "battle/VyrHud.h"
#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteBatch.h"
#include "island/IslandEngine.h"
#include "tests/island/IslandTestSupport.h"

namespace {

engine::Rect cardWorldBox(engine::Node* node) {
    const engine::Point low = node->nodeToWorld(engine::Point());
    const engine::Point high = node->nodeToWorld(engine::Point(node->contentSize().width, node->contentSize().height));
    return engine::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
}

struct CardCase {
    const char* item;  // which item is tapped
    // The larger score picks the item, among those whose foot stands in the window.
    std::function<float(const engine::Point& world, float width)> score;
    // When above zero, close up, the camera then brings the item's foot this far under the top bar.
    float underTopBar = 0.0f;
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << c.item; }

class IslandCardPlacementGl : public IslandPageFixture, public ::testing::WithParamInterface<CardCase> {};

TEST_P(IslandCardPlacementGl, TheCardOpensInsideTheVisibleWindow) {
    engine::Director::shared().setDrawEvery(1000000);
    engine::Director::shared().runScene(IslandEngine::scene());
    steps(3);
    auto* page = running<IslandEngine>();
    ASSERT_NE(page, nullptr);
    steps(30);
    // The margins the battle's HUD records on the 720 x 1280 phone.
    VyrHud::TOP_MARGIN = 135.0f;
    VyrHud::BOTTOM_MARGIN = 440.0f;
    const engine::Size window = engine::Director::shared().winSize();
    const float top = window.height - VyrHud::TOP_MARGIN;
    engine::Node* picked = nullptr;
    float best = -1e9f;
    for (const auto& item : page->getItemBatch()->children()) {
        const engine::Point foot = item->parent()->nodeToWorld(item->position());
        if (foot.x < 0.0f || foot.x > window.width || foot.y < VyrHud::BOTTOM_MARGIN || foot.y > top) continue;
        const float score = GetParam().score(foot, window.width);
        if (score > best) {
            best = score;
            picked = item.get();
        }
    }
    ASSERT_NE(picked, nullptr) << "an item stands in the window";
    if (GetParam().underTopBar > 0.0f) {
        // Close up, as the player looks at the island once its tutorial is done.
        picked = bringHighestItemUnderTopBar(page, GetParam().underTopBar);
        ASSERT_NE(picked, nullptr);
        ASSERT_NEAR(picked->parent()->nodeToWorld(picked->position()).y, top - GetParam().underTopBar, 2.0f)
            << "the camera holds the item under the top bar";
    }
    page->doSelectNode(picked);
    steps(2);
    ASSERT_NE(page->getInfoBubble(), nullptr);
    ASSERT_TRUE(page->getInfoBubble()->isVisible());
    engine::Node* card = page->getInfoBubble()->getChildByName("bubble_bg");
    ASSERT_NE(card, nullptr);
    const engine::Rect box = cardWorldBox(card);
    EXPECT_LE(box.maxY(), top + 1.0f) << "under the HUD's top bar";
    EXPECT_GE(box.minY(), VyrHud::BOTTOM_MARGIN - 1.0f) << "over the HUD's lower panel";
    EXPECT_GE(box.minX(), -1.0f);
    EXPECT_LE(box.maxX(), window.width + 1.0f);
    // Slid in at a side, it still points at its item, as far as its rounded corners let it.
    engine::Node* tail = page->getInfoBubble()->getChildByName("bubble_tail");
    ASSERT_NE(tail, nullptr);
    const engine::Rect tip = cardWorldBox(tail);
    const float foot = picked->parent()->nodeToWorld(picked->position()).x;
    // The tail's half and the corner's 24 card points, in window points.
    const float room = (24.0f + tail->contentSize().width / 2.0f) * box.size.width / card->contentSize().width;
    EXPECT_NEAR(tip.midX(), std::clamp(foot, box.minX() + room, box.maxX() - room), 2.0f) << "the tail under or over the item";
    engine::Director::shared().setDrawEvery(1);
    steps(1);
    std::string shot = std::string("island-card-") + GetParam().item;
    std::replace(shot.begin(), shot.end(), ' ', '-');
    save(shot);
}

INSTANTIATE_TEST_SUITE_P(
    Items, IslandCardPlacementGl,
    ::testing::Values(CardCase{"highest", [](const engine::Point& p, float) { return p.y; }},
                      CardCase{"lowest", [](const engine::Point& p, float) { return -p.y; }},
                      CardCase{"leftmost", [](const engine::Point& p, float) { return -p.x; }},
                      CardCase{"rightmost", [](const engine::Point& p, float) { return p.x; }},
                      CardCase{"top right", [](const engine::Point& p, float) { return p.x + p.y; }},
                      CardCase{"under the top bar", [](const engine::Point& p, float) { return p.y; }, 30.0f}),
    [](const ::testing::TestParamInfo<CardCase>& c) {
        std::string name = c.param.item;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

}  // namespace
