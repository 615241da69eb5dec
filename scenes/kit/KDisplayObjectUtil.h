#pragma once

#include <string>

namespace engine {
class ImageButton;
class Menu;
class Node;
class Sprite;
}  // namespace engine
class TextLabel;

/// Operations on display objects used by the pages: moving a node to another parent or depth,
/// duplicating labels, sprites and image buttons with their layout names, a label's shadow
/// copy, swapping a sprite's image, a greyed disabled image and a menu holding one button.
///
/// A node's layout name is the text held as its user object; every copy carries a copy of it.
/// Every operation accepts null and then does nothing or answers null.
class KDisplayObjectUtil {
public:
    /// Re-parents the node without cleanup (its actions and timers survive), keeping its z
    /// order, tag and position values. Nothing when the new parent is the node or lies inside it.
    static void moveNode(engine::Node* node, engine::Node* parent);
    /// Makes the node the parent's first child.
    static void moveNodeToBottom(engine::Node* node, engine::Node* parent);
    /// `followIt(reference, node)`.
    static void insertAtDepth(engine::Node* node, engine::Node* reference);
    /// Moves the node into the reference's parent directly after the reference, so it draws
    /// just above it. Nothing when the reference has no parent.
    static void followIt(engine::Node* reference, engine::Node* node);

    /// A deferred copy (font, size, wrapping width, alignments, placement, colour, outline,
    /// text and name), released at the end of the frame.
    static TextLabel* duplicateText(TextLabel* label);
    /// The copy moved 2 right and 2 down, in black.
    static TextLabel* createShadowCopy(TextLabel* label);
    /// A sprite of the source's whole texture with its placement, opacity and name.
    static engine::Sprite* duplicateSprite(engine::Sprite* sprite);
    /// A button of duplicated images with the source's placement and name, and no target.
    static engine::ImageButton* duplicateButton(engine::ImageButton* button);
    /// A label, image button or other sprite (tested in that order) duplicated; null otherwise.
    static engine::Node* duplicateDisplayObject(engine::Node* node);
    /// Shows the image file in the sprite when the file makes a sprite; answers the sprite.
    static engine::Sprite* swapSpriteFrame(engine::Sprite* sprite, const std::string& imageName);
    /// The disabled image becomes a copy of the normal one tinted (155, 155, 155).
    static void setupButtonDisabledImage(engine::ImageButton* button);
    /// A menu at the origin (anchor 0, 0) holding the button.
    static engine::Menu* createMenuForButton(engine::ImageButton* button);

private:
    static void copyName(engine::Node* from, engine::Node* to);
};
