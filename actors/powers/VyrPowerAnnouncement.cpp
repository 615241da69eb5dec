/*
 * Builds a banner from its menu layout and puts the logo of the power in ABILITY into the
 * placeholder. The static is read once, in init, so it must be set before create or scene is
 * called; changing it later leaves an existing banner as it was.
 */
#include "actors/powers/VyrPowerAnnouncement.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/FileUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "state/VyrAbilityManager.h"

AbilityNS::Ability VyrPowerAnnouncement::ABILITY = AbilityNS::NONE;

VyrPowerAnnouncement* VyrPowerAnnouncement::create() {
    return engine::create(new (std::nothrow) VyrPowerAnnouncement(),
                          [](VyrPowerAnnouncement* banner) { return banner->init(); });
}

engine::Scene* VyrPowerAnnouncement::scene() {
    engine::Scene* scene = engine::Scene::create();
    VyrPowerAnnouncement* banner = create();
    if (scene && banner) scene->addChild(banner);
    return scene;
}

bool VyrPowerAnnouncement::init() {
    if (!QuillanMenuScene::init()) return false;
    shownAbility_ = ABILITY;
    useZippedMenu("VyrPowerAnnouncement.zip");
    engine::Node* holder = createWrapper("logo_placeholder", false);
    // A layout without the placeholder still gives a working banner, only with no logo and a null
    // logo_.
    if (!holder) return true;
    const std::string own = "logo_" + VyrAbilityManager::sharedManager()->getInternalName(shownAbility_) + ".png";
    engine::Sprite* logo = FileUtil::getHasFile(own) ? engine::Sprite::create(own) : nullptr;
    // Covers both a power with no file of its own and a file that fails to load.
    if (!logo) logo = engine::Sprite::create("logo_EarthTap.png");
    if (logo) {
        logo->setScale(DirectorUtil::contentScale());
        holder->addChild(logo);
        logo_ = logo;
    }
    return true;
}
