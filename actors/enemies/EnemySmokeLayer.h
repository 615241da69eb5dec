#pragma once

#include "engine/base/Point.h"

namespace engine {
class Node;
}
class QuillanMenuScene;

/// The smoke of the big flying enemies: the clip's "smoke_" parts move into a holder under the
/// clip that stays in place in the location while the enemy sways and shakes.
/// The holder is a child of the enemy, which owns it.
class EnemySmokeLayer {
public:
    /// Adds the empty holder to the enemy before its clip, so the smoke lies under it.
    void attach(engine::Node* enemy);
    /// Moves the clip's "smoke_" parts into the holder and places it against the clip's "enemy".
    void gather(QuillanMenuScene* clip);
    /// Keeps the holder's place in the location for an enemy at that position.
    void follow(const engine::Point& enemyPosition);
    void hide();
    engine::Node* holder() const { return holder_; }

private:
    engine::Node* holder_ = nullptr;
    engine::Point base_;
};
