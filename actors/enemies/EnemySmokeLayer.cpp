/*
 * Detaches smoke from an enemy's own movement by reparenting it to a holder that is shifted the
 * opposite way. The calls go in order: attach() before the clip is added, gather() once the clip
 * exists, then follow() whenever the enemy moves.
 */
#include "actors/enemies/EnemySmokeLayer.h"

#include <vector>

#include "engine/core/Node.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/QuillanMenuScene.h"

void EnemySmokeLayer::attach(engine::Node* enemy) {
    if (!enemy || holder_) return;
    holder_ = engine::Node::create();
    if (holder_) enemy->addChild(holder_);
}

void EnemySmokeLayer::gather(QuillanMenuScene* clip) {
    if (!clip || !holder_) return;
    // The parts are collected first so that no node is reparented while the clip's name map is
    // being walked.
    std::vector<engine::Node*> parts;
    for (const auto& entry : clip->getChildrenByName()) {
        if (entry.first.compare(0, 6, "smoke_") == 0 && entry.second) parts.push_back(entry.second.get());
    }
    for (engine::Node* part : parts) KDisplayObjectUtil::moveNode(part, holder_);
    const engine::Point enemy = clip->getChildByNameNotNull("enemy")->position();
    base_ = engine::Point(-enemy.x, -enemy.y);
    holder_->setPosition(base_);
}

void EnemySmokeLayer::follow(const engine::Point& enemyPosition) {
    // Cancels the enemy's offset: with base (-100, -50) and the enemy at (10, 0), the holder sits
    // at (-110, -50), which still adds up to (-100, -50) in the enemy's parent.
    if (holder_) holder_->setPosition(base_.x - enemyPosition.x, base_.y - enemyPosition.y);
}

void EnemySmokeLayer::hide() {
    if (holder_) holder_->setVisible(false);
}
