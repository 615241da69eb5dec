#include "scenes/kit/KGraphicsKit.h"

#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "shell/Preloader.h"

void KGraphicsKit::install() {
    QuillanMenuScene::setWrapperFactory(&KGraphicsKit::makeWrapper);
    Preloader::setParticleFactory(&KGraphicsKit::makeParticles);
}

void KGraphicsKit::uninstall() {
    QuillanMenuScene::setWrapperFactory(nullptr);
    Preloader::setParticleFactory(nullptr);
}

engine::Node* KGraphicsKit::makeWrapper() { return KSpriteNode::create(); }

engine::ParticleEmitter* KGraphicsKit::makeParticles(const std::string& effectName) {
    return ParticleSystem::create(effectName);
}
