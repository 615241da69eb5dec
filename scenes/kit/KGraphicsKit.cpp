/*
 * Gives QuillanMenuScene a factory that builds KSpriteNode wrappers, or takes it away with null,
 * and builds particle emitters by effect name through ParticleSystem.
 */
#include "scenes/kit/KGraphicsKit.h"

#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/timeline/QuillanMenuScene.h"

void KGraphicsKit::install() {
    QuillanMenuScene::setWrapperFactory(&KGraphicsKit::makeWrapper);
}

void KGraphicsKit::uninstall() {
    QuillanMenuScene::setWrapperFactory(nullptr);
}

engine::Node* KGraphicsKit::makeWrapper() { return KSpriteNode::create(); }

engine::ParticleEmitter* KGraphicsKit::makeParticles(const std::string& effectName) {
    return ParticleSystem::create(effectName);
}
