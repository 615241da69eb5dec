#pragma once

#include <array>
#include <vector>

#include "scenes/timeline/AnimatedMenuScene.h"

/// The rock clip of an upward track: two timeline items, "rock_a" and "rock_b", carry a rock
/// picture each up past the floor's edge. At a track's "up" label its rock comes in front of the
/// floor; at its "down" label a freshly drawn rock takes its place behind the floor.
///
/// The clip holds neither the layers nor the rocks: they belong to its location scene.
class VerticalDirtAnimatedScene : public AnimatedMenuScene {
public:
    /// Frames of "rock_a_depth_down", "rock_a_depth_up", "rock_b_depth_down", "rock_b_depth_up".
    using LabelFrames = std::array<int, 4>;
    enum { A_DOWN = 0, A_UP = 1, B_DOWN = 2, B_UP = 3 };

    static VerticalDirtAnimatedScene* create();

    void update(float dt) override;
    virtual void setup();
    virtual void switchObjectA();
    virtual void switchObjectB();
    /// A rock other than `other`, drawn with `MathUtil::random`.
    virtual engine::Node* pickRandomRock(engine::Node* other) const;

    /// Read from the first clip of the class that has them, then kept for the process.
    virtual LabelFrames& labelFrames() const;
    static void forgetLabelFramesForTesting();

    engine::Node* objectA = nullptr;
    engine::Node* objectB = nullptr;
    engine::Node* backLayer = nullptr;
    engine::Node* frontLayer = nullptr;
    std::vector<engine::Node*> rocks;

protected:
    /// Retains the node, removes it without cleanup and adds it to the layer.
    static void moveTo(engine::Node* node, engine::Node* layer);
    /// Moves the tracks' rocks between the layers for frame f.
    virtual void applyDepths(int f);
    void readLabelFrames();
    void switchTrack(engine::Node*& object, const char* item, engine::Node* other);
};
