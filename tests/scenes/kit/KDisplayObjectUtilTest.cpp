/*
 * Checks the helpers that move, reorder and copy display objects. Names are kept as string user
 * objects, which lets the tests compare the order of children and recognise copies by readable
 * text. The first fixture works on bare nodes without drawing and covers moving, ordering and
 * refused input. The second uses the GL scene fixture, because labels, sprites and buttons need
 * textures, and compares copies with their sources property by property.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/TextLabel.h"
#include "tests/engine/render/GlSceneFixture.h"

namespace {

using engine::Node;
using engine::RefPtr;

// Gives an empty string for a null node, for one without a user object and for one whose user
// object is not a string, so it can be called on a copy without checks.
std::string nameOf(const Node* node) {
    auto* text = node ? dynamic_cast<engine::String*>(node->userObject()) : nullptr;
    return text ? text->c_str() : "";
}

Node* named(const char* name) {
    Node* node = Node::create();
    node->setUserObject(engine::String::create(name));
    return node;
}

// Reads the children in their stored order, which follows the z-order only after
// sortAllChildren(). The ordering tests sort the parent first for that reason.
std::vector<std::string> order(const Node* parent) {
    std::vector<std::string> names;
    for (const auto& child : parent->children()) names.push_back(nameOf(child.get()));
    return names;
}

class KDisplayObjectUtilTest : public ::testing::Test {
protected:
    // The three siblings share the default z-order, while the node to be moved starts under
    // another parent with z-order 4 and tag 77, values that a careless move would lose.
    void SetUp() override {
        parent_ = Node::create();
        for (const char* name : {"k1", "k2", "k3"}) parent_->addChild(named(name));
        node_ = named("n");
        elsewhere_ = Node::create();
        elsewhere_->addChild(node_.get(), 4, 77);
    }
    Node* child(int i) { return parent_->children()[static_cast<std::size_t>(i)].get(); }
    // These references keep the nodes alive without a parent, as happens to node_ between leaving
    // one parent and joining the next.
    RefPtr<Node> parent_, node_, elsewhere_;
};

TEST_F(KDisplayObjectUtilTest, MovingKeepsZOrderTagAndPosition) {
    node_->setPosition(engine::Point(12, 34));
    KDisplayObjectUtil::moveNode(node_.get(), parent_.get());
    EXPECT_EQ(node_->parent(), parent_.get());
    EXPECT_EQ(node_->zOrder(), 4);
    EXPECT_EQ(node_->tag(), 77);
    EXPECT_FLOAT_EQ(node_->positionX(), 12.0f);
    EXPECT_EQ(elsewhere_->childCount(), 0u);
    // With either argument null, nothing moves: the node still has the parent it got from the
    // first call.
    KDisplayObjectUtil::moveNode(nullptr, parent_.get());
    KDisplayObjectUtil::moveNode(node_.get(), nullptr);
    EXPECT_EQ(node_->parent(), parent_.get());
}

// The target here is the node itself or its own child. Either move would make a cycle in the tree
// and cut the node off from its parent, so both are refused and the old parent stays.
TEST_F(KDisplayObjectUtilTest, ANodeIsNeverMovedIntoItself) {
    Node* inner = Node::create();
    node_->addChild(inner);
    KDisplayObjectUtil::moveNode(node_.get(), inner);
    KDisplayObjectUtil::moveNode(node_.get(), node_.get());
    EXPECT_EQ(node_->parent(), elsewhere_.get());
}

TEST_F(KDisplayObjectUtilTest, MovingToTheBottomPutsTheNodeFirst) {
    // Lowers the node from z-order 4 to the level of its new siblings, so that its place among
    // equals decides the result and not a higher z-order.
    node_->setZOrder(0);
    elsewhere_->sortAllChildren();
    KDisplayObjectUtil::moveNodeToBottom(node_.get(), parent_.get());
    parent_->sortAllChildren();
    EXPECT_EQ(order(parent_.get()), (std::vector<std::string>{"n", "k1", "k2", "k3"}));
}

TEST_F(KDisplayObjectUtilTest, InsertingAtDepthPlacesTheNodeRightAfterTheReference) {
    node_->setZOrder(0);
    // The reference is k2 at index 1, and the node lands between it and k3.
    KDisplayObjectUtil::insertAtDepth(node_.get(), child(1));
    parent_->sortAllChildren();
    EXPECT_EQ(order(parent_.get()), (std::vector<std::string>{"k1", "k2", "n", "k3"}));
    // Following the last child appends; a node already in the parent moves.
    KDisplayObjectUtil::followIt(child(3), child(0));
    parent_->sortAllChildren();
    EXPECT_EQ(order(parent_.get()), (std::vector<std::string>{"k2", "n", "k3", "k1"}));
    RefPtr<Node> orphan(named("o"));
    // A reference without a parent offers no place to insert, so the node stays where it is. The
    // same holds for a null reference.
    KDisplayObjectUtil::followIt(orphan.get(), node_.get());
    KDisplayObjectUtil::followIt(nullptr, node_.get());
    EXPECT_EQ(node_->parent(), parent_.get());
}

// Having a name is not enough: a node that is neither text, sprite nor button has no copy, and the
// general helper answers null. Callers must check the result.
TEST_F(KDisplayObjectUtilTest, APlainNodeDoesNotDuplicate) {
    EXPECT_EQ(KDisplayObjectUtil::duplicateDisplayObject(node_.get()), nullptr);
    EXPECT_EQ(KDisplayObjectUtil::duplicateDisplayObject(nullptr), nullptr);
    EXPECT_EQ(KDisplayObjectUtil::duplicateText(nullptr), nullptr);
    EXPECT_EQ(KDisplayObjectUtil::duplicateSprite(nullptr), nullptr);
    EXPECT_EQ(KDisplayObjectUtil::duplicateButton(nullptr), nullptr);
    EXPECT_EQ(KDisplayObjectUtil::swapSpriteFrame(nullptr, "x.png"), nullptr);
}

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class KDisplayObjectUtilGl : public gltest::SceneFixture {
protected:
    void TearDown() override {
        engine::TextureCache::shared().removeAll();
        gltest::SceneFixture::TearDown();
    }
    // Stores the name twice, as the file name and as the user object, so a copied image can be
    // traced to its source. Returns null if the sprite cannot be made.
    engine::Sprite* sprite(const char* name, int w, int h) {
        engine::Sprite* made = engine::Sprite::create(folder_.write(std::string(name) + ".png", gltest::solidPNG(w, h, 200, 100, 50, 255)));
        if (made) made->setUserObject(engine::String::create(name));
        return made;
    }
    gltest::TempFolder folder_;
};

TEST_F(KDisplayObjectUtilGl, ATextCopyKeepsLookPlacementAndName) {
    TextLabel* label = TextLabel::create("Hello", kSans, 30, engine::Size(200, 0), engine::TextAlignH::Left);
    ASSERT_NE(label, nullptr);
    label->setPosition(engine::Point(40, 50));
    label->setRotation(15);
    label->setScaleX(2);
    label->setColor(engine::Color3B(1, 2, 3));
    label->outlineType = TextLabel::OUTLINE_RING;
    label->outlineSize = 1.5f;
    label->outlineColor = engine::Color4B(9, 8, 7, 6);
    label->setUserObject(engine::String::create("title_txt"));
    // The copy takes its width from the label's content size, and it is marked to defer its
    // texture. The properties are set to unusual, distinct values so that a forgotten one shows up
    // as a default.
    TextLabel* copy = KDisplayObjectUtil::duplicateText(label);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->string(), "Hello");
    EXPECT_EQ(copy->fontName(), kSans);
    EXPECT_FLOAT_EQ(copy->fontSize(), 30.0f);
    EXPECT_FLOAT_EQ(copy->dimensions().width, label->contentSize().width);
    EXPECT_EQ(copy->horizontalAlignment(), engine::TextAlignH::Left);
    EXPECT_TRUE(copy->deferTexture);
    EXPECT_FLOAT_EQ(copy->positionX(), 40.0f);
    EXPECT_FLOAT_EQ(copy->rotation(), 15.0f);
    EXPECT_FLOAT_EQ(copy->scaleX(), 2.0f);
    EXPECT_EQ(copy->color().b, 3);
    EXPECT_EQ(copy->outlineType, TextLabel::OUTLINE_RING);
    EXPECT_FLOAT_EQ(copy->outlineSize, 1.5f);
    EXPECT_EQ(copy->outlineColor.a, 6);
    EXPECT_EQ(nameOf(copy), "title_txt");
    // The name has equal text but is a separate string object, so replacing or changing it on one
    // label does not affect the other.
    EXPECT_NE(copy->userObject(), label->userObject());

    // The shadow is a copy moved 2 right and 2 down and coloured black: (40, 50) becomes (42, 48).
    TextLabel* shadow = KDisplayObjectUtil::createShadowCopy(label);
    ASSERT_NE(shadow, nullptr);
    EXPECT_FLOAT_EQ(shadow->positionX(), 42.0f);
    EXPECT_FLOAT_EQ(shadow->positionY(), 48.0f);
    EXPECT_EQ(shadow->color().r, 0);
    EXPECT_EQ(KDisplayObjectUtil::duplicateDisplayObject(label)->name(), label->name());
    // The general helper chooses by the object's real type, so a label comes back as a TextLabel.
    EXPECT_NE(dynamic_cast<TextLabel*>(KDisplayObjectUtil::duplicateDisplayObject(label)), nullptr);
}

// The same texture pointer means that a copy costs no second upload. Placement, scale, anchor and
// opacity belong to each sprite and are copied over.
TEST_F(KDisplayObjectUtilGl, ASpriteCopySharesTheTexture) {
    engine::Sprite* source = sprite("icon", 20, 10);
    ASSERT_NE(source, nullptr);
    source->setPosition(engine::Point(5, 6));
    source->setScaleY(3);
    source->setAnchorPoint(engine::Point(0, 1));
    source->setOpacity(70);
    engine::Sprite* copy = KDisplayObjectUtil::duplicateSprite(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->texture(), source->texture());
    EXPECT_FLOAT_EQ(copy->positionY(), 6.0f);
    EXPECT_FLOAT_EQ(copy->scaleY(), 3.0f);
    EXPECT_FLOAT_EQ(copy->anchorPoint().y, 1.0f);
    EXPECT_EQ(copy->opacity(), 70);
    EXPECT_EQ(nameOf(copy), "icon");
}

TEST_F(KDisplayObjectUtilGl, ADuplicatedButtonKeepsItsNameButFiresNothing) {
    int presses = 0;
    engine::ImageButton* button = engine::ImageButton::create(sprite("normal", 30, 30), sprite("pressed", 30, 30), nullptr,
                                                              [&](engine::MenuItem*) { ++presses; });
    ASSERT_NE(button, nullptr);
    button->setUserObject(engine::String::create("play_btn"));
    button->setPosition(engine::Point(100, 200));
    engine::ImageButton* copy = KDisplayObjectUtil::duplicateButton(button);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(nameOf(copy), "play_btn");
    EXPECT_FLOAT_EQ(copy->positionX(), 100.0f);
    EXPECT_EQ(nameOf(copy->normalImage()), "normal");
    EXPECT_EQ(nameOf(copy->selectedImage()), "pressed");
    // The copy has its own images but not the callback, so activating it leaves the counter at 0.
    // Activating the source afterwards raises it to 1, which proves that the callback works and
    // was not moved away from the source.
    copy->activate();
    EXPECT_EQ(presses, 0);
    button->activate();
    EXPECT_EQ(presses, 1);
}

// The disabled image must be a sprite of its own. Tinting the normal image itself to 155 would
// grey the button in its enabled state as well.
TEST_F(KDisplayObjectUtilGl, TheDisabledImageIsAGreyedCopyOfTheNormalOne) {
    engine::ImageButton* button = engine::ImageButton::create(sprite("base", 30, 30), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    KDisplayObjectUtil::setupButtonDisabledImage(button);
    auto* disabled = dynamic_cast<engine::Sprite*>(button->disabledImage());
    ASSERT_NE(disabled, nullptr);
    EXPECT_NE(disabled, button->normalImage());
    EXPECT_EQ(disabled->color().r, 155);
    EXPECT_EQ(disabled->color().b, 155);
    EXPECT_EQ(nameOf(disabled), "base");
}

TEST_F(KDisplayObjectUtilGl, SwappingAFrameShowsTheNewImage) {
    engine::Sprite* target = sprite("old", 10, 10);
    // Called for the file it writes; the returned sprite is not used.
    sprite("new", 24, 12);
    EXPECT_EQ(KDisplayObjectUtil::swapSpriteFrame(target, folder_.path() + "/new.png"), target);
    EXPECT_FLOAT_EQ(target->contentSize().width, 24.0f);
    // A missing file leaves the old picture and its width of 24 in place. The target is returned
    // in this case too, so the return value does not tell whether the swap worked.
    EXPECT_EQ(KDisplayObjectUtil::swapSpriteFrame(target, folder_.path() + "/absent.png"), target);
    EXPECT_FLOAT_EQ(target->contentSize().width, 24.0f);
}

// With position and anchor at zero, the menu adds no offset, and the button's own position keeps
// its meaning. A null button still gives a menu, which is empty.
TEST_F(KDisplayObjectUtilGl, AMenuForAButtonSitsAtTheOrigin) {
    engine::ImageButton* button = engine::ImageButton::create(sprite("b", 8, 8), nullptr, nullptr);
    engine::Menu* menu = KDisplayObjectUtil::createMenuForButton(button);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(button->parent(), menu);
    EXPECT_FLOAT_EQ(menu->positionX(), 0.0f);
    EXPECT_FLOAT_EQ(menu->anchorPoint().x, 0.0f);
    engine::Menu* empty = KDisplayObjectUtil::createMenuForButton(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->childCount(), 0u);
}

}  // namespace
