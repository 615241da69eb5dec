/*
 * Moves nodes within the tree and makes copies of them. Reordering rests on moveNode: later
 * siblings are parked under a temporary node and added back in their old order, which puts the
 * moved node where it is wanted. Copying goes through duplicateDisplayObject, which picks the
 * function for the node's type, and duplicateButton uses it in turn for its images. Copies have no
 * parent, so the caller has to add them to the tree.
 */
#include "scenes/kit/KDisplayObjectUtil.h"

#include <algorithm>
#include <vector>

#include "engine/base/String.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "scenes/kit/TextLabel.h"

namespace {
// The node counts as lying within itself, so the callers also reject a node as its own parent and
// cannot create a cycle.
bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (const engine::Node* n = node; n; n = n->parent()) {
        if (n == ancestor) return true;
    }
    return false;
}

// Leaves out z order, tag and visibility, so copies have the defaults for these.
void copyPlacement(const engine::Node* from, engine::Node* to) {
    to->setPosition(from->position());
    to->setScaleX(from->scaleX());
    to->setScaleY(from->scaleY());
    to->setAnchorPoint(from->anchorPoint());
    to->setRotation(from->rotation());
}
}  // namespace

void KDisplayObjectUtil::copyName(engine::Node* from, engine::Node* to) {
    // The copy gets a text object of its own instead of sharing the source's. A user object of
    // another type is not carried over.
    if (auto* name = dynamic_cast<engine::String*>(from->userObject())) {
        to->setUserObject(engine::String::create(name->c_str()));
    }
    to->setName(from->name());
}

void KDisplayObjectUtil::moveNode(engine::Node* node, engine::Node* parent) {
    if (!node || !parent || isWithin(parent, node)) return;
    // The old parent may hold the last reference, so without this the node could be destroyed
    // between removal and adding.
    engine::RefPtr<engine::Node> held(node);
    node->removeFromParentAndCleanup(false);
    parent->addChild(node, node->zOrder(), node->tag());
}

void KDisplayObjectUtil::moveNodeToBottom(engine::Node* node, engine::Node* parent) {
    if (!node || !parent || isWithin(parent, node)) return;
    engine::RefPtr<engine::Node> holder(engine::Node::create());
    // A separate list, because moving a child changes the parent's children while they are being
    // walked. With children a, b, n and n to move, this holds a and b, and the parent ends up with
    // n, a, b.
    std::vector<engine::RefPtr<engine::Node>> others;
    for (const auto& child : parent->children()) {
        if (child.get() != node) others.push_back(child);
    }
    for (const auto& child : others) moveNode(child.get(), holder.get());
    moveNode(node, parent);
    for (const auto& child : others) moveNode(child.get(), parent);
}

void KDisplayObjectUtil::insertAtDepth(engine::Node* node, engine::Node* reference) { followIt(reference, node); }

void KDisplayObjectUtil::followIt(engine::Node* reference, engine::Node* node) {
    if (!reference || !node || node == reference) return;
    engine::Node* parent = reference->parent();
    // Checked before any sibling is parked, since moveNode would refuse the node only after the
    // others had been taken out.
    if (!parent || isWithin(parent, node)) return;
    engine::RefPtr<engine::Node> holder(engine::Node::create());
    std::vector<engine::RefPtr<engine::Node>> after;
    const auto& children = parent->children();
    auto at = std::find_if(children.begin(), children.end(),
                           [reference](const engine::RefPtr<engine::Node>& c) { return c.get() == reference; });
    // The reference is a child of its own parent, so the search finds it and stepping past it is
    // valid.
    for (++at; at != children.end(); ++at) {
        // The node itself must stay out of the list, or it would be put back at its old place.
        // Example: for a, r, b, n, c with reference r the list is b, c and the result a, r, n, b,
        // c.
        if (at->get() != node) after.push_back(*at);
    }
    for (const auto& child : after) moveNode(child.get(), holder.get());
    moveNode(node, parent);
    for (const auto& child : after) moveNode(child.get(), parent);
}

TextLabel* KDisplayObjectUtil::duplicateText(TextLabel* label) {
    if (!label) return nullptr;
    // Only the width is taken from the source; the height is passed as 0 so that the current
    // text's height is not fixed in the copy.
    TextLabel* copy = TextLabel::create(label->string(), label->fontName(), label->fontSize(),
                                        engine::Size(label->contentSize().width, 0), label->horizontalAlignment(),
                                        label->verticalAlignment(), true);
    if (!copy) return nullptr;
    copyPlacement(label, copy);
    copy->setColor(label->color());
    copy->outlineType = label->outlineType;
    copy->outlineSize = label->outlineSize;
    copy->outlineAngle = label->outlineAngle;
    copy->outlineColor = label->outlineColor;
    // Set again after the outline fields, which are written directly without a setter; keep it
    // last so that any layout it does uses the final values.
    copy->setString(label->string());
    copyName(label, copy);
    return copy;
}

TextLabel* KDisplayObjectUtil::createShadowCopy(TextLabel* label) {
    TextLabel* copy = duplicateText(label);
    if (!copy) return nullptr;
    // A label at (10, 20) gets its shadow at (12, 18). The shadow also carries the label's name,
    // so a search by name may meet either of them.
    copy->setPosition(engine::Point(label->positionX() + 2, label->positionY() - 2));
    copy->setColor(engine::Color3B(0, 0, 0));
    return copy;
}

// Colour and children are not copied. A sprite that shows only part of its texture gets a copy
// showing all of it.
engine::Sprite* KDisplayObjectUtil::duplicateSprite(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    engine::Sprite* copy = engine::Sprite::create(sprite->texture());
    if (!copy) return nullptr;
    copyPlacement(sprite, copy);
    copy->setOpacity(sprite->opacity());
    copyName(sprite, copy);
    return copy;
}

engine::ImageButton* KDisplayObjectUtil::duplicateButton(engine::ImageButton* button) {
    if (!button) return nullptr;
    engine::ImageButton* copy =
        engine::ImageButton::create(duplicateDisplayObject(button->normalImage()),
                                    duplicateDisplayObject(button->selectedImage()),
                                    duplicateDisplayObject(button->disabledImage()), nullptr);
    if (!copy) return nullptr;
    copyPlacement(button, copy);
    copyName(button, copy);
    return copy;
}

// The order goes from special to general: a type derived from sprite would also pass the last test
// and then lose its text or button images.
engine::Node* KDisplayObjectUtil::duplicateDisplayObject(engine::Node* node) {
    if (auto* label = dynamic_cast<TextLabel*>(node)) return duplicateText(label);
    if (auto* button = dynamic_cast<engine::ImageButton*>(node)) return duplicateButton(button);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) return duplicateSprite(sprite);
    return nullptr;
}

engine::Sprite* KDisplayObjectUtil::swapSpriteFrame(engine::Sprite* sprite, const std::string& imageName) {
    if (!sprite) return nullptr;
    // The temporary sprite only serves to obtain the frame. The return value does not tell whether
    // the file could be used.
    if (engine::Sprite* image = engine::Sprite::create(imageName)) sprite->setFrame(image->currentFrame());
    return sprite;
}

void KDisplayObjectUtil::setupButtonDisabledImage(engine::ImageButton* button) {
    if (!button) return;
    // A normal image that is null or not a sprite ends here as null, and the present disabled
    // image stays.
    engine::Sprite* copy = duplicateSprite(dynamic_cast<engine::Sprite*>(button->normalImage()));
    if (!copy) return;
    button->setDisabledImage(copy);
    // After installing: the button hands its own colour to a new image.
    copy->setColor(engine::Color3B(155, 155, 155));
}

engine::Menu* KDisplayObjectUtil::createMenuForButton(engine::ImageButton* button) {
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return nullptr;
    menu->setAnchorPoint(engine::Point(0, 0));
    menu->setPosition(engine::Point(0, 0));
    // A null button still gives a menu, just an empty one.
    if (button) menu->addChild(button);
    return menu;
}
