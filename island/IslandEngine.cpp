/*
 * Builds and runs the island page, a map of huts and item copies that can be panned and zoomed,
 * with a HUD beside it in the same scene. init takes its arguments from static fields and chooses
 * between the normal view and a gift reveal; it then builds the map, the ambience and the
 * interface. After that update advances two frame counters and hands control to the handler of the
 * current state. The reveal of a gift or a purchase is a timeline on stateFrames_, which setState
 * puts back to zero, and it ends in the Normal state. Item sprites are the keys of itemStates_,
 * and the small picture of the map has to be redrawn after those states change.
 */
#include "island/IslandEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "engine/actions/CallWithNode.h"
#include "engine/actions/Delay.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/ExpoIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/FrameCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScissorNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "island/IslandEngineParts.h"
#include "island/IslandGroundCache.h"
#include "island/VyrSunmerePage.h"
#include "platform/InAppMessageManager.h"
#include "platform/VyrAudioManager.h"
#include "platform/VyrEventTrackingManager.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KAsyncSprite.h"
#include "scenes/kit/KDisplayObjectUtil.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/KInstancingNode.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/KTrimmedNode.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/kit/ParticleSystem.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/ItemInfo.h"
#include "screens/progression/VyrTutorial.h"
#include "state/GameTypes.h"
#include "state/KUserManager.h"
#include "state/TrackingSourceNS.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

// GIFTS, IS_TUTORIAL and IS_PRESTIGE act as the page's arguments: they have to be set before
// create() is called, because init copies them into members and clears them.
std::vector<int> IslandEngine::GIFTS;
bool IslandEngine::IS_TUTORIAL = false;
// The track onExit goes back to; 0 means there is none to restart.
int IslandEngine::LAST_MUSIC = 0;
bool IslandEngine::PLAY_UI_WOOSH_SOUND = false;

namespace {

using engine::Point;

// Music of the island and the track the battle's themes come back to.
constexpr int kIslandMusic = 4;
constexpr int kOrchestralMusic = 7;
constexpr int kSoundWhoosh = 12;
constexpr int kSoundBlip = 14;

// Hero 1's bubble sits to the side of its hut; the others just above the roof.
Point bubbleOffset(int hero) {
    if (hero == 1) return Point(14.0f, 30.0f);
    if (hero == 2) return Point(0.0f, -14.0f);
    return Point(0.0f, -10.0f);
}

// The same device shows the same copies restored on every visit: the shuffles are seeded by the
// first four characters of the user file's id.
int copySeed() {
    const std::string uuid = KUserManager::sharedManager()->getUserFileUUID();
    int seed = 0;
    // Adds up character codes, so an id starting with "3333" gives 4 * 51 = 204. A shorter id adds
    // what it has and an empty one gives 0. The cast keeps bytes above 127 from counting as
    // negative on platforms where char is signed.
    for (std::size_t i = 0; i < uuid.size() && i < 4; ++i) seed += static_cast<unsigned char>(uuid[i]);
    return seed;
}

}  // namespace

using namespace IslandEngineParts;

// ---------------------------------------------------------------------------------------------
// Creation

engine::Scene* IslandEngine::scene() {
    engine::Scene* scene = engine::Scene::create();
    IslandEngine* page = create();
    // Without a page the scene is returned empty. If the HUD fails further down, the page is still
    // shown but hud_ is never assigned, which is why code using hud_ has to test it.
    if (!scene || !page) return scene;
    scene->addChild(page);
    VyrHud::LIGHTWEIGHT = true;
    // The current page has to be saved as the previous one before the next line overwrites it.
    VyrHud::HUD_PREV_PAGE = VyrHud::HUD_CURRENT_PAGE;
    VyrHud::HUD_CURRENT_PAGE = PageIdNS::ISLAND_ENGINE;
    VyrHud* hud = VyrHud::create();
    if (!hud) return scene;
    hud->setDelegate(page);
    scene->addChild(hud);
    hud->onResize();
    if (engine::ImageButton* island = hud->getButtonByName("island_btn")) island->setEnabled(false);
    hud->setInfoType(HUDInfoTypeNS::Sunmere);
    if (engine::ImageButton* tutorial = hud->getButtonByName("tutorial_btn")) {
        tutorial->setVisible(true);
        tutorial->setEnabled(true);
    }
    // Asks the page and not IS_PRESTIGE, which init has already cleared by the time create()
    // returns.
    if (page->isPrestige_) {
        hud->applyNextAdventure();
        if (engine::Node* glow = hud->getChildByName("back_glow")) glow->pauseAll();
    }
    hud->showChildByName("pp_bg");
    hud->showChildByName("pp_txt");
    hud->showChildByName("pp_icon");
    page->hud_ = hud;
    return scene;
}

// Creation in two steps: a page whose init fails is released at once and null is returned. A
// finished page is autoreleased, so the caller has to keep it, as scene() does by adding it as a
// child.
IslandEngine* IslandEngine::create() {
    IslandEngine* page = new IslandEngine();
    if (!page->init()) {
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

void IslandEngine::resetStaticsForTesting() {
    GIFTS.clear();
    IS_TUTORIAL = IS_PRESTIGE = IS_HUT_TUTORIAL = PLAY_UI_WOOSH_SOUND = false;
    LAST_MUSIC = 0;
}

IslandEngine::IslandEngine() = default;

// Besides dropping its references, the page removes a hundred names from the texture cache,
// island0_0.jpg to island9_9.jpg. If the tile grid or its file names change, this loop has to
// change with them, or the tiles stay in memory after the page is gone.
IslandEngine::~IslandEngine() {
    dragTouch_.reset();
    probeTile_.reset();
    loadingTile_.reset();
    dustEmitters_.clear();
    // The tiles are large; a later visit loads them again.
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 10; ++row) {
            engine::TextureCache::shared().remove(StringUtil::formatString("island%d_%d.jpg", column, row));
        }
    }
}

bool IslandEngine::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ISLAND_ENGINE);
    pinchStartDistance_ = 0.0f;
    lastRewardCount_ = 0;
    isPinching_ = isPinchLocked_ = false;
    // Stands for no state yet. setState ignores a request for the state it is already in, so
    // starting from a real state's value would swallow the first call and leave the frame counter
    // untouched.
    state_ = -1;
    nearestArea_ = -1;

    worldRoot_ = engine::Node::create();
    mapClip_ = engine::ScissorNode::create();
    groundCache_ = IslandGroundCache::create();
    mapLayer_ = engine::Node::create();
    lowResLayer_ = engine::Node::create();
    tileLayer_ = engine::Node::create();
    hutLayer_ = engine::Node::create();
    // Cloud shadows are mostly clear texels: they fill only around their shapes.
    cloudShadowLayer_ = KTrimmedNode::create();
    washedShadowLayer_ = KTrimmedNode::create();
    washedShadowLayer_->setVisible(false);
    lowResTextureLayer_ = engine::Node::create();
    bigPlanetoidLayer_ = engine::Node::create();
    smallPlanetoidLayer_ = engine::Node::create();
    markerLayer_ = engine::Node::create();
    orbTemplateLayer_ = engine::Node::create();

    // The statics are copied before they are cleared, and from here on the page goes by its
    // members. Clearing them means a later visit that sets nothing gets the plain island and not
    // the last visit's gifts.
    gifts_ = GIFTS;
    isPrestige_ = IS_PRESTIGE;
    isTutorial_ = IS_TUTORIAL;
    GIFTS.clear();
    IS_TUTORIAL = IS_PRESTIGE = PLAY_UI_WOOSH_SOUND = false;

    engine::FrameCache::shared().addSheet(FileUtil::fullPathFromRelativePath("allitems.plist"));
    decalBatch_ = engine::SpriteBatch::create("allitems.png", 600);
    itemBatch_ = engine::SpriteBatch::create("allitems.png", 600);
    // If the sheet's texture cannot be had, a batch without a texture takes its place, so that
    // later code can add children to the batches and walk them without testing for null.
    if (!decalBatch_) decalBatch_ = engine::SpriteBatch::create(static_cast<engine::Texture*>(nullptr), 600);
    if (!itemBatch_) itemBatch_ = engine::SpriteBatch::create(static_cast<engine::Texture*>(nullptr), 600);
    // Runs ahead of buildMap, which reads the soft counts once, through buildItemStates, to decide
    // which copies get orbs.
    VyrIslandManager::sharedManager()->generateCrops();

    // Centres in map units, keyed by hero number. buildMarkers looks up 1 to 5, so the five
    // entries have to be in place before it is called.
    areaCentres_ = {{1, Point(584.762f, 541.511f)},
                    {2, Point(-444.445f, -266.111f)},
                    {3, Point(-1551.839f, -202.68f)},
                    {4, Point(1467.744f, -173.066f)},
                    {5, Point(875.758f, -780.68f)}};

    // The template clips stay in the scene tree but are invisible and parked far outside the page.
    orbTemplateLayer_->setPosition(-10000.0f, -10000.0f);
    orbTemplateLayer_->setVisible(false);
    for (int i = 0; i < kOrbClips; ++i) {
        AnimatedMenuScene* orb = AnimatedMenuScene::create();
        if (!orb) continue;
        orb->frameDuration = 1.0f / 60.0f;
        orb->looping = true;
        orb->universalPositioning = false;
        orb->useZippedMenu("floating_orb.zip");
        orb->animify("");
        // Starts the clips at different points of the same animation, a sixteenth of its length
        // apart, so that orbs do not move in step. Frames count from 1: with 161 frames clip 0
        // starts at frame 1 and clip 4 at 4 * 0.0625 * 160 + 1 = 41.
        const int frame = static_cast<int>(std::lround(i * 0.0625 * (orb->totalFrames() - 1) + 1));
        orb->gotoAndPlay(frame);
        orbTemplateLayer_->addChild(orb);
        orbTemplates_.emplace_back(orb);
    }

    buildMarkers();

    const engine::Size size = pageSize();
    const float w = size.width;
    const float h = size.height;
    // Puts the map's origin at the middle of the page, raised by 50. Bringing a map point to that
    // spot therefore means moving mapLayer_ to the negative of the point, which is how the camera
    // targets below are made.
    worldRoot_->setPosition(w / 2.0f, h / 2.0f + 50.0f);
    // The order of this list is the stacking order: ground first, then decals and shadows, huts,
    // items and orbs, with the markers last so that they stay on top. Moving an entry changes what
    // covers what.
    for (engine::Node* layer : {lowResLayer_.get(), tileLayer_.get(), static_cast<engine::Node*>(decalBatch_.get()),
                                cloudShadowLayer_.get(), washedShadowLayer_.get(), hutLayer_.get(), lowResTextureLayer_.get(),
                                static_cast<engine::Node*>(itemBatch_.get()), bigPlanetoidLayer_.get(),
                                smallPlanetoidLayer_.get(), markerLayer_.get()}) {
        if (layer) mapLayer_->addChild(layer);
    }
    const std::pair<engine::Node*, const char*> names[] = {
        {lowResLayer_.get(), "lowRes"}, {tileLayer_.get(), "tiles"}, {cloudShadowLayer_.get(), "cloudShadows"},
        {hutLayer_.get(), "huts"}, {lowResTextureLayer_.get(), "lowResItems"}, {bigPlanetoidLayer_.get(), "bigOrbs"},
        {smallPlanetoidLayer_.get(), "smallOrbs"}, {markerLayer_.get(), "markers"}};
    for (const auto& named : names) named.first->setName(named.second);
    worldRoot_->addChild(mapLayer_.get());
    // The negative order puts the ground cache behind worldRoot_, whatever the order of the two
    // calls.
    if (groundCache_) mapClip_->addChild(groundCache_.get(), -1);
    mapClip_->addChild(worldRoot_.get());
    addChild(mapClip_.get());
    addChild(orbTemplateLayer_.get());

    if (!isTutorial_) {
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "island_enter", {{"previous_page", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_PREV_PAGE)}});
    }
    // Without gifts the page starts in Normal and heads for the overview zoom. With gifts it
    // starts in Gifting, and that state's handler moves the camera until the reveals are over.
    if (gifts_.empty()) {
        cameraTarget_ = Point();
        worldRoot_->setScale(ZOOM_START);
        zoomTarget_ = ZOOM_OVERVIEW;
        setState(IslandStateNS::Normal);
    } else {
        worldRoot_->setScale(ZOOM_GIFT_START);
        zoomTarget_ = ZOOM_GIFT;
        setState(IslandStateNS::Gifting);
        if (!isTutorial_) {
            for (int id : gifts_) {
                VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
                    "island_item_place", {{"item_name", VyrIslandManager::sharedManager()->getNameById(id)}});
            }
        }
    }
    selectedArea_ = -1;
    // This reset has to come before buildMap, which replaces both the target and the layer's
    // position when there is a first gift to look at.
    cameraTarget_ = Point();
    mapLayer_->setPosition(Point());

    lowResSprite_ = engine::Sprite::create("island_low.png");
    if (lowResSprite_) {
        // The ground picture and the picture of the items made in buildMap are both stretched to
        // 5120 by 5120 around the origin, so the two line up; a change to one size needs the same
        // change to the other.
        setSize(lowResSprite_.get(), 5120.0f, 5120.0f);
        lowResLayer_->addChild(lowResSprite_.get());
    }
    buildMap();
    buildAmbience();
    buildInterface();
    setTouchEnabled(true);
    return true;
}

// Stacks each marker from back to front: a dark arrow, the portrait or coin, the arrow and a
// button. A picture that cannot be loaded is left out and the rest of the marker is still made.
// The button names, "blob_1_btn" to "blob_5_btn" and "currency_btn", identify the marker when
// onMenuItemPressed gets the press.
void IslandEngine::buildMarkers() {
    // The arrow picture again, tinted black and set 3 units lower. It has to be added before the
    // real arrow, so that just its lower edge shows as a shadow.
    auto shadowArrow = [] {
        engine::Sprite* arrow = engine::Sprite::create("profile_arrow.png");
        if (arrow) {
            setSize(arrow, 108.0f, 108.0f);
            arrow->setColor(engine::Color3B(0, 0, 0));
            arrow->setPosition(0.0f, -3.0f);
        }
        return arrow;
    };
    auto markerButton = [this](const std::string& name) -> engine::Node* {
        engine::ImageButton* button = engine::ImageButton::create(
            "finger_glow.png", "finger_glow_down.png", {}, [this](engine::MenuItem* item) { onMenuItemPressed(item); });
        if (!button) return nullptr;
        button->setName(name);
        setSize(button, 117.0f, 117.0f);
        engine::Menu* menu = engine::Menu::create({button});
        // Position and anchor are zeroed so that the button sits on the marker's own origin and
        // moves along with the marker.
        menu->setPosition(Point());
        menu->setAnchorPoint(Point());
        return menu;
    };
    for (int hero = 1; hero <= 5; ++hero) {
        KSpriteNode* marker = KSpriteNode::create();
        marker->setPosition(areaCentres_[hero] + Point(0.0f, 50.0f));
        if (engine::Sprite* shadow = shadowArrow()) marker->addChild(shadow);
        if (engine::Sprite* portrait = engine::Sprite::create(StringUtil::formatString("profile_%d.png", hero))) {
            setSize(portrait, 90.0f, 90.0f);
            marker->addChild(portrait);
        }
        if (engine::Sprite* arrow = engine::Sprite::create("profile_arrow.png")) {
            setSize(arrow, 108.0f, 108.0f);
            marker->addChild(arrow);
        }
        if (engine::Node* menu = markerButton(StringUtil::formatString("blob_%d_btn", hero))) marker->addChild(menu);
        markersByHero_[hero] = marker;
        markerLayer_->addChild(marker);
    }
    KSpriteNode* crops = KSpriteNode::create();
    if (engine::Sprite* shadow = shadowArrow()) crops->addChild(shadow);
    if (engine::Sprite* coin = engine::Sprite::create("icon_currency_soft_huge.png")) {
        setSize(coin, 118.8f, 118.8f);
        // setSize has already changed the scale, so the pulse is built around the values read here
        // and not around 1. One round takes four seconds, swings 3% up and 3% down, and ends on
        // the starting scale, so repeating it does not make the coin drift in size.
        const float sx = coin->scaleX();
        const float sy = coin->scaleY();
        coin->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::SineOut::create(engine::ScaleTo::create(1.0f, sx * 1.03f, sy * 1.03f)),
             engine::SineIn::create(engine::ScaleTo::create(1.0f, sx, sy)),
             engine::SineOut::create(engine::ScaleTo::create(1.0f, sx * 0.97f, sy * 0.97f)),
             engine::SineIn::create(engine::ScaleTo::create(1.0f, sx, sy))})));
        crops->addChild(coin);
    }
    if (engine::Sprite* arrow = engine::Sprite::create("profile_arrow.png")) {
        setSize(arrow, 108.0f, 108.0f);
        crops->addChild(arrow);
    }
    if (engine::Node* menu = markerButton("currency_btn")) crops->addChild(menu);
    // Key 0 is free for the currency marker because heroes are numbered from 1. Unlike the hero
    // markers it is given no position here.
    markersByHero_[0] = crops;
    markerLayer_->addChild(crops);
}

void IslandEngine::buildMap() {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    std::unique_ptr<JSONValue> root(
        JSONUtil::getJSONFromZip("island.json", FileUtil::fullPathFromRelativePath("island.zip")));
    // Returns the objects found in the named array and skips other values in it. A file that
    // cannot be read, a missing key or a value that is not an array gives an empty list, so the
    // loops below simply do nothing. The pointers lead into root, which therefore has to live
    // until the last loop is done.
    auto entries = [&root](const std::string& key) {
        std::vector<const JSONObject*> list;
        if (!root || !root->IsObject()) return list;
        const JSONObject& object = root->AsObject();
        const auto found = object.find(key);
        if (found == object.end() || !found->second || !found->second->IsArray()) return list;
        for (const JSONValue* item : found->second->AsArray()) {
            if (item && item->IsObject()) list.push_back(item->objectValue());
        }
        return list;
    };
    // A missing or non-numeric value reads as 0, so an entry without coordinates lands on the
    // map's origin.
    auto number = [](const JSONObject* object, const std::string& key) {
        const auto found = object->find(key);
        return found != object->end() && found->second && found->second->IsNumber() ? found->second->AsNumber() : 0.0;
    };
    VyrCharacterManager* characters = VyrCharacterManager::sharedManager();
    for (const JSONObject* hut : entries("huts")) {
        const int id = static_cast<int>(number(hut, "id"));
        // In the file y grows downwards and on the map upwards, hence the sign: a y of 200 becomes
        // -200.
        const Point at(static_cast<float>(number(hut, "x")), -static_cast<float>(number(hut, "y")));
        const std::string frame = StringUtil::formatString("hut_%04d.png", id);
        engine::Sprite* sprite = spriteFromFrame(frame);
        if (!sprite) {
            DebugManager::check(false, StringUtil::formatString("missing '%s'", frame.c_str()).c_str());
            continue;
        }
        const std::string name = StringUtil::formatString("hut_%d", id);
        sprite->setName(name);
        sprite->setPosition(at);
        sprite->setScale(DirectorUtil::contentScale());
        // The anchor lies a tenth of the way up the picture, so the hut's position marks a point
        // near its foot.
        sprite->setAnchorPoint(Point(0.5f, 0.1f));
        hutLayer_->addChild(sprite);
        addToChildrenByName(sprite, name);
        AnimatedMenuScene* bubble = AnimatedMenuScene::create();
        if (bubble) {
            bubble->frameDuration = 1.0f / 60.0f;
            bubble->universalPositioning = false;
            bubble->useZippedMenu("islandGladionBubble.zip");
            bubble->setScale(1.0f);
            bubble->animify("");
            bubble->setPosition(at + bubbleOffset(id));
            const auto hero = static_cast<GladionNS::Gladion>(id);
            bubble->setStringForText(StringUtil::toUpperCase(characters->getName(hero).getText()), "title_txt");
            if (engine::Node* title = bubble->getTextByName("title_txt")) {
                setColourInt(title, getTextColor(characters->getElementTypeByGladion(hero)));
            }
            hutLayer_->addChild(bubble);
            hutBubbles_.emplace_back(bubble);
        }
        focusPoints_[id] = at + Point(0.0f, 80.0f);
    }

    std::map<int, std::vector<engine::Sprite*>> copies;
    std::map<int, int> counted;
    for (const JSONObject* node : entries("nodes")) {
        const int id = static_cast<int>(number(node, "id"));
        if (island->getElementById(id) < 1) {
            DebugManager::check(false, StringUtil::formatString("unhandled item type: %d", id).c_str());
            continue;
        }
        // Counted before the picture is looked up, so a missing picture is reported by itself and
        // does not also upset the comparison of copy counts below.
        ++counted[id];
        const std::string frame = StringUtil::formatString("item_%04d.png", id);
        engine::Sprite* sprite = spriteFromFrame(frame);
        if (!sprite) {
            DebugManager::check(false, StringUtil::formatString("missing '%s'", frame.c_str()).c_str());
            continue;
        }
        sprite->setName(StringUtil::formatString("item_%d", id));
        sprite->setScale(DirectorUtil::contentScale());
        // Needs the scale set just above. Raising the sprite by a tenth of its height cancels the
        // 0.1 anchor, so the file's y marks the bottom edge: with a height of 100 and a y of 300
        // the sprite is placed at 10 - 300 = -290, and its lower edge is 10 below that, at -300.
        const float height = sprite->contentSize().height * sprite->scaleY();
        sprite->setPosition(static_cast<float>(number(node, "x")),
                            0.1f * height - static_cast<float>(number(node, "y")));
        sprite->setAnchorPoint(Point(0.5f, 0.1f));
        itemBatch_->addChild(sprite);
        copies[id].push_back(sprite);
    }
    bool consistent = true;
    // An item with no node in the file has no entry in counted, and the lookup then yields 0, so
    // it matches just when the manager also expects 0 copies.
    for (int id : island->getAllItemIds()) consistent = consistent && counted[id] == island->getQuantityById(id);
    DebugManager::check(consistent, "island.json and island_items.csv disagree on copies");
    copiesById_ = copies;
    buildItemStates(copies);

    // One reveal node per gift: the first copy in the shuffled order.
    for (int id : gifts_) {
        engine::Node* first = nullptr;
        const auto found = copies.find(id);
        if (found != copies.end() && !found->second.empty()) {
            std::vector<int> order(found->second.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
            // Uses the seed and starting order that buildItemStates uses, so order[0] is the copy
            // that the first owned item restores. If the seeding changes in one place and not the
            // other, the reveal would play on a different copy.
            NumberUtil::shuffle(order, copySeed() + id);
            first = found->second[static_cast<std::size_t>(order[0])];
        }
        // A null is stored when the item has no copy on the map; users of giftNodes_ have to test
        // the entry before using it.
        giftNodes_.emplace_back(first);
    }
    if (!giftNodes_.empty() && giftNodes_.front()) {
        cameraTarget_ = Point() - giftNodes_.front()->position();
        mapLayer_->setPosition(cameraTarget_);
    }

    // Everything the items look like, drawn once into one small texture for the distant view.
    lowResTextureSize_ = static_cast<int>(512.0f / DirectorUtil::contentScale());
    if (engine::Director::shared().winSizeInPixels().width > 512.0f) lowResTextureSize_ *= 2;
    lowResTexture_ = engine::RenderTexture::create(static_cast<float>(lowResTextureSize_),
                                                   static_cast<float>(lowResTextureSize_));
    if (lowResTexture_ && lowResTexture_->sprite()) {
        engine::Sprite* picture = lowResTexture_->sprite();
        // The sprite is taken from its present parent before it joins lowResTextureLayer_, since a
        // node can have one parent at a time.
        picture->removeFromParentAndCleanup(false);
        picture->setAnchorPoint(Point());
        setSize(picture, 5120.0f, 5120.0f);
        picture->setAnchorPoint(Point(0.5f, 0.5f));
        picture->setPosition(Point());
        picture->setBlend(engine::Blend::normal());
        lowResTextureLayer_->addChild(picture);
    }
    // Has to follow buildItemStates, because the picture should show the copies as restored, dead
    // or hidden.
    redrawLowResMap();
}

// Shuffles the copies of each item and walks them in that order: the first ones, as many as are
// owned, are restored, the next stretch is dead and the rest are hidden. With 10 copies and 2
// owned the threshold is 5 + 2 = 7, so positions 0 and 1 are restored, 2 to 6 dead and 7 to 9
// hidden. Because the order is seeded, buying one more turns the next copy in line and leaves the
// others where they were.
void IslandEngine::buildItemStates(const std::map<int, std::vector<engine::Sprite*>>& copies) {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    const int seed = copySeed();
    for (const auto& entry : copies) {
        const int id = entry.first;
        const std::vector<engine::Sprite*>& list = entry.second;
        const int n = static_cast<int>(list.size());
        const int owned = island->getOwnedById(id);
        int crops = island->getSoftCountById(id);
        // Keeps the starting count, since crops goes down as copies are served and the choice of
        // orb pattern must not change halfway.
        const int cropTotal = crops;
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        NumberUtil::shuffle(order, seed + id);
        ownedTotal_ += owned;
        // ownedTotal_ grows with each item and is not reset here, so a second call on the same
        // page would count everything twice. The ratio reaches 1 at 100 owned copies; 37 give
        // 0.37.
        ownedRatio_ = std::clamp(static_cast<float>(ownedTotal_) / 100.0f, 0.0f, 1.0f);
        const int threshold = std::max(1, static_cast<int>(std::ceil(n * 0.5))) + owned;
        for (int k = 0; k < n; ++k) {
            engine::Sprite* copy = list[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
            if (k < owned) {
                itemStates_[copy] = IslandItemStateNS::Restored;
                if (crops > 0 && !isPrestige_) {
                    const float height = copy->contentSize().height * copy->scaleY();
                    const Point at = copy->position() + Point(0.0f, 0.75f * height);
                    std::vector<engine::RefPtr<engine::Node>>& orbs = planetoidsByItem_[copy];
                    // Few crops are made to look like more: up to 5, a served copy gets a ring of
                    // three orbs and one in the middle. Above 5 it gets one, and a second at
                    // positions 0, 3, 6 and so on. With 2 crops and 4 owned copies, the first two
                    // copies get four orbs and the others none; with 8 crops and 6 owned copies,
                    // six copies are served and two crops have none.
                    if (cropTotal <= 5) {
                        for (int j = 0; j < 3; ++j) {
                            const float a = 2.0f * kPi * static_cast<float>(j) / 3.0f;
                            orbs.emplace_back(createPlanetoid(at + Point(20.0f * std::cos(a), 20.0f * std::sin(a)), true));
                        }
                        orbs.emplace_back(createPlanetoid(at, false));
                    } else {
                        orbs.emplace_back(createPlanetoid(at, true));
                        if (k % 3 == 0) orbs.emplace_back(createPlanetoid(at, false));
                    }
                    --crops;
                }
                continue;
            }
            if (k >= threshold) {
                itemStates_[copy] = IslandItemStateNS::Hidden;
                // The hidden copy stays in the batch at zero opacity, so it can still be found
                // there by its name.
                copy->setOpacity(0);
            } else {
                itemStates_[copy] = IslandItemStateNS::Dead;
                showFrame(copy, StringUtil::formatString("item_dead_%04d.png", id));
            }
            // One random turn shared by the three dust pieces, which keeps them 120 degrees apart
            // while the ring differs from copy to copy. A value of 0.5 puts them at 90, 210 and
            // 330 degrees.
            const float r = MathUtil::random();
            for (int j = 0; j < 3; ++j) {
                engine::Sprite* dust = spriteFromFrame("nukedust.png");
                if (!dust) break;
                const float a = r * kPi + 2.0f * kPi * static_cast<float>(j) / 3.0f;
                // The radius of 30 belongs with the 40 in runRevealStep, which clears decals
                // within that distance of a restored copy. A wider ring here would leave dust
                // behind after the reveal.
                dust->setPosition(copy->position() + Point(30.0f * std::cos(a), 30.0f * std::sin(a)));
                dust->setScale(DirectorUtil::contentScale() * 3.5f);
                dust->setOpacity(15);
                dust->setRotation(MathUtil::random() * 180.0f);
                decalBatch_->addChild(dust);
            }
        }
    }
}

void IslandEngine::buildAmbience() {
    const engine::Size size = pageSize();
    const float w = size.width;
    const float h = size.height;
    ambientDustLayer_ = engine::Node::create();
    mapClip_->addChild(ambientDustLayer_.get());
    dustEmitters_.assign(3, {});
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            ParticleSystem* dust = ParticleSystem::create("ambientDust");
            // Stored even when null, so that the row and column still match the place in the grid;
            // readers of dustEmitters_ have to allow for gaps.
            dustEmitters_[static_cast<std::size_t>(i)].emplace_back(dust);
            if (!dust) continue;
            // Three by three emitters, 400 apart: x runs over -400, 0 and 400, and y over the same
            // steps around half the page's height.
            dust->setPosition(400.0f * i - 400.0f, h / 2.0f + 400.0f * j - 400.0f);
            dust->setScale(1.3f);
            dust->setBlend(engine::Blend::additive());
            dustEmissionRate_ = dust->emissionRate();
            ambientDustLayer_->addChild(dust);
        }
    }
    engine::RefPtr<engine::Texture> washed;
    for (int i = 0; i < 3; ++i) {
        for (int j = -1; j <= 1; ++j) {
            engine::Sprite* shadow = engine::Sprite::create("clouds.png");
            if (!shadow) continue;
            shadow->setPosition(512.0f * (i - 1), 512.0f * j);
            shadow->setScale(DirectorUtil::contentScale());
            shadow->setOpacity(80);
            cloudShadowLayer_->addChild(shadow);
            // The tinted texture is made from the first shadow that loads and then shared by the
            // remaining twins. If making it fails, the next shadow tries again, and a shadow
            // without it gets no twin.
            if (!washed) {
                const engine::Size points = shadow->texture() ? shadow->texture()->contentSize() : engine::Size();
                washed = IslandItemsWash::washedTexture(FileUtil::fullPathFromRelativePath("clouds.png"), kItemsTint,
                                                        points.width, points.height, &cloudBlocks_);
            }
            engine::Sprite* twin = washed ? engine::Sprite::create(washed.get()) : nullptr;
            if (!twin) continue;
            // Position, scale and opacity repeat those of the shadow, so the two layers match
            // piece by piece. A change to the shadow above has to be repeated here.
            twin->setPosition(shadow->position());
            twin->setScale(DirectorUtil::contentScale());
            twin->setOpacity(80);
            // Its texels are premultiplied as the file's are.
            twin->setBlend(shadow->blend());
            twin->setOpacityModifyRGB(shadow->isOpacityModifyRGB());
            washedShadowLayer_->addChild(twin);
        }
    }
    AnimatedMenuScene* clouds = AnimatedMenuScene::create();
    cloudFlatNode_ = KFlatNode::create();
    if (clouds && cloudFlatNode_) {
        clouds->frameDuration = 1.0f / 60.0f;
        clouds->universalPositioning = false;
        clouds->useZippedMenu("islandClouds.zip");
        clouds->setScale(1.0f);
        clouds->animify("");
        for (const auto& entry : clouds->getChildrenByName()) {
            if (entry.first.compare(0, 6, "cloud_") != 0 || !entry.second) continue;
            // Stretches a cloud one way by as much as it shrinks it the other, so clouds differ in
            // shape but hardly in area: r = 0.05 gives factors of 1.05 and 0.95, about 0.998 of
            // the area.
            const float r = (MathUtil::random() - 0.5f) * 0.15f;
            entry.second->setScaleX(entry.second->scaleX() * (1.0f + r));
            entry.second->setScaleY(entry.second->scaleY() * (1.0f - r));
        }
        cloudFlatNode_->addChild(clouds);
        cloudFlatNode_->setExactSize(2560.0f, 2560.0f, 512.0f, 512.0f);
        // The clouds ring the island: the view mostly sees the clear middle.
        cloudFlatNode_->setTrimmedToContent(true);
        cloudFlatNode_->setPosition(w / 2.0f, h / 2.0f);
        mapClip_->addChild(cloudFlatNode_.get());
    }
    overlaySprite_ = engine::Sprite::create("overlay2.png");
    if (overlaySprite_) {
        overlaySprite_->setBlend(engine::Blend::additive());
        overlaySprite_->setPosition(w / 2.0f, h / 2.0f);
        // Sized from the page's height alone, with the width at 0.8 of the picture's height. A
        // page 1000 high gets a picture 1220 high and 976 wide.
        setSize(overlaySprite_.get(), h * 1.22f * 0.8f, h * 1.22f);
        mapClip_->addChild(overlaySprite_.get());
        hazeRows_.load(engine::Files::shared().fullPathFromRelativePath("overlay2.png"));
    }
}

void IslandEngine::buildInterface() {
    useZippedMenu("IslandEngine.zip");
    if (engine::ImageButton* refund = getButtonByName("refund_btn")) refund->setEnabled(isPrestige_);
    updateBonuses();
    for (const char* name : {"wind_txt", "fire_txt", "earth_txt", "heart_txt", "water_txt"}) {
        if (ItemInfo* item = getItemInfoByName(name)) item->applyFrame(1);
    }
    const engine::Size size = pageSize();
    // The outer layer stands at the middle of the bottom edge and the inner one moves back by the
    // same half width. On a page 720 wide, 360 - 360 = 0, so moved controls keep their page
    // coordinates, while scaling the outer layer would work from the bottom centre.
    bottomUiLayer_ = engine::Node::create();
    bottomUiLayer_->setPosition(size.width / 2.0f, 0.0f);
    bottomUiOffsetLayer_ = engine::Node::create();
    bottomUiOffsetLayer_->setPosition(-size.width / 2.0f, 0.0f);
    bottomUiLayer_->addChild(bottomUiOffsetLayer_.get());
    addChild(bottomUiLayer_.get());
    if (engine::Node* layout = getCurrentLayer()) {
        // The lower half's nodes are collected before any is moved, because moving one changes the
        // child list being walked. The references also keep a node alive while it passes from one
        // parent to the other.
        std::vector<engine::RefPtr<engine::Node>> lower;
        for (const auto& child : layout->children()) {
            if (child->positionY() < size.height / 2.0f) lower.push_back(child);
        }
        for (const auto& child : lower) KDisplayObjectUtil::moveNode(child.get(), bottomUiOffsetLayer_.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Frame loop and states

void IslandEngine::setState(int state) {
    // A repeat of the current state is ignored, so it cannot restart a running timeline. A real
    // change zeroes the counter, and as update counts before it calls a handler, the new state's
    // first full frame sees stateFrames_ as 1.
    if (state == state_) return;
    previousState_ = state_;
    state_ = state;
    stateFrames_ = 0;
}

void IslandEngine::update(float dt) {
    ++frameCount_;
    ++stateFrames_;
    AbstractScene::update(dt);
    if (state_ == IslandStateNS::Purchasing) {
        updateStatePurchasing();
    } else if (state_ == IslandStateNS::Gifting) {
        updateStateGifting();
    } else if (state_ == IslandStateNS::Normal) {
        updateStateNormal();
    }
    // The music fade is counted in frames, not in dt. At frame 15 the usual volume is 0.5 * 0.5 =
    // 0.25; the last value set, at frame 29, is about 0.48. After the orchestral track the volume
    // instead sinks from near 1 to 0.71.
    if (frameCount_ <= 29) {
        const float a = std::clamp(static_cast<float>(frameCount_) / 30.0f, 0.0f, 1.0f);
        const bool orchestral = LAST_MUSIC == kOrchestralMusic && !isPrestige_;
        VyrAudioManager::sharedManager()->setBackgroundMusicVolume(orchestral ? 1.0f - 0.3f * a : 0.5f * a);
    }
    if (PLAY_UI_WOOSH_SOUND) {
        PLAY_UI_WOOSH_SOUND = false;
        playSound(kSoundWhoosh, false, 1.0f, 4);
    }
    // Bonuses are refreshed when the session's count has changed since the last look.
    // lastRewardCount_ starts at 0, so a page opened after rewards were counted refreshes once on
    // its first frame.
    if (InAppMessageManager::REWARD_COUNT_FOR_SESSION != lastRewardCount_) {
        updateBonuses();
        lastRewardCount_ = InAppMessageManager::REWARD_COUNT_FOR_SESSION;
    }
}

void IslandEngine::updateView() {
    // Tiles are looked at on every second frame, starting with frame 4, which spreads the work and
    // keeps it out of the page's first frames.
    if (frameCount_ % 2 == 0 && frameCount_ > 2) updateTiles();
    updateClouds();
    updateOverlay();
    updateParticles();
    updateInterface();
    keepBubbleInWindow();
    // Runs after keepBubbleInWindow, so where the two disagree about the bubble's place, clearing
    // the panel has the last word.
    keepBubbleClearOfPanel();
    updateOptimisations();
}

// While a pinch is under way, harvesting and the camera's own movement pause, but the view is
// still refreshed. The first-frame test also holds after a return from Gifting or Purchasing,
// since setState has zeroed the counter, so a tutorial that has become due is offered then too.
void IslandEngine::updateStateNormal() {
    if (!isPinching_) {
        harvestHeld();
        runCamera();
    }
    updateView();
    if (stateFrames_ == 1) showTutorialIfNecessary();
}

// The reveal shared by gifts and purchases, played on one sprite at fixed values of stateFrames_.
// The steps compare for equality, so the counter has to advance by one per call; a skipped value
// would skip its step, and missing 45 would leave the copy unrestored. A null node, or one that is
// not a sprite, is passed over.
void IslandEngine::runRevealStep(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return;
    const int id = getItemIdByNode(sprite);
    const std::string dead = StringUtil::formatString("item_dead_%04d.png", id);
    const std::string restored = StringUtil::formatString("item_%04d.png", id);
    const float s = DirectorUtil::contentScale();
    switch (stateFrames_) {
        case 1:
            showFrame(sprite, dead);
            break;
        case 15: {
            // A second sprite with the dead picture rises, narrows and fades in place of the real
            // one. That frees the real sprite to take its restored picture straight away, unseen
            // at zero opacity until step 45.
            if (engine::Sprite* husk = spriteFromFrame(dead)) {
                husk->setAnchorPoint(sprite->anchorPoint());
                husk->setPosition(sprite->position());
                husk->setScale(s);
                itemBatch_->addChild(husk);
                husk->runAction(engine::Sequence::create(
                    {engine::Spawn::create({engine::ExpoIn::create(engine::MoveBy::create(0.75f, Point(0.0f, 250.0f))),
                                            engine::FadeTo::create(0.75f, 0),
                                            engine::SineIn::create(engine::ScaleTo::create(0.75f, s * 0.25f, s * 1.25f))}),
                     engine::RemoveSelf::create()}));
            }
            showFrame(sprite, restored);
            sprite->setOpacity(0);
            sprite->setVisible(true);
            doSelectNode(sprite);
            // Selecting the node may bring up the info bubble, which would cover the reveal, so it
            // is hidden again at once.
            if (infoBubble_) infoBubble_->setVisible(false);
            break;
        }
        case 34: {
            AnimatedMenuScene* glitter = AnimatedMenuScene::create();
            if (!glitter) break;
            glitter->frameDuration = 0.02f;
            glitter->universalPositioning = false;
            glitter->useZippedMenu("islandItemGlitter.zip");
            glitter->setScale(1.0f);
            glitter->animify("");
            glitter->setPosition(sprite->position());
            markerLayer_->addChild(glitter);
            glitter->play();
            glitter->runAction(engine::Sequence::create({engine::Delay::create(1.0f), engine::RemoveSelf::create()}));
            break;
        }
        case 45: {
            showFrame(sprite, restored);
            itemStates_[sprite] = IslandItemStateNS::Restored;
            // Running actions are stopped before the new scale is set, as one still at work would
            // overwrite it. The sprite then starts wide and almost flat, and springs up to its
            // normal scale s.
            sprite->stopAllActions();
            sprite->setScaleX(s * 1.2f);
            sprite->setScaleY(s * 0.1f);
            sprite->runAction(squashAction(s * 0.9f, s * 1.2f, s * 1.2f, s * 0.9f, s));
            sprite->setOpacity(0);
            sprite->runAction(engine::FadeTo::create(0.083333336f, 255));
            // Clears the dust that buildItemStates laid 30 units around this copy. The test goes
            // by distance alone, so a neighbour's dust within 40 goes too.
            for (const auto& decal : decalBatch_->children()) {
                if (distance(decal->position(), sprite->position()) < 40.0f) {
                    decal->setVisible(false);
                    setOpacity(decal.get(), 0);
                }
            }
            playSound(kSoundBlip, false, 1.0f, 30);
            break;
        }
        default:
            break;
    }
}

void IslandEngine::updateStateGifting() {
    engine::Node* glow = hud_ ? static_cast<VyrHud*>(hud_.get())->getChildByName("back_glow") : nullptr;
    // init cannot do this, because scene() assigns hud_ after the page has been created. The glow
    // stays paused through the reveals and is resumed at frame 100.
    if (stateFrames_ == 1 && glow) glow->pauseAll();
    if (!giftNodes_.empty() && giftNodes_.front()) runRevealStep(giftNodes_.front().get());
    // Covers 15% of the remaining way per frame: from 100 units off it moves 15, then 12.75, and
    // so on, quick at first and then slower.
    mapLayer_->setPosition(mapLayer_->position() + (cameraTarget_ - mapLayer_->position()) * 0.15f);
    const float zoom = worldRoot_->scale();
    const float step = (zoomTarget_ - zoom) * 0.12f;
    // Zoom closes 12% of the gap per frame. Once a step would be 0.00005 or less, a gap of roughly
    // 0.0004, it jumps to the target, so that it really arrives and does not creep on.
    worldRoot_->setScale(std::fabs(step) > 0.00005f ? zoom + step : zoomTarget_);
    updateView();
    // A gift has 80 frames. If another follows, the counter goes back to 0 and the reveal plays
    // again on the new front node; after the last one it runs on to 100 and the state ends. Two
    // gifts with nodes therefore take 80 + 100 = 180 frames.
    if (stateFrames_ == 80 && !giftNodes_.empty()) {
        giftNodes_.erase(giftNodes_.begin());
        while (!giftNodes_.empty() && !giftNodes_.front()) giftNodes_.erase(giftNodes_.begin());
        if (!giftNodes_.empty()) {
            stateFrames_ = 0;
            clearSelection();
            cameraTarget_ = Point() - giftNodes_.front()->position();
        }
    }
    if (stateFrames_ == 100) {
        // The distant picture was drawn before the reveals, so it is redrawn to show the restored
        // copies.
        redrawLowResMap();
        cameraTarget_ = Point();
        cameraVelocity_ = Point();
        selectedArea_ = -1;
        isFollowingDrag_ = false;
        zoomTarget_ = ZOOM_OVERVIEW;
        mapLayer_->setPosition(Point());
        clearSelection();
        setState(IslandStateNS::Normal);
        if (glow) glow->resumeAll();
    }
}

void IslandEngine::updateStatePurchasing() {
    if (selectedNode_) runRevealStep(selectedNode_.get());
    updateView();
    // Later than the reveal's last step at 45, which leaves time for the squash and the short fade
    // to play out before the page becomes interactive again.
    if (stateFrames_ == 70) {
        redrawLowResMap();
        cameraVelocity_ = Point();
        selectedArea_ = -1;
        isFollowingDrag_ = false;
        // Holds the bought node across clearSelection, so that it can be selected anew. This
        // second selection follows the one at step 15, whose bubble was hidden.
        engine::RefPtr<engine::Node> bought = selectedNode_;
        clearSelection();
        doSelectNode(bought.get());
        setState(IslandStateNS::Normal);
    }
}

void IslandEngine::onEnter() {
    InAppMessageManager::IAM_BLOCKED = false;
    AbstractScene::onEnter();
    if (!isPrestige_) {
        stopMusic();
        playMusic(kIslandMusic, true);
        // Silent at first: update raises the volume over the page's first 29 frames.
        VyrAudioManager::sharedManager()->setBackgroundMusicVolume(0.0f);
    }
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
}

void IslandEngine::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    onResize();
    fadeInFromWhite();
}

// Lays a white sheet, twice the page's size, over the page and the HUD and fades it out in a
// quarter of a second, after which it removes itself. It is added to the parent with a high order
// so that it covers the HUD as well; a page without a parent gets no fade.
void IslandEngine::fadeInFromWhite() {
    engine::Node* holder = parent();
    engine::Sprite* white = PlanetEngine::createSprite("whiteTile16.png");
    if (!holder || !white) return;
    const engine::Size size = pageSize();
    white->setPosition(size.width / 2.0f, size.height / 2.0f);
    setSize(white, size.width * 2.0f, size.height * 2.0f);
    holder->addChild(white, 1000);
    white->runAction(engine::Sequence::create({engine::FadeTo::create(0.25f, 0), engine::RemoveSelf::create()}));
}

void IslandEngine::onExit() {
    AbstractScene::onExit();
    // init cleared IS_TUTORIAL, so it is true here just when it has been set again since the page
    // was built; the music is then left alone. The same goes for the orchestral track, and in both
    // cases LAST_MUSIC keeps its value.
    if (!IS_TUTORIAL && LAST_MUSIC != kOrchestralMusic) {
        stopMusic();
        if (LAST_MUSIC != 0) {
            // The island's own track, 4, is not restarted on the way out; track 6 is played in its
            // place. Tracks 5 and 6 then start from an offset and not from their beginning.
            const int track = LAST_MUSIC == 4 || LAST_MUSIC == 7 ? 6 : LAST_MUSIC;
            playMusic(track, true);
            if (track == 5) VyrAudioManager::sharedManager()->setBackgroundMusicOffset(9.97f);
            if (track == 6) VyrAudioManager::sharedManager()->setBackgroundMusicOffset(15.7f);
        }
        LAST_MUSIC = 0;
    }
    isHutTutorial_ = IS_HUT_TUTORIAL;
}

// An open tutorial gets the key first. During a gift reveal the key is ignored, so the timeline
// always reaches the step that returns to Normal, and an open info popup also holds it back.
// Otherwise the HUD's back action runs.
void IslandEngine::keyBackClicked() {
    if (QuillanMenuScene* tutorial = getTutorial()) {
        tutorial->keyBackClicked();
        return;
    }
    if (state_ == IslandStateNS::Gifting) return;
    if (getOverlay(PageIdNS::SUNMERE_INFO_POPUP)) return;
    triggerHudBack();
}

// Picks at most one tutorial, with type 0 meaning none is due. The prestige pair is looked at
// first and the others just when it yields nothing. The focus nodes are gathered before the
// tutorial is created, since it asks this page for them.
void IslandEngine::showTutorialIfNecessary() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    const std::int64_t p = VyrBalancingManager::getPrestigeCount();
    auto seen = [player](int type) { return player->getHasSeenTutorial(type); };
    int type = 0;
    if (p == 1 && isPrestige_) {
        // Type 504 waits for 503: with neither seen this line gives 0 and the block below sets
        // 503; with 503 seen it gives 504; with both seen the type stays 0 and the later checks
        // run.
        if (!seen(504)) type = seen(503) ? 504 : 0;
        if (!seen(503)) {
            VyrIslandManager* island = VyrIslandManager::sharedManager();
            const int cost = island->getCostById(4);
            const std::int64_t balance = player->getTotalPrestigePoints();
            // Tops the balance up to exactly the item's price, so the tutorial's purchase can be
            // made: a cost of 30 and a balance of 12 add 18. The HUD is then told to show the new
            // balance at once.
            if (cost > 0 && balance < cost) {
                player->addToTotalPrestigePoints(cost - balance, TrackingSourceNS::Other);
                if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->updateImmediately();
            }
            for (const auto& child : itemBatch_->children()) {
                if (child->name().find("item_4") == std::string::npos) continue;
                if (getItemState(child.get()) == IslandItemStateNS::Hidden) continue;
                focusNodes_.push_back(child);
                doSelectNode(child.get());
                break;
            }
            type = 503;
        }
    }
    if (type == 0) {
        if (!seen(701) && p > 0 && !isPrestige_) {
            isHutTutorial_ = true;
            engine::Node* hut = getChildByName("hut_1");
            engine::Node* nearest = nullptr;
            float best = 0.0f;
            // Finds the orb closest to the hut by a plain walk through the layer. The hut goes
            // into focusNodes_ before the orb, because the first focus is read from the front and
            // the next one from the back. With no orb, the hut serves as both.
            if (hut) {
                for (const auto& orb : bigPlanetoidLayer_->children()) {
                    const float d = distance(orb->position(), hut->position());
                    if (!nearest || d < best) {
                        nearest = orb.get();
                        best = d;
                    }
                }
                focusNodes_.emplace_back(hut);
            }
            if (nearest) focusNodes_.emplace_back(nearest);
            type = 701;
        } else if ((p == 5 || (p >= 4 && isPrestige_)) && !seen(604)) {
            type = 604;
        }
    }
    if (type == 0 || seen(type)) return;
    // Set before create(), so the new tutorial can read its type while it is being built.
    VyrTutorial::TYPE = type;
    VyrTutorial* tutorial = VyrTutorial::create();
    if (!tutorial || !parent()) return;
    tutorial->setDelegate(this);
    parent()->addChild(tutorial);
    // Reached just when the tutorial was really made and added; an early return above leaves the
    // page out of tutorial mode.
    isTutorial_ = true;
}

// Answers the front of focusNodes_, or null after reporting the problem when there is none, so
// callers have to expect null.
engine::Node* IslandEngine::getTutorialFocusNode() {
    DebugManager::check(!focusNodes_.empty(), "island tutorial without focus nodes");
    return focusNodes_.empty() ? nullptr : focusNodes_.front().get();
}

// Answers the back of the list, which with a single entry is the same node as the current focus.
engine::Node* IslandEngine::getNextTutorialFocusNode() {
    DebugManager::check(!focusNodes_.empty(), "island tutorial without focus nodes");
    return focusNodes_.empty() ? nullptr : focusNodes_.back().get();
}

// Drops the last node but never the only one, so advancing cannot empty the list. From a hut and
// an orb the hut remains, and both getters then answer the hut.
void IslandEngine::advanceFocusNode() {
    if (focusNodes_.size() >= 2) focusNodes_.pop_back();
}
