/*
 * Builds the scenes, the wrapping and the animations that screens and popups share.
 * wrapIntoFader() splits a popup into an outer root, which takes the scaling, and an inner fader,
 * which takes the opacity; the animation functions then act on that pair. No state is kept here,
 * so callers hold both nodes themselves, and animateOut() only starts the exit: removing the popup
 * is left to them.
 */
#include "screens/shop/ScreenPattern.h"

#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/SineOut.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/shop/ScreenBattleLink.h"
#include "state/VyrCrateManager.h"

engine::Scene* ScreenPattern::plainScene(engine::Node* screen) {
    engine::Scene* scene = engine::Scene::create();
    if (scene && screen) scene->addChild(screen);
    return scene;
}

engine::Scene* ScreenPattern::locationBackgroundScene(AbstractScene* screen, int location) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene || !screen) return scene;
    AbstractScene::addLocationBackground(screen, scene, location);
    scene->addChild(screen);
    return scene;
}

engine::Scene* ScreenPattern::hudPageScene(AbstractScene* screen, int location) {
    engine::Scene* scene = locationBackgroundScene(screen, location);
    if (!scene || !screen) return scene;
    const auto& hooks = ScreenBattleLink::hooks();
    // The page statics are set before the HUD is created, so they are already in place while it is
    // being built.
    if (hooks.enterHudPage) hooks.enterHudPage(screen->getCurrentPageName());
    engine::Node* hud = hooks.createHud ? hooks.createHud() : nullptr;
    if (!hud) return scene;
    scene->addChild(hud);
    if (auto* page = dynamic_cast<AbstractScene*>(hud)) page->onResize();
    return scene;
}

ScreenPattern::Wrapped ScreenPattern::wrapIntoFader(QuillanMenuScene* screen, float heightFactor) {
    Wrapped wrapped;
    if (!screen) return wrapped;
    KSpriteNode* fader = KSpriteNode::create();
    engine::Node* root = engine::Node::create();
    if (!fader || !root) return wrapped;
    // Works on a copy of the child list, because removeChild() changes the original during the
    // loop. The references also keep a child alive between leaving the screen and joining the
    // fader.
    std::vector<engine::RefPtr<engine::Node>> moving(screen->children().begin(), screen->children().end());
    for (const auto& child : moving) {
        const engine::Point place = child->position();
        screen->removeChild(child.get(), false);
        fader->addChild(child.get(), child->zOrder());
        child->setPosition(place);
    }
    fader->setAnchorPoint(engine::Point(0.0f, 0.0f));
    root->setAnchorPoint(engine::Point(0.0f, 0.0f));
    root->addChild(fader);
    screen->addChild(root);
    wrapped.panelPosition = engine::Point(static_cast<float>(screen->getTargetWidth()) * 0.5f,
                                          static_cast<float>(screen->getTargetHeight()) * heightFactor);
    root->setPosition(wrapped.panelPosition);
    // The two offsets cancel at scale 1. On a 640 x 960 stage with factor 0.53, root is at (320,
    // 508.8) and fader at (-320, -508.8), so a child at x = 100 still shows at 100. At root scale
    // 0.5 it shows at 320 + 0.5 * (100 - 320) = 210, drawn towards the panel's centre.
    fader->setPosition(engine::Point(-wrapped.panelPosition.x, -wrapped.panelPosition.y));
    wrapped.root = root;
    wrapped.fader = fader;
    return wrapped;
}

void ScreenPattern::popIn(engine::Node* root) {
    if (!root) return;
    // Set directly because ScaleTo names only the target and starts from the scale the node has.
    root->setScale(ANIMATE_IN_SCALE);
    root->runAction(engine::ElasticOut::create(engine::ScaleTo::create(ANIMATE_IN_SECONDS, 1.0f), ANIMATE_IN_PERIOD));
}

void ScreenPattern::animateIn(engine::Node* root, KSpriteNode* fader) {
    // Undoes the fade of animateOut(), so a popup that stepped aside can be shown again.
    if (fader) fader->setOpacity(255);
    popIn(root);
}

void ScreenPattern::animateOut(engine::Node* root, KSpriteNode* fader) {
    if (fader) {
        // From a clean state, whatever an earlier fade left behind.
        fader->setOpacity(0);
        fader->setOpacity(255);
        fader->setVisible(false);
        fader->setVisible(true);
        fader->runAction(engine::FadeTo::create(ANIMATE_OUT_SECONDS, 0));
    }
    if (root) root->runAction(engine::SineOut::create(engine::ScaleTo::create(ANIMATE_OUT_SECONDS, ANIMATE_OUT_SCALE)));
}

void ScreenPattern::hideParkedObjects(QuillanMenuScene* screen) {
    if (!screen) return;
    for (const auto& entry : screen->getChildrenByName()) {
        // Compares the position inside the parent, which wrapIntoFader() leaves unchanged, so this
        // works after wrapping too. An object at exactly -50 stays visible.
        if (entry.second && entry.second->positionX() < -50.0f) entry.second->setVisible(false);
    }
}

void ScreenPattern::coverWindow(QuillanMenuScene* screen, const std::string& name) {
    engine::Node* cover = screen ? screen->getChildByName(name) : nullptr;
    if (!cover) return;
    const engine::Size size = cover->contentSize();
    // An empty size would divide by zero below. With a 640 wide stage and a 320 wide cover, the x
    // scale becomes 640 * 2 / 320 = 4, giving 1280.
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    screen->disableTimelineControlForChild(cover);
    cover->setScaleX(static_cast<float>(screen->getTargetWidth()) * 2.0f / size.width);
    cover->setScaleY(static_cast<float>(screen->getTargetHeight()) * 2.0f / size.height);
}

bool ScreenPattern::activateButton(QuillanMenuScene* screen, const std::string& name) {
    if (!screen) return false;
    // The cast yields null both for a missing child and for one that is no menu item, so the test
    // below covers both.
    auto* item = dynamic_cast<engine::MenuItem*>(screen->getChildByName(name));
    if (!item) return false;
    item->activate();
    return true;
}

bool ScreenPattern::handlePlaceholderPress(AbstractScene* page, engine::Node* sender) {
    if (!sender || sender->name() != "ABC") return false;
    if (page && page->leaving) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
    return true;
}

void ScreenPattern::addCrateIcon(QuillanMenuScene* screen, const std::string& name, bool atDepth, int crateType) {
    engine::Node* icon = screen ? screen->createWrapper(name, atDepth) : nullptr;
    if (!icon) return;
    const std::string image = VyrCrateManager::sharedManager()->getIconFileNameByType(crateType);
    if (engine::Sprite* crate = PlanetEngine::createSprite(image)) {
        // The content scale goes on the sprite, leaving the wrapper's own scale alone.
        crate->setScale(DirectorUtil::contentScale());
        icon->addChild(crate);
    }
}
