/*
 * Checks how comma-separated pieces become keyframes, and how a frame is then put onto a node.
 * Pieces must be added in frame order, because a field that is missing or "n" takes its value from
 * the piece before. Frames count from 1, and several frames may point to one keyframe. Applying a
 * frame combines its values with the item's own scales and offset, and control flags decide which
 * properties are touched.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "scenes/timeline/ItemInfo.h"

namespace {

engine::RefPtr<ItemInfo> itemWith(const std::vector<std::string>& pieces) {
    engine::RefPtr<ItemInfo> item(ItemInfo::create());
    for (const auto& piece : pieces) item->addFrameWithString(piece);
    return item;
}

// The pieces to add in order, and the values expected in the last frame once they have all been
// read.
struct PieceCase {
    std::vector<std::string> pieces;
    float x, y, scaleX, scaleY, rotation, opacity;
    int red, depth;
};

class ItemInfoPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(ItemInfoPieces, ValuesCarryFromPieceToPiece) {
    const PieceCase& c = GetParam();
    auto item = itemWith(c.pieces);
    const FrameInfo* last = item->getFrameInfoByFrameId(item->getFramesCount());
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->x, c.x);
    EXPECT_FLOAT_EQ(last->y, c.y);
    EXPECT_FLOAT_EQ(last->scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(last->scaleY, c.scaleY);
    EXPECT_FLOAT_EQ(last->rotation, c.rotation);
    EXPECT_FLOAT_EQ(last->opacity, c.opacity);
    EXPECT_EQ(last->red, c.red);
    EXPECT_EQ(last->depth, c.depth);
}

// The fields run x, y, scaleX, scaleY, rotation, opacity, red, green, blue, depth, and further
// ones are ignored. With no earlier piece, missing fields fall back to scale 1, red 255 and
// opacity 0, so "5,5" alone is invisible. An empty field is dropped rather than counted: "1,,2"
// gives y = 2. Red 300 wraps to 300 - 256 = 44, while -5 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemInfoPieces,
    ::testing::Values(PieceCase{{"0,0,2,2,0,0", "10,20,n,n,45,255"}, 10, 20, 2, 2, 45, 255, 255, 0},
                      PieceCase{{"5,5"}, 5, 5, 1, 1, 0, 0, 255, 0},
                      PieceCase{{"1,,2"}, 1, 2, 1, 1, 0, 0, 255, 0},
                      PieceCase{{"n"}, 0, 0, 1, 1, 0, 0, 255, 0},
                      PieceCase{{"1,2,3,4,5,6,7,8,9,10,11,12"}, 1, 2, 3, 4, 5, 6, 7, 10},
                      PieceCase{{"0,0,1,1,0,255,300"}, 0, 0, 1, 1, 0, 255, 44, 0},
                      PieceCase{{"0,0,1,1,0,255,-5,n,n,7", "n,n,n,n,n,n,n,n,n,n"}, 0, 0, 1, 1, 0, 255, 0, 7}));

TEST(ItemInfo, RepeatedPiecesShareTheirKeyframe) {
    auto item = itemWith({"1,1,1,1,0,255", "n", "n", "2,2"});
    EXPECT_EQ(item->getFramesCount(), 4);
    // The two "n" pieces change nothing and reuse the first keyframe, so only "2,2" adds another.
    EXPECT_EQ(item->getKeyframesCount(), 2);
    EXPECT_EQ(item->getFrameInfoByFrameId(3), item->getFrameInfoByFrameId(1));
}

TEST(ItemInfo, FramesOutsideTheTimelineGiveTheLastKeyframe) {
    auto item = itemWith({"1,0,1,1,0,255", "2,0", "3,0"});
    // Ids past either end give the last keyframe, not the nearest: 0 answers x = 3 rather than 1.
    // An item without frames gives null, which callers must check for.
    EXPECT_FLOAT_EQ(item->getFrameInfoByFrameId(10)->x, 3);
    EXPECT_FLOAT_EQ(item->getFrameInfoByFrameId(0)->x, 3);
    EXPECT_FLOAT_EQ(item->getFrameInfoByFrameId(-4)->x, 3);
    EXPECT_FLOAT_EQ(item->getFrameInfoByFrameId(2)->x, 2);
    engine::RefPtr<ItemInfo> empty(ItemInfo::create());
    EXPECT_EQ(empty->getFrameInfoByFrameId(1), nullptr);
}

TEST(ItemInfo, VisibilityInARange) {
    auto item = itemWith({"0,0,1,1,0,0", "n", "0,0,1,1,0,255", "0,0,1,1,0,0"});
    // Both ends of the range count, so 2 to 3 includes the visible frame 3. A reversed range is
    // empty, even though it names that frame.
    EXPECT_FALSE(item->isVisibleInRange(1, 2));
    EXPECT_TRUE(item->isVisibleInRange(2, 3));
    EXPECT_FALSE(item->isVisibleInRange(3, 2));
}

TEST(ItemInfo, RepeatedTextsAreDropped) {
    engine::RefPtr<ItemInfo> item(ItemInfo::create());
    item->textsByFrame = {{1, "A"}, {30, "A"}, {60, "B"}};
    item->optimiseStrings();
    EXPECT_EQ(item->textsByFrame, (std::map<int, std::string>{{1, "A"}, {60, "B"}}));
    // Both "!" entries go, including the first, whereas "A" kept its first entry.
    item->textsByFrame = {{1, "!"}, {5, "!"}, {9, "C"}};
    item->optimiseStrings();
    EXPECT_EQ(item->textsByFrame, (std::map<int, std::string>{{9, "C"}}));
}

TEST(ItemInfo, ApplyingAFrameSetsTheObjectsTransformOpacityAndTint) {
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
    auto item = itemWith({"10,20,2,3,45,128,10,20,30,7", "0,0,1,1,0,0"});
    item->setObject(sprite.get());
    // baseScale multiplies both axes and extraScaleX only x: 2 * 2 * 0.5 = 2 and 3 * 2 = 6. The
    // offset is added unscaled: 10 + 5 = 15.
    item->baseScale = 2;
    item->extraScaleX = 0.5f;
    item->offsetX = 5;
    item->applyFrame(1);
    EXPECT_EQ(sprite->position(), engine::Point(15, 20));
    EXPECT_FLOAT_EQ(sprite->scaleX(), 2);
    EXPECT_FLOAT_EQ(sprite->scaleY(), 6);
    EXPECT_FLOAT_EQ(sprite->rotation(), 45);
    EXPECT_EQ(sprite->opacity(), 128);
    EXPECT_EQ(sprite->color(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->timelineDepth(), 7);
    EXPECT_TRUE(sprite->isVisible());
    item->applyFrame(2);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(item->lastAppliedFrame, 2);
}

TEST(ItemInfo, SwitchedOffControlsLeaveTheirProperties) {
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::create());
    auto item = itemWith({"10,20,2,2,45,0"});
    item->setObject(sprite.get());
    item->positionControl = false;
    item->opacityControl = false;
    // The piece's opacity of 0 would hide the sprite, but with that control off it stays visible;
    // scale is still applied.
    item->applyFrame(1);
    EXPECT_EQ(sprite->position(), engine::Point());
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->scaleX(), 2);
    item->timelineControl = false;
    item->applyFrame(1);
    EXPECT_EQ(item->lastAppliedFrame, 1);
}

TEST(ItemInfo, PositionsSnapToWholePixelsOfTheAncestorsScale) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    parent->setScale(2);
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    // Rounding happens in scaled units: 10.3 * 2 = 20.6 becomes 21, and 21 / 2 = 10.5. With scale
    // 0 there is nothing to divide back by, so the position is left alone.
    child->setPosition(10.3f, 4.8f);
    ItemInfo::fixPositionForNode(child);
    EXPECT_FLOAT_EQ(child->position().x, 10.5f);
    EXPECT_FLOAT_EQ(child->position().y, 5.0f);
    parent->setScale(0);
    child->setPosition(1.3f, 1.3f);
    ItemInfo::fixPositionForNode(child);
    EXPECT_FLOAT_EQ(child->position().x, 1.3f);
}

}  // namespace
