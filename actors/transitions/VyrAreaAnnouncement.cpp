/*
 * Fills an animated clip with the stage number, the location's name and an element icon, then
 * keeps that icon in step with the name's fade. init() loads the clip, sets the texts from the
 * game, balancing and location managers, and lets updateWeaknessMarkers() put copied icons where
 * the clip's placeholder markers were. Each update() first advances the timeline and then copies
 * the name label's opacity to the icons. The icons vector holds plain pointers, so it must not
 * outlive the nodes in the scene graph.
 */
#include "actors/transitions/VyrAreaAnnouncement.h"

#include <new>

#include "actors/locations/AbstractAnimatedScene.h"
#include "actors/stage/ActorStage.h"
#include "engine/base/Create.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/TTFLabel.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/timeline/ItemInfo.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrGameManager.h"
#include "state/VyrLocationManager.h"

VyrAreaAnnouncement* VyrAreaAnnouncement::create() {
    return engine::create(new (std::nothrow) VyrAreaAnnouncement(),
                          [](VyrAreaAnnouncement* fresh) { return fresh->init(); });
}

VyrAreaAnnouncement* VyrAreaAnnouncement::createUnscheduled() {
    return engine::create(new (std::nothrow) VyrAreaAnnouncement(), [](VyrAreaAnnouncement* fresh) {
        // Set before init(), so the whole set-up already runs with automatic updates off.
        fresh->autoUpdate = false;
        return fresh->init();
    });
}

engine::Scene* VyrAreaAnnouncement::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (VyrAreaAnnouncement* clip = create()) holder->addChild(clip);
    return holder;
}

bool VyrAreaAnnouncement::init() {
    if (!QuillanMenuScene::init()) return false;
    useZippedMenu("VyrAreaAnnouncement.zip");
    LanguageManager* language = LanguageManager::sharedManager();
    const std::int64_t stage = VyrGameManager::sharedManager()->getStage();
    // The finale text belongs to the stage just before the balancing manager's value: if that
    // value is 10, stage 9 shows it, while stage 3 turns "AREA [x]" into "AREA 3".
    if (VyrBalancingManager::getMurkhulStage() == stage + 1) {
        setStringForText(language->getText("areaAnnouncement.level_number_2_txt", "FINALE"), "level_number_txt");
    } else {
        const std::string area = language->getText("areaAnnouncement.level_number_1_txt", "AREA [x]");
        setStringForText(StringUtil::replace(area, "[x]", StringUtil::formatString("%ld", static_cast<long>(stage))),
                         "level_number_txt");
    }
    // Grass stands in when there is no battle, or when its background layer is not an
    // AbstractAnimatedScene.
    LocationNS::Location location = LocationNS::HORIZONTAL_GRASS;
    if (ActorStage::current()) {
        if (auto* background = dynamic_cast<AbstractAnimatedScene*>(ActorStage::current()->getBackgroundLayer())) {
            location = background->getLocationType();
        }
    }
    const LocalisationInfo name = VyrLocationManager::sharedManager()->getNameForLocation(location);
    setStringForText(language->getText(name.key, name.englishDefault), "area_name_txt");
    setStringForText(language->getText("areaAnnouncement.enemy_weaknesses_txt", "Elemental Bonuses:"),
                     "enemy_weaknesses_txt");
    updateWeaknessMarkers();
    // This pass comes after the icons exist, so they already carry the name label's opacity before
    // playback starts at frame 1.
    update(0.0f);
    gotoAndPlay(1);
    return true;
}

void VyrAreaAnnouncement::updateWeaknessMarkers() {
    engine::Sprite* marker1 = getSpriteByNameNotNull("weakness_marker_1");
    marker1->setVisible(false);
    hideChildByName("weakness_marker_1");
    hideChildByName("weakness_marker_2");
    engine::Node* marker2 = getChildByName("weakness_marker_2");
    const engine::Point first = marker1->position();
    // Without a second marker both points coincide and the spacing is 0, which puts the icon on
    // the first marker.
    const engine::Point second = marker2 ? marker2->position() : first;
    const float spacing = second.x - first.x;

    const std::vector<int> elements = {VyrEnemyManager::sharedManager()->getCurrentElementTheme()};
    const float n = static_cast<float>(elements.size());
    const engine::Point centre(first.x + (second.x - first.x) * 0.5f, first.y + (second.y - first.y) * 0.5f);
    // Spreads n icons evenly around the midpoint. With markers at x 100 and 160 the spacing is 60
    // and the centre 130; one element starts at 130, while two would start at 100 and end at 160.
    const engine::Point start(centre.x - spacing * (n - 1.0f) * 0.5f, centre.y);

    engine::Sprite* container = engine::Sprite::create();
    if (!container) return;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    for (int element : elements) {
        const std::string iconName =
            "icon_" + StringUtil::toLowerCase(heroes->getElementInternalName(static_cast<ElementNS::Element>(element)));
        engine::Sprite* source = getSpriteByName(iconName);
        if (!source) continue;
        // The clip's own icon stays where it is; only the copy is shown and moved.
        engine::Sprite* icon = KDisplayObjectUtil::duplicateSprite(source);
        if (!icon) continue;
        icon->setVisible(true);
        // The slot comes from the icons placed so far, not from the loop position, so an element
        // whose sprite is missing leaves no gap.
        icon->setPosition(engine::Point(start.x + spacing * static_cast<float>(icons.size()), start.y));
        container->addChild(icon);
        icons.push_back(icon);
    }
    KDisplayObjectUtil::insertAtDepth(container, marker1);
    // The marker's keyframes now move and fade the icons.
    if (ItemInfo* item = getItemInfoByName("weakness_marker_1")) item->setObject(container);
}

void VyrAreaAnnouncement::update(float dt) {
    QuillanMenuScene::update(dt);
    // The label is looked up again on each update, and without it the icons keep their last
    // opacity.
    engine::TTFLabel* name = getTextByName("area_name_txt");
    if (!name) return;
    for (engine::Sprite* icon : icons) icon->setOpacity(name->opacity());
}
