#pragma once

namespace engine {
class Node;
}  // namespace engine
class QuillanMenuScene;

/// What a screen that opens a tutorial over itself can do for the tutorial's steps beyond
/// showing named buttons: the island's camera and focus nodes, the pre-run popup's tutorial
/// chain, the crates page's tutorial crate.
///
/// A screen derives it beside its menu class and overrides what it has; the overlay finds it
/// on its delegate (or, for the crates page, among its siblings). Every answer defaults to
/// "not this screen", so a step whose screen lacks a part shows its message without focus.
class VyrTutorialDelegate {
public:
    virtual ~VyrTutorialDelegate();

    // The island scene.
    virtual bool isTutorialIsland() const { return false; }
    virtual void moveCameraToFocusPoint(bool /*animated*/) {}
    /// Halfway towards the new last focus node.
    virtual void moveCameraBetweenFocusPoints(bool /*animated*/) {}
    /// The first of the prepared focus nodes; null when none.
    virtual engine::Node* getTutorialFocusNode() { return nullptr; }
    /// The last of them; null when none is left.
    virtual engine::Node* getNextTutorialFocusNode() { return nullptr; }
    /// Drops the last focus node.
    virtual void advanceFocusNode() {}
    /// Selects that node's hut as if tapped.
    virtual void selectHutNode(engine::Node* /*node*/) {}
    /// The bubble of the selected item, holding "buy_btn"; null when none shows.
    virtual QuillanMenuScene* getInfoBubble() { return nullptr; }

    // The pre-run popup: opens the next tutorial of its chain.
    virtual void continueTutorial() {}

    // The crates page.
    virtual bool isCratesPage() const { return false; }
    virtual void startTutorialCrate() {}
    /// Unlocks the tutorial crate with diamonds and opens its reward screen.
    virtual void unlockTutorialCrate() {}
};
