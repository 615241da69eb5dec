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
#include "engine/core/RGBA.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/FrameCache.h"
#include "engine/render/RenderTexture.h"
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
#include "island/IslandRefund.h"
#include "island/IslandTexts.h"
#include "island/VyrIslandManager.h"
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
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"

std::vector<int> IslandEngine::GIFTS;
bool IslandEngine::IS_TUTORIAL = false;
bool IslandEngine::IS_PRESTIGE = false;
bool IslandEngine::IS_HUT_TUTORIAL = false;
int IslandEngine::LAST_MUSIC = 0;
bool IslandEngine::PLAY_UI_WOOSH_SOUND = false;

namespace {

using engine::Point;

constexpr float kPi = 3.14159265f;
// Music of the island and the track the battle's themes come back to.
constexpr int kIslandMusic = 4;
constexpr int kOrchestralMusic = 7;
constexpr int kSoundCoin = 11;
constexpr int kSoundWhoosh = 12;
constexpr int kSoundBlip = 14;
constexpr int kOrbClips = 16;

void setOpacity(engine::Node* node, std::uint8_t opacity) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setOpacity(opacity);
}

std::uint8_t opacityOf(engine::Node* node) {
    auto* rgba = dynamic_cast<engine::RGBA*>(node);
    return rgba ? rgba->opacity() : 255;
}

void setColour(engine::Node* node, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) rgba->setColor(engine::Color3B(r, g, b));
}

void setColourInt(engine::Node* node, int packed) {
    setColour(node, static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
              static_cast<std::uint8_t>((packed >> 16) & 0xFF));
}

float distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool hasFrame(const std::string& name) { return engine::FrameCache::shared().frame(name) != nullptr; }

engine::Sprite* spriteFromFrame(const std::string& name) {
    return hasFrame(name) ? engine::Sprite::createFromFrameName(name) : nullptr;
}

void showFrame(engine::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (engine::SpriteFrame* frame = engine::FrameCache::shared().frame(name)) sprite->setFrame(frame);
}

// The squash a picked node plays about its own scale.
engine::FiniteTimeAction* squashAction(float sx1, float sy1, float sx2, float sy2, float rest) {
    return engine::Sequence::create({engine::SineOut::create(engine::ScaleTo::create(0.13333334f, sx1, sy1)),
                                     engine::SineIn::create(engine::ScaleTo::create(0.083333336f, sx2, sy2)),
                                     engine::SineOut::create(engine::ScaleTo::create(0.06666667f, rest))});
}

// Hero 1's bubble sits to the side of its hut; the others just above the roof.
Point bubbleOffset(int hero) {
    if (hero == 1) return Point(14.0f, 30.0f);
    if (hero == 2) return Point(0.0f, -14.0f);
    return Point(0.0f, -10.0f);
}

// Target circles of the larger items: size factor, lift factor.
struct CircleShape {
    float size;
    float lift;
};
bool circleShapeFor(int id, CircleShape& shape) {
    static const std::map<int, CircleShape> shapes = {
        {4, {1, 0.25f}},     {8, {1.8f, 0.3f}},   {9, {1.8f, 0.1f}},   {10, {1, 0.2f}},     {11, {1.3f, 0.1f}},
        {12, {1.8f, 0.2f}},  {13, {1.8f, 0.3f}},  {14, {1.8f, 0.5f}},  {15, {2.5f, 0.5f}},  {16, {1, 0.3f}},
        {18, {2, 0.3f}},     {28, {1.8f, 0.5f}},  {29, {1.8f, 0.5f}},  {30, {1.8f, 0.5f}},  {31, {1.8f, 0.5f}},
        {32, {1.25f, 0.5f}}, {33, {1.25f, 0.5f}}, {34, {1.25f, 0.5f}}, {35, {1.25f, 0.5f}}, {36, {1, 0.25f}},
        {37, {1, 0.25f}},    {38, {1, 0.25f}},    {39, {1, 0.25f}},    {40, {1, 0.25f}},    {41, {1.25f, 0.25f}},
        {44, {1, 0.25f}},    {45, {1, 0.25f}},    {47, {1, 0.25f}},    {48, {1, 0.25f}},    {49, {1, 0.25f}},
        {50, {3, 0.5f}},     {51, {2, 0.5f}},     {52, {2, 0.1f}}};
    const auto found = shapes.find(id);
    if (found == shapes.end()) return false;
    shape = found->second;
    return true;
}

// The first two touches of a pinch in the page's space; (0, 0) twice unless there are exactly two.
std::vector<engine::Point> pinchPoints(engine::Node* page, engine::TouchSet* touches) {
    std::vector<engine::Point> points(2);
    if (!touches || touches->count() != 2) return points;
    points[0] = page->touchToNode(touches->at(0));
    points[1] = page->touchToNode(touches->at(1));
    return points;
}

// The same device shows the same copies restored on every visit: the shuffles are seeded by the
// first four characters of the user file's id.
int copySeed() {
    const std::string uuid = KUserManager::sharedManager()->getUserFileUUID();
    int seed = 0;
    for (std::size_t i = 0; i < uuid.size() && i < 4; ++i) seed += static_cast<unsigned char>(uuid[i]);
    return seed;
}

void setSize(engine::Node* node, float width, float height) {
    NodeUtil::setWidth(node, width);
    NodeUtil::setHeight(node, height);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

engine::Scene* IslandEngine::scene() {
    engine::Scene* scene = engine::Scene::create();
    IslandEngine* page = create();
    if (!scene || !page) return scene;
    scene->addChild(page);
    VyrHud::LIGHTWEIGHT = true;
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
    state_ = -1;
    nearestArea_ = -1;

    worldRoot_ = engine::Node::create();
    mapLayer_ = engine::Node::create();
    lowResLayer_ = engine::Node::create();
    tileLayer_ = engine::Node::create();
    hutLayer_ = engine::Node::create();
    cloudShadowLayer_ = engine::Node::create();
    lowResTextureLayer_ = engine::Node::create();
    bigPlanetoidLayer_ = engine::Node::create();
    smallPlanetoidLayer_ = engine::Node::create();
    markerLayer_ = engine::Node::create();
    orbTemplateLayer_ = engine::Node::create();

    gifts_ = GIFTS;
    isPrestige_ = IS_PRESTIGE;
    isTutorial_ = IS_TUTORIAL;
    GIFTS.clear();
    IS_TUTORIAL = IS_PRESTIGE = PLAY_UI_WOOSH_SOUND = false;

    engine::FrameCache::shared().addSheet(FileUtil::fullPathFromRelativePath("allitems.plist"));
    decalBatch_ = engine::SpriteBatch::create("allitems.png", 600);
    itemBatch_ = engine::SpriteBatch::create("allitems.png", 600);
    if (!decalBatch_) decalBatch_ = engine::SpriteBatch::create(static_cast<engine::Texture*>(nullptr), 600);
    if (!itemBatch_) itemBatch_ = engine::SpriteBatch::create(static_cast<engine::Texture*>(nullptr), 600);
    VyrIslandManager::sharedManager()->generateCrops();

    areaCentres_ = {{1, Point(584.762f, 541.511f)},
                    {2, Point(-444.445f, -266.111f)},
                    {3, Point(-1551.839f, -202.68f)},
                    {4, Point(1467.744f, -173.066f)},
                    {5, Point(875.758f, -780.68f)}};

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
        const int frame = static_cast<int>(std::lround(i * 0.0625 * (orb->totalFrames() - 1) + 1));
        orb->gotoAndPlay(frame);
        orbTemplateLayer_->addChild(orb);
        orbTemplates_.emplace_back(orb);
    }

    buildMarkers();

    const engine::Size size = pageSize();
    const float w = size.width;
    const float h = size.height;
    worldRoot_->setPosition(w / 2.0f, h / 2.0f + 50.0f);
    for (engine::Node* layer : {lowResLayer_.get(), tileLayer_.get(), static_cast<engine::Node*>(decalBatch_.get()),
                                cloudShadowLayer_.get(), hutLayer_.get(), lowResTextureLayer_.get(),
                                static_cast<engine::Node*>(itemBatch_.get()), bigPlanetoidLayer_.get(),
                                smallPlanetoidLayer_.get(), markerLayer_.get()}) {
        if (layer) mapLayer_->addChild(layer);
    }
    worldRoot_->addChild(mapLayer_.get());
    addChild(worldRoot_.get());
    addChild(orbTemplateLayer_.get());

    if (!isTutorial_) {
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "island_enter", {{"previous_page", VyrEventTrackingManager::getPageNameForTracking(VyrHud::HUD_PREV_PAGE)}});
    }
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
    cameraTarget_ = Point();
    mapLayer_->setPosition(Point());

    if (engine::Sprite* low = engine::Sprite::create("island_low.png")) {
        setSize(low, 5120.0f, 5120.0f);
        lowResLayer_->addChild(low);
    }
    buildMap();
    buildAmbience();
    buildInterface();
    setTouchEnabled(true);
    return true;
}

void IslandEngine::buildMarkers() {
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
    markersByHero_[0] = crops;
    markerLayer_->addChild(crops);
}

void IslandEngine::buildMap() {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    std::unique_ptr<JSONValue> root(
        JSONUtil::getJSONFromZip("island.json", FileUtil::fullPathFromRelativePath("island.zip")));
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
    auto number = [](const JSONObject* object, const std::string& key) {
        const auto found = object->find(key);
        return found != object->end() && found->second && found->second->IsNumber() ? found->second->AsNumber() : 0.0;
    };
    VyrCharacterManager* characters = VyrCharacterManager::sharedManager();
    for (const JSONObject* hut : entries("huts")) {
        const int id = static_cast<int>(number(hut, "id"));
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
        ++counted[id];
        const std::string frame = StringUtil::formatString("item_%04d.png", id);
        engine::Sprite* sprite = spriteFromFrame(frame);
        if (!sprite) {
            DebugManager::check(false, StringUtil::formatString("missing '%s'", frame.c_str()).c_str());
            continue;
        }
        sprite->setName(StringUtil::formatString("item_%d", id));
        sprite->setScale(DirectorUtil::contentScale());
        const float height = sprite->contentSize().height * sprite->scaleY();
        sprite->setPosition(static_cast<float>(number(node, "x")),
                            0.1f * height - static_cast<float>(number(node, "y")));
        sprite->setAnchorPoint(Point(0.5f, 0.1f));
        itemBatch_->addChild(sprite);
        copies[id].push_back(sprite);
    }
    bool consistent = true;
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
            NumberUtil::shuffle(order, copySeed() + id);
            first = found->second[static_cast<std::size_t>(order[0])];
        }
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
        picture->removeFromParentAndCleanup(false);
        picture->setAnchorPoint(Point());
        setSize(picture, 5120.0f, 5120.0f);
        picture->setAnchorPoint(Point(0.5f, 0.5f));
        picture->setPosition(Point());
        picture->setBlend(engine::Blend::normal());
        lowResTextureLayer_->addChild(picture);
    }
    redrawLowResMap();
}

void IslandEngine::buildItemStates(const std::map<int, std::vector<engine::Sprite*>>& copies) {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    const int seed = copySeed();
    for (const auto& entry : copies) {
        const int id = entry.first;
        const std::vector<engine::Sprite*>& list = entry.second;
        const int n = static_cast<int>(list.size());
        const int owned = island->getOwnedById(id);
        int crops = island->getSoftCountById(id);
        const int cropTotal = crops;
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
        NumberUtil::shuffle(order, seed + id);
        ownedTotal_ += owned;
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
                copy->setOpacity(0);
            } else {
                itemStates_[copy] = IslandItemStateNS::Dead;
                showFrame(copy, StringUtil::formatString("item_dead_%04d.png", id));
            }
            const float r = MathUtil::random();
            for (int j = 0; j < 3; ++j) {
                engine::Sprite* dust = spriteFromFrame("nukedust.png");
                if (!dust) break;
                const float a = r * kPi + 2.0f * kPi * static_cast<float>(j) / 3.0f;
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
    addChild(ambientDustLayer_.get());
    dustEmitters_.assign(3, {});
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            ParticleSystem* dust = ParticleSystem::create("ambientDust");
            dustEmitters_[static_cast<std::size_t>(i)].emplace_back(dust);
            if (!dust) continue;
            dust->setPosition(400.0f * i - 400.0f, h / 2.0f + 400.0f * j - 400.0f);
            dust->setScale(1.3f);
            dust->setBlend(engine::Blend::additive());
            dustEmissionRate_ = dust->emissionRate();
            ambientDustLayer_->addChild(dust);
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = -1; j <= 1; ++j) {
            engine::Sprite* shadow = engine::Sprite::create("clouds.png");
            if (!shadow) continue;
            shadow->setPosition(512.0f * (i - 1), 512.0f * j);
            shadow->setScale(DirectorUtil::contentScale());
            shadow->setOpacity(80);
            cloudShadowLayer_->addChild(shadow);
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
            const float r = (MathUtil::random() - 0.5f) * 0.15f;
            entry.second->setScaleX(entry.second->scaleX() * (1.0f + r));
            entry.second->setScaleY(entry.second->scaleY() * (1.0f - r));
        }
        cloudFlatNode_->addChild(clouds);
        cloudFlatNode_->setExactSize(2560.0f, 2560.0f, 512.0f, 512.0f);
        cloudFlatNode_->setPosition(w / 2.0f, h / 2.0f);
        addChild(cloudFlatNode_.get());
    }
    overlaySprite_ = engine::Sprite::create("overlay2.png");
    if (overlaySprite_) {
        overlaySprite_->setBlend(engine::Blend::additive());
        overlaySprite_->setPosition(w / 2.0f, h / 2.0f);
        setSize(overlaySprite_.get(), h * 1.22f * 0.8f, h * 1.22f);
        addChild(overlaySprite_.get());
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
    bottomUiLayer_ = engine::Node::create();
    bottomUiLayer_->setPosition(size.width / 2.0f, 0.0f);
    bottomUiOffsetLayer_ = engine::Node::create();
    bottomUiOffsetLayer_->setPosition(-size.width / 2.0f, 0.0f);
    bottomUiLayer_->addChild(bottomUiOffsetLayer_.get());
    addChild(bottomUiLayer_.get());
    if (engine::Node* layout = getCurrentLayer()) {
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
    if (frameCount_ <= 29) {
        const float a = std::clamp(static_cast<float>(frameCount_) / 30.0f, 0.0f, 1.0f);
        const bool orchestral = LAST_MUSIC == kOrchestralMusic && !isPrestige_;
        VyrAudioManager::sharedManager()->setBackgroundMusicVolume(orchestral ? 1.0f - 0.3f * a : 0.5f * a);
    }
    if (PLAY_UI_WOOSH_SOUND) {
        PLAY_UI_WOOSH_SOUND = false;
        playSound(kSoundWhoosh, false, 1.0f, 4);
    }
    if (InAppMessageManager::REWARD_COUNT_FOR_SESSION != lastRewardCount_) {
        updateBonuses();
        lastRewardCount_ = InAppMessageManager::REWARD_COUNT_FOR_SESSION;
    }
}

void IslandEngine::updateView() {
    if (frameCount_ % 2 == 0 && frameCount_ > 2) updateTiles();
    updateClouds();
    updateOverlay();
    updateParticles();
    updateInterface();
    updateOptimisations();
}

void IslandEngine::updateStateNormal() {
    if (!isPinching_) {
        harvestHeld();
        runCamera();
    }
    updateView();
    if (stateFrames_ == 1) showTutorialIfNecessary();
}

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
            sprite->stopAllActions();
            sprite->setScaleX(s * 1.2f);
            sprite->setScaleY(s * 0.1f);
            sprite->runAction(squashAction(s * 0.9f, s * 1.2f, s * 1.2f, s * 0.9f, s));
            sprite->setOpacity(0);
            sprite->runAction(engine::FadeTo::create(0.083333336f, 255));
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
    if (stateFrames_ == 1 && glow) glow->pauseAll();
    if (!giftNodes_.empty() && giftNodes_.front()) runRevealStep(giftNodes_.front().get());
    mapLayer_->setPosition(mapLayer_->position() + (cameraTarget_ - mapLayer_->position()) * 0.15f);
    const float zoom = worldRoot_->scale();
    const float step = (zoomTarget_ - zoom) * 0.12f;
    worldRoot_->setScale(std::fabs(step) > 0.00005f ? zoom + step : zoomTarget_);
    updateView();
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
    if (stateFrames_ == 70) {
        redrawLowResMap();
        cameraVelocity_ = Point();
        selectedArea_ = -1;
        isFollowingDrag_ = false;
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
        VyrAudioManager::sharedManager()->setBackgroundMusicVolume(0.0f);
    }
    VyrEventTrackingManager::sharedManager()->updatePeriodicBrazeAttributes();
}

void IslandEngine::onEnterTransitionDidFinish() {
    AbstractScene::onEnterTransitionDidFinish();
    onResize();
    fadeInFromWhite();
}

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
    if (!IS_TUTORIAL && LAST_MUSIC != kOrchestralMusic) {
        stopMusic();
        if (LAST_MUSIC != 0) {
            const int track = LAST_MUSIC == 4 || LAST_MUSIC == 7 ? 6 : LAST_MUSIC;
            playMusic(track, true);
            if (track == 5) VyrAudioManager::sharedManager()->setBackgroundMusicOffset(9.97f);
            if (track == 6) VyrAudioManager::sharedManager()->setBackgroundMusicOffset(15.7f);
        }
        LAST_MUSIC = 0;
    }
    isHutTutorial_ = IS_HUT_TUTORIAL;
}

void IslandEngine::keyBackClicked() {
    if (QuillanMenuScene* tutorial = getTutorial()) {
        tutorial->keyBackClicked();
        return;
    }
    if (state_ == IslandStateNS::Gifting) return;
    if (getOverlay(PageIdNS::SUNMERE_INFO_POPUP)) return;
    triggerHudBack();
}

void IslandEngine::showTutorialIfNecessary() {
    VyrUserManager* player = VyrUserManager::sharedManager();
    const std::int64_t p = VyrBalancingManager::getPrestigeCount();
    auto seen = [player](int type) { return player->getHasSeenTutorial(type); };
    int type = 0;
    if (p == 1 && isPrestige_) {
        if (!seen(504)) type = seen(503) ? 504 : 0;
        if (!seen(503)) {
            VyrIslandManager* island = VyrIslandManager::sharedManager();
            const int cost = island->getCostById(4);
            const std::int64_t balance = player->getTotalPrestigePoints();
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
    VyrTutorial::TYPE = type;
    VyrTutorial* tutorial = VyrTutorial::create();
    if (!tutorial || !parent()) return;
    tutorial->setDelegate(this);
    parent()->addChild(tutorial);
    isTutorial_ = true;
}

engine::Node* IslandEngine::getTutorialFocusNode() {
    DebugManager::check(!focusNodes_.empty(), "island tutorial without focus nodes");
    return focusNodes_.empty() ? nullptr : focusNodes_.front().get();
}

engine::Node* IslandEngine::getNextTutorialFocusNode() {
    DebugManager::check(!focusNodes_.empty(), "island tutorial without focus nodes");
    return focusNodes_.empty() ? nullptr : focusNodes_.back().get();
}

void IslandEngine::advanceFocusNode() {
    if (focusNodes_.size() >= 2) focusNodes_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Map view

void IslandEngine::updateTiles() {
    if (!probeTile_) {
        probeTile_ = PlanetEngine::createSprite("island0_0.jpg");
        if (probeTile_) {
            probeTile_->setScale(DirectorUtil::contentScale());
            DebugManager::check(probeTile_->contentSize().width == 1024.0f && probeTile_->contentSize().height == 1024.0f,
                                "island tiles must be 1024 wide and high");
            int n = 0;
            while (n < 8 && FileUtil::getHasFile(StringUtil::formatString("island%d_0.jpg", n))) ++n;
            tileColumns_ = tileRows_ = n;
        }
    }
    if (!probeTile_) return;
    if (loadingTile_ && loadingTile_->isLoaded()) {
        loadingTile_.reset();
        updateTileEdges();
    }
    const int half = tileColumns_ / 2;
    const int cx = static_cast<int>(-mapLayer_->positionX() / 1024.0f) + half;
    const int cy = static_cast<int>(mapLayer_->positionY() / 1024.0f) + half;
    static const int kOrder[][2] = {{0, 0},  {-1, 0}, {1, 0},   {0, -1}, {0, 1},   {1, 1},  {-1, -1}, {1, -1}, {-1, 1},
                                    {2, 0},  {-2, 0}, {2, 1},   {-2, -1}, {2, -1}, {-2, 1}, {0, 2},   {0, -2}, {1, 2},
                                    {-1, -2}, {-1, 2}, {1, -2}, {2, 2},  {-2, -2}, {-2, 2}, {2, -2}};
    for (const auto& offset : kOrder) createTileIfNecessary(cx + offset[0], cy + offset[1]);
}

KAsyncSprite* IslandEngine::createTileIfNecessary(int column, int row) {
    if (column < 0 || row < 0 || column >= tileColumns_ || row >= tileRows_ || loadingTile_) return nullptr;
    const int key = column * 100 + row;
    if (tilesByKey_.count(key)) return nullptr;
    KAsyncSprite* tile = KAsyncSprite::create(StringUtil::formatString("island%d_%d.jpg", column, row));
    if (!tile) return nullptr;
    const int half = tileColumns_ / 2;
    tile->setScale(DirectorUtil::contentScale());
    tile->setPosition(static_cast<float>((column - half) * 1024), static_cast<float>((half - row) * 1024));
    tile->hidePlaceholder();
    tile->setAction(engine::ElasticOut::create(engine::FadeTo::create(0.3f, 255), 2.0f));
    tileLayer_->addChild(tile);
    tilesByKey_[key] = tile;
    loadingTile_ = tile;
    return tile;
}

void IslandEngine::updateTileEdges() {
    auto loaded = [this](int c, int r) {
        const auto found = tilesByKey_.find(c * 100 + r);
        return found != tilesByKey_.end() && found->second->isLoaded();
    };
    for (auto& entry : tilesByKey_) {
        const int c = entry.first / 100;
        const int r = entry.first % 100;
        const bool up = loaded(c, r - 1);
        const bool down = loaded(c, r + 1);
        const bool right = loaded(c + 1, r) || (c == tileColumns_ - 1 && c != 0);
        const bool left = loaded(c - 1, r) || c == 0;
        entry.second->setEdges(up, right, down, left);
    }
}

void IslandEngine::redrawLowResMap() {
    if (!lowResTexture_ || !lowResTexture_->sprite()) return;
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        for (const auto& child : batch->children()) child->setVisible(true);
    }
    const float size = static_cast<float>(lowResTextureSize_);
    const float pictureScale = lowResTexture_->sprite()->scaleX();
    lowResTexture_->begin(engine::Color4F(180.0f / 255.0f, 220.0f / 255.0f, 240.0f / 255.0f, 0.09f));
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        batch->setScale(pictureScale > 0.0f ? 1.0f / pictureScale : 1.0f);
        batch->setPosition(size / 2.0f, size / 2.0f);
        batch->visit();
    }
    lowResTexture_->end();
    for (engine::SpriteBatch* batch : {decalBatch_.get(), itemBatch_.get()}) {
        batch->setScale(1.0f);
        batch->setPosition(Point());
    }
}

void IslandEngine::updateOptimisations() {
    const float zoom = worldRoot_->scale();
    updateOptimisationForNode(decalBatch_.get(), 1, 150.0f);
    updateOptimisationForNode(itemBatch_.get(), 2, 150.0f);
    updateOptimisationForNode(tileLayer_.get(), 3, zoom > 0.0f ? 1024.0f / zoom : 1024.0f);
    updateOptimisationForNode(smallPlanetoidLayer_.get(), 4, 200.0f);
    const bool near = zoom > ZOOM_LOW_DETAIL;
    decalBatch_->setVisible(near);
    itemBatch_->setVisible(near);
    smallPlanetoidLayer_->setVisible(near);
    lowResTextureLayer_->setVisible(!near);
    bigPlanetoidLayer_->setVisible(!near);
    lowResLayer_->setVisible(frameCount_ < 480);
    if (cloudFlatNode_) {
        const Point p = cloudFlatNode_->position();
        const bool outside = p.x < -778.414f || p.x > 1568.218f || p.y < 165.464f || p.y > 1134.038f;
        cloudFlatNode_->setVisible(!near || outside);
    }
}

void IslandEngine::updateOptimisationForNode(engine::Node* node, int id, float margin) {
    if (!node) return;
    const engine::Size size = pageSize();
    const Point a = node->worldToNode(nodeToWorld(Point()));
    const Point b = node->worldToNode(nodeToWorld(Point(size.width, size.height)));
    const float left = std::min(a.x, b.x) - margin;
    const float right = std::max(a.x, b.x) + margin;
    const float bottom = std::min(a.y, b.y) - margin;
    const float top = std::max(a.y, b.y) + margin;
    auto& children = node->children();
    const std::size_t count = children.size();
    if (count == 0) return;
    const std::size_t tested = std::min<std::size_t>(count, 50);
    std::size_t offset = count < 50 ? 0 : static_cast<std::size_t>(cullingOffsets_[id]);
    for (std::size_t i = 0; i < tested; ++i) {
        engine::Node* child = children[(offset + i) % count].get();
        const Point p = child->position();
        child->setVisible(p.x > left && p.x < right && p.y > bottom && p.y < top);
    }
    if (count >= 50) cullingOffsets_[id] = static_cast<int>((offset + tested) % count);
}

void IslandEngine::updateParticles() {
    const float zoom = worldRoot_->scale();
    ambientDustLayer_->setPosition(mapLayer_->position() * (zoom * 1.3f));
    if (dustEmitters_.size() == 3 && dustEmitters_[1].size() == 3 && dustEmitters_[1][1]) {
        const engine::Size size = pageSize();
        const Point e = dustEmitters_[1][1]->position();
        const Point s = ambientDustLayer_->position() - Point(size.width / 2.0f, size.height / 2.0f) + e;
        auto moveColumn = [this](std::size_t column, float dx) {
            for (auto& emitter : dustEmitters_[column]) {
                if (emitter) emitter->setPosition(emitter->position() + Point(dx, 0.0f));
            }
        };
        auto moveRow = [this](std::size_t row, float dy) {
            for (auto& column : dustEmitters_) {
                if (column[row]) column[row]->setPosition(column[row]->position() + Point(0.0f, dy));
            }
        };
        if (s.x < -400.0f && e.x < 1700.0f) {
            moveColumn(0, 1200.0f);
            std::rotate(dustEmitters_.begin(), dustEmitters_.begin() + 1, dustEmitters_.end());
        } else if (s.x > 400.0f && e.x > -900.0f) {
            moveColumn(2, -1200.0f);
            std::rotate(dustEmitters_.begin(), dustEmitters_.begin() + 2, dustEmitters_.end());
        } else if (s.y < -400.0f && e.y < 1000.0f) {
            moveRow(0, 1200.0f);
            for (auto& column : dustEmitters_) std::rotate(column.begin(), column.begin() + 1, column.end());
        } else if (s.y > 400.0f && e.y > -1.0f) {
            moveRow(2, -1200.0f);
            for (auto& column : dustEmitters_) std::rotate(column.begin(), column.begin() + 2, column.end());
        }
    }
    const float rate = zoomTarget_ < ZOOM_CLOSE ? 0.0f : dustEmissionRate_ * (0.5f + 0.5f * ownedRatio_);
    for (auto& column : dustEmitters_) {
        for (auto& emitter : column) {
            if (emitter) emitter->setEmissionRate(rate);
        }
    }
}

void IslandEngine::updateClouds() {
    if (!worldRoot_ || !mapLayer_) return;
    const float zoom = worldRoot_->scale();
    const float c = 1.8f / zoom * 512.0f;
    Point p = mapLayer_->position() * 1.1f;
    p.x += c * (static_cast<float>(frameCount_ % 1080) / -1080.0f);
    p.y += c * (static_cast<float>(frameCount_ % 2160) / -2160.0f);
    for (int i = 0; i < 3; ++i) {
        if (p.x < -c) p.x += c;
        if (p.x > c) p.x -= c;
        if (p.y < -c) p.y += c;
        if (p.y > c) p.y -= c;
    }
    cloudShadowLayer_->setPosition(p - mapLayer_->position());
    cloudShadowLayer_->setScale(1.8f / zoom);
    if (cloudFlatNode_) {
        const engine::Size size = pageSize();
        cloudFlatNode_->setPosition(mapLayer_->position() * (zoom * 1.1f) + Point(size.width / 2.0f, size.height / 2.0f));
        cloudFlatNode_->setScale((zoom - ZOOM_OVERVIEW) / 0.64f * 2.1f + 0.9f);
    }
}

void IslandEngine::updateOverlay() {
    if (!overlaySprite_) return;
    overlayTime_ += 0.5f;
    const float t = overlayTime_ + 0.2f * (mapLayer_->positionX() + mapLayer_->positionY());
    const float wave = (0.5f * std::sin(t / 30.0f) + 0.5f) * 55.0f + 65.0f +
                       (0.5f * std::sin(t / 7.0f) + 0.5f) * (0.5f * std::sin(t / 13.0f) + 0.5f) * 20.0f;
    overlaySprite_->setOpacity(static_cast<std::uint8_t>(std::clamp(wave * 0.9f + 20.0f, 0.0f, 255.0f)));
}

// ---------------------------------------------------------------------------------------------
// Guidance markers

void IslandEngine::updateInterface() {
    const engine::Size size = pageSize();
    const float w = size.width;
    const float h = size.height;
    const float zoom = worldRoot_->scale();
    const Point centre = Point() - mapLayer_->position();
    int nearest = 0;
    float best = 0.0f;
    for (const auto& area : areaCentres_) {
        const float d = (area.second.x - centre.x) * (area.second.x - centre.x) +
                        (area.second.y - centre.y) * (area.second.y - centre.y);
        if (nearest == 0 || d < best) {
            nearest = area.first;
            best = d;
        }
    }
    if (zoomTarget_ == ZOOM_OVERVIEW) nearest = 0;
    if (nearest != nearestArea_) {
        nearestArea_ = nearest;
        static const char* const kClips[] = {"earth_mc", "fire_mc", "wind_mc", "water_mc", "heart_mc"};
        for (int element = 1; element <= 5; ++element) {
            engine::Node* clip = getChildByName(kClips[element - 1]);
            if (!clip) continue;
            clip->stopAllActions();
            setColour(clip, 255, 255, 255);
            if (element == nearest && frameCount_ > 10) {
                clip->runAction(engine::SineOut::create(engine::TintTo::create(0.1f, 255, 255, 255)));
            }
        }
    }

    const float f = std::clamp((ZOOM_CLOSE - zoom) / 0.64f, 0.0f, 1.0f);
    const float l = (1.0f / zoom - 1.0f) * 0.6f + 1.0f;
    const float m = 53.0f * l;
    const float uiScaleY = bottomUiLayer_ ? bottomUiLayer_->scaleY() : 1.0f;
    // The HUD's margin is a window height; the page's own corners are in the page's space.
    // The 180 is the lower interface's height on the page, so markers stay clear of it.
    const float interfaceTop = VyrHud::BOTTOM_MARGIN + 180.0f * uiScaleY * scaleY();
    Point lo = mapLayer_->worldToNode(Point(0.0f, interfaceTop)) + Point(m, m);
    Point hi = screenToMap(Point(w, h)) - Point(m, m + 80.0f);
    float smallestToCorner = 1e9f;
    for (int i = 0; i <= 5; ++i) {
        engine::Node* marker = getMarker(i);
        const Point p = focusPoints_[i];
        if (!marker) continue;
        const Point s = mapToScreen(p) - Point(w / 2.0f, h / 2.0f);
        const float pageScale = scaleX() != 0.0f ? scaleX() : 1.0f;
        const Point spread = p + s * (f * zoom / pageScale);
        const Point q(std::clamp(spread.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                      std::clamp(spread.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)));
        smallestToCorner = std::min(smallestToCorner, distance(q, hi));
        const float g = distance(spread, q);
        const float o = std::clamp(g / 100.0f, 0.0f, 1.0f);
        float a = i > 0 ? std::max(f, o) : (spread.x == 0.0f && spread.y == 0.0f ? 0.0f : std::min(1.0f - f, o));
        if (state_ == IslandStateNS::Normal) {
            if (stateFrames_ <= 59) a *= std::clamp(static_cast<float>(stateFrames_) / 20.0f, 0.0f, 1.0f);
        } else {
            a = 0.0f;
        }
        float factor = a;
        if (i == 0) {
            if (p.x == 0.0f && p.y == 0.0f && zoom < ZOOM_CLOSE) a = 0.0f;
            factor = a * (0.8f + 0.2f * (0.5f + 0.5f * std::sin(static_cast<float>(frameCount_) * 0.3f)));
        }
        marker->setPosition(q);
        marker->setScale((a * 0.3f + 0.7f) * l);
        const int opacity = static_cast<int>(factor * 255.0f);
        setOpacity(marker, static_cast<std::uint8_t>(std::clamp(opacity, 0, 255)));
        marker->setVisible(opacity > 0);
        const float target = g <= 0.0f ? 90.0f : -180.0f / kPi * std::atan2(spread.y - q.y, spread.x - q.x);
        auto& children = marker->children();
        if (children.size() >= 3) {
            const float current = children[0]->rotation();
            float difference = target - current;
            if (difference > 180.0f) difference -= 360.0f;
            if (difference < -180.0f) difference += 360.0f;
            const float turned = current + difference / 5.0f;
            children[0]->setRotation(turned);
            children[2]->setRotation(turned);
        }
    }
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
        if (engine::ImageButton* tutorial = hud->getButtonByName("tutorial_btn")) {
            const Point t = mapLayer_->worldToNode(tutorial->nodeToWorld(Point()));
            const float e = smallestToCorner - (distance(hi, t) + 10.0f);
            const int opacity = static_cast<int>(std::lround(std::clamp(std::max(e, 0.0f) / 20.0f, 0.0f, 1.0f) * 255.0f));
            tutorial->setOpacity(static_cast<std::uint8_t>(opacity));
            tutorial->setEnabled(opacity > 4);
        }
    }
    for (const auto& bubble : hutBubbles_) bubble->setVisible(zoom > ZOOM_LOW_DETAIL);
    if (frameCount_ % 15 == 0) {
        const Point screenCentre = bigPlanetoidLayer_->worldToNode(nodeToWorld(Point(w / 2.0f, h / 2.0f)));
        engine::Node* closest = nullptr;
        float closestDistance = 0.0f;
        for (const auto& orb : bigPlanetoidLayer_->children()) {
            const float d = distance(orb->position(), screenCentre);
            if (!closest || d < closestDistance) {
                closest = orb.get();
                closestDistance = d;
            }
        }
        focusPoints_[0] = closest ? closest->position() : Point();
    }
}

engine::Node* IslandEngine::getMarker(int hero) const {
    const auto found = markersByHero_.find(hero);
    return found == markersByHero_.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------------------------------------
// Camera

engine::Point IslandEngine::screenToMap(const Point& screen) const {
    return mapLayer_->worldToNode(nodeToWorld(screen));
}

engine::Point IslandEngine::mapToScreen(const Point& map) const {
    return worldToNode(mapLayer_->nodeToWorld(map));
}

engine::Point IslandEngine::touchPoint(engine::Touch* touch) const {
    return touch ? touchToNode(touch) : Point();
}

engine::Size IslandEngine::pageSize() const {
    return engine::Size(static_cast<float>(getTargetWidth()), static_cast<float>(getTargetHeight()));
}

float IslandEngine::getZoom() const { return worldRoot_ ? worldRoot_->scale() : zoomTarget_; }

void IslandEngine::boundsOf(float& a, float& c) const {
    const engine::Size size = pageSize();
    const Point corner = worldRoot_->worldToNode(nodeToWorld(Point(size.width, size.height)));
    a = std::max(0.1f, 2500.0f - corner.x);
    c = std::max(0.1f, 2200.0f - corner.y);
}

void IslandEngine::runCamera() {
    float a = 0.0f;
    float c = 0.0f;
    boundsOf(a, c);
    if (dragTouch_) {
        runDrag();
    } else {
        cameraTarget_ = cameraTarget_ + cameraVelocity_;
        cameraTarget_.x = std::clamp(cameraTarget_.x, -a, a);
        cameraTarget_.y = std::clamp(cameraTarget_.y, -c, c);
        cameraVelocity_ = cameraVelocity_ * 0.96f;
        const float k = isFollowingDrag_ ? 0.9f : 0.2f;
        mapLayer_->setPosition(mapLayer_->position() + (cameraTarget_ - mapLayer_->position()) * k);
    }
    if (zoomTarget_ == ZOOM_OVERVIEW) {
        cameraTarget_.y = 0.0f;
        mapLayer_->setPositionY(0.0f);
    }
    const float zoom = worldRoot_->scale();
    float step = (zoomTarget_ - zoom) * 0.2f;
    if (std::fabs(step) > 0.0005f) {
        worldRoot_->setScale(zoom + step);
    } else {
        worldRoot_->setScale(zoomTarget_);
        step = 0.0f;
    }
    if (zoomAnchorMap_.x != 0.0f || zoomAnchorMap_.y != 0.0f) {
        cameraTarget_ = cameraTarget_ + (screenToMap(zoomAnchorScreen_) - zoomAnchorMap_);
        mapLayer_->setPosition(cameraTarget_);
        if (step == 0.0f) zoomAnchorScreen_ = zoomAnchorMap_ = Point();
    }
}

void IslandEngine::runDrag() {
    float a = 0.0f;
    float c = 0.0f;
    boundsOf(a, c);
    const Point loc = touchPoint(dragTouch_.get());
    if (!isDragging_ && !isHarvesting_) {
        const float threshold = engine::Director::shared().winSizeInPixels().width > 512.0f ? 6.0f : 3.0f;
        if (distance(loc, touchStart_) > threshold) {
            isDragging_ = true;
            clearSelection();
        } else {
            touchSmoothed_ = loc;
            return;
        }
    }
    touchSmoothed_ = touchSmoothed_ + (loc - touchSmoothed_) * 0.5f;
    const float zoom = worldRoot_->scale();
    const float pageScale = scaleX() != 0.0f ? scaleX() : 1.0f;
    Point d = (touchSmoothed_ - touchStart_) * (1.0f / (zoom * pageScale));
    if (isHarvesting_) d = d * 0.0005f;
    Point h = cameraAtTouchStart_ + d;
    const bool out = h.x < -a || h.x > a || (zoomTarget_ > ZOOM_OVERVIEW && (h.y < -c || h.y > c));
    if (h.x > a) h.x = a + (h.x - a) * 0.5f;
    if (h.x < -a) h.x = (h.x + a) * 0.5f - a;
    if (h.y > c) h.y = c + (h.y - c) * 0.5f;
    if (h.y < -c) h.y = (h.y + c) * 0.5f - c;
    dragVelocities_.push_back(h - mapLayer_->position());
    while (dragVelocities_.size() > 4) dragVelocities_.erase(dragVelocities_.begin());
    if (out) dragVelocities_.clear();
    mapLayer_->setPosition(h);
    cameraTarget_ = Point(std::clamp(h.x, -a, a), std::clamp(h.y, -c, c));
    selectedArea_ = -1;
    isFollowingDrag_ = true;
}

bool IslandEngine::pinchBegin(engine::TouchSet* touches) {
    if (isPinching_ || isPinchLocked_ || zoomTarget_ == ZOOM_OVERVIEW) return false;
    if (!touches || touches->count() != 2) {
        isPinching_ = false;
        return false;
    }
    clearSelection();
    const std::vector<Point> points = pinchPoints(this, touches);
    pinchStartDistance_ = pinchDistance_ = distance(points[0], points[1]);
    pinchStartScale_ = worldRoot_ ? worldRoot_->scale() : zoomTarget_;
    isPinching_ = true;
    return true;
}

void IslandEngine::updatePinchZoom(engine::TouchSet* touches) {
    if (!touches || touches->count() != 2 || isPinchLocked_ || zoomTarget_ == ZOOM_OVERVIEW) return;
    const std::vector<Point> points = pinchPoints(this, touches);
    pinchDistance_ = distance(points[0], points[1]);
    const float c = std::min(0.0f, pinchDistance_ - pinchStartDistance_);
    if (std::fabs(c) > 75.0f) {
        isPinching_ = false;
        zoomTarget_ = ZOOM_OVERVIEW;
        isPinchLocked_ = true;
        releaseDrag();
        return;
    }
    worldRoot_->setScale(pinchStartScale_ + c / 650.0f);
}

void IslandEngine::releaseDrag() { dragTouch_.reset(); }

void IslandEngine::doSelectArea(int area) {
    if (zoomTarget_ > ZOOM_OVERVIEW) {
        cameraTarget_ = cameraVelocity_ = Point();
        selectedArea_ = -1;
        isFollowingDrag_ = false;
        zoomTarget_ = ZOOM_OVERVIEW;
        mapLayer_->setPosition(Point());
        clearSelection();
        return;
    }
    static const std::map<int, Point> kAreas = {{1, Point(-1000.0f, 0.0f)},
                                                {2, Point(-500.0f, 0.0f)},
                                                {3, Point(0.0f, 0.0f)},
                                                {4, Point(500.0f, 0.0f)},
                                                {5, Point(1000.0f, 0.0f)}};
    const auto found = kAreas.find(area);
    cameraTarget_ = found == kAreas.end() ? Point() : Point() - found->second;
    cameraVelocity_ = Point();
    isFollowingDrag_ = false;
    selectedArea_ = area;
}

void IslandEngine::onHeroMarker(int hero) {
    if (zoomTarget_ >= ZOOM_CLOSE) {
        cameraTarget_ = Point() - focusPoints_[hero];
    } else {
        zoomTarget_ = ZOOM_CLOSE;
        zoomAnchorMap_ = focusPoints_[hero];
        zoomAnchorMap_.x *= 1.4f;
        zoomAnchorScreen_ = mapToScreen(zoomAnchorMap_);
        if (engine::Node* hut = getChildByName(StringUtil::formatString("hut_%d", hero))) {
            const float halfWidth = pageSize().width / 2.0f;
            zoomAnchorMap_ = hut->position();
            const float q = std::fabs(mapToScreen(hut->position()).x - halfWidth);
            zoomAnchorMap_.x *= q / halfWidth * 0.25f + 1.0f;
            zoomAnchorScreen_ = mapToScreen(zoomAnchorMap_);
        }
    }
    isFollowingDrag_ = false;
    cameraVelocity_ = Point();
}

engine::Node* IslandEngine::jumpZoomForFocus(bool close) {
    if (focusNodes_.empty()) return nullptr;
    zoomTarget_ = close ? ZOOM_CLOSE : ZOOM_OVERVIEW;
    worldRoot_->setScale(zoomTarget_);
    isFollowingDrag_ = false;
    cameraVelocity_ = Point();
    return focusNodes_.back().get();
}

void IslandEngine::moveCameraToFocusPoint(bool close) {
    engine::Node* node = jumpZoomForFocus(close);
    if (!node) return;
    cameraTarget_ = Point() - node->position();
    mapLayer_->setPosition(cameraTarget_);
}

void IslandEngine::moveCameraBetweenFocusPoints(bool close) {
    engine::Node* node = jumpZoomForFocus(close);
    if (!node) return;
    cameraTarget_.x = 0.5f * -node->positionX() + 0.5f * cameraTarget_.x;
    cameraTarget_.y = -node->positionY() * 0.382f;
    mapLayer_->setPosition(cameraTarget_);
}

void IslandEngine::lookAt(const Point& mapPoint) {
    cameraTarget_ = Point() - mapPoint;
    cameraVelocity_ = Point();
    isFollowingDrag_ = false;
    mapLayer_->setPosition(cameraTarget_);
}

void IslandEngine::setZoom(float zoom, bool apply) {
    zoomTarget_ = zoom;
    if (apply && worldRoot_) worldRoot_->setScale(zoom);
}

void IslandEngine::endPinch(float zoom) {
    isPinching_ = false;
    if (zoom == 0.0f) {
        isPinchLocked_ = false;
        return;
    }
    isPinchLocked_ = true;
    zoomTarget_ = zoom;
    releaseDrag();
}

void IslandEngine::setPinchZoom(float zoom) {
    if (worldRoot_) worldRoot_->setScale(zoom);
}

float IslandEngine::getPinchZoom() const { return worldRoot_ ? worldRoot_->scale() : zoomTarget_; }

void IslandEngine::onResize() {
    AbstractScene::onResize();
    if (!bottomUiLayer_) return;
    auto* hud = dynamic_cast<VyrHud*>(hud_.get());
    const float margin = hud ? hud->getBottomMargin() : 0.0f;
    const engine::Size window = engine::Director::shared().winSize();
    const float ratio = window.width > 0.0f ? window.height / window.width : 1.777f;
    const float r = std::clamp((1.777f - ratio) * 0.5f, 0.0f, 2.0f);
    engine::Node* holder = bottomUiLayer_->parent();
    const Point at = holder ? holder->worldToNode(Point(0.0f, margin)) : Point(0.0f, margin);
    bottomUiLayer_->setPositionY(at.y);
    bottomUiLayer_->setScale(1.0f - r);
}

// ---------------------------------------------------------------------------------------------
// Touches and selection

void IslandEngine::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    if (state_ != IslandStateNS::Normal || !touches || touches->empty()) return;
    if (pinchBegin(touches)) return;
    lastHarvested_.reset();
    if (engine::ImageButton* refund = getButtonByName("refund_btn")) {
        const Point local = refund->touchToNode(touches->any());
        const engine::Size box = refund->contentSize();
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= box.width && local.y <= box.height) {
            if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) {
                if (!refund->isEnabled()) hud->showTooltipRefund(hud->worldToNode(refund->nodeToWorld(Point())));
            }
            return;
        }
    }
    for (engine::Touch* touch : *touches) {
        dragTouch_ = touch;
        touchStart_ = touchSmoothed_ = touchPoint(touch);
        cameraAtTouchStart_ = mapLayer_->position();
        isDragging_ = isHarvesting_ = false;
        dragVelocities_.clear();
        touchStartFrame_ = frameCount_;
        zoomAnchorScreen_ = zoomAnchorMap_ = Point();
        touchedNode_.reset();
    }
    if (zoomTarget_ > ZOOM_OVERVIEW) {
        const Point p = screenToMap(touchStart_);
        engine::Node* hut = nullptr;
        float best = 0.0f;
        for (const auto& child : hutLayer_->children()) {
            if (child->name().compare(0, 3, "hut") != 0) continue;
            const float height = child->contentSize().height * child->scaleY();
            const float d = distance(p, child->position() + Point(0.0f, 0.25f * height));
            if (!hut || d < best) {
                hut = child.get();
                best = d;
            }
        }
        if (hut && best < 100.0f) {
            squash(hut);
            clearSelection();
            touchedNode_ = hut;
        } else {
            engine::Node* item = nearestItem(p, true, 100.0f, true);
            if (!item) item = nearestItem(p, false, 80.0f, false);
            if (item) {
                squash(item);
                touchedNode_ = item;
            }
        }
    }
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->checkTooltipAtPosition(Point());
}

engine::Node* IslandEngine::nearestItem(const Point& mapPoint, bool withOrbs, float limit, bool sizeLimit) const {
    engine::Node* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& child : itemBatch_->children()) {
        if (opacityOf(child.get()) <= 1) continue;
        if ((getOrbCount(child.get()) > 0) != withOrbs) continue;
        const float height = child->contentSize().height * child->scaleY();
        const float d = distance(mapPoint, child->position() + Point(0.0f, 0.5f * height));
        if (!best || d < bestDistance) {
            best = child.get();
            bestDistance = d;
        }
    }
    if (!best) return nullptr;
    float allowed = limit;
    if (sizeLimit) {
        const float width = best->contentSize().width * best->scaleX();
        const float height = best->contentSize().height * best->scaleY();
        allowed = std::max(limit, (width + height) / 2.0f);
    }
    return bestDistance <= allowed ? best : nullptr;
}

void IslandEngine::onTouchesMoved(engine::TouchSet* touches) {
    AbstractScene::onTouchesMoved(touches);
    if (state_ != IslandStateNS::Normal || !touches) return;
    pinchBegin(touches);
    updatePinchZoom(touches);
    if (!isHarvesting_ || zoomTarget_ <= ZOOM_OVERVIEW || !dragTouch_) return;
    const Point p = screenToMap(touchPoint(dragTouch_.get()));
    engine::Node* item = nearestItem(p, true, 80.0f, false);
    if (!item) item = nearestItem(p, false, 80.0f, false);
    if (item && item != lastHarvested_.get() && item->runningActionCount() == 0) {
        lastHarvested_ = item;
        squash(item);
        touchedNode_ = item;
    }
}

void IslandEngine::onTouchesEnded(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        if (touch != dragTouch_.get()) continue;
        releaseDrag();
        cameraVelocity_ = Point();
        for (const Point& move : dragVelocities_) {
            if (std::hypot(move.x, move.y) > std::hypot(cameraVelocity_.x, cameraVelocity_.y)) cameraVelocity_ = move;
        }
        if (state_ != IslandStateNS::Normal) continue;
        if (frameCount_ - touchStartFrame_ < TAP_FRAMES && !isDragging_) {
            cameraVelocity_ = Point();
            if (zoomTarget_ < ZOOM_CLOSE) {
                zoomTarget_ = ZOOM_CLOSE;
                zoomAnchorScreen_ = touchStart_;
                zoomAnchorMap_ = screenToMap(touchStart_);
                isFollowingDrag_ = false;
            } else if (touchedNode_) {
                engine::RefPtr<engine::Node> node = touchedNode_;
                touchedNode_.reset();
                if (!isHarvesting_) {
                    if (node->name().compare(0, 3, "hut") == 0) {
                        doSelectHut(node.get());
                    } else {
                        doSelectNode(node.get());
                    }
                }
            }
        }
    }
    isPinching_ = isPinchLocked_ = false;
}

void IslandEngine::onTouchesCancelled(engine::TouchSet* touches) {
    if (!touches) return;
    for (engine::Touch* touch : *touches) {
        if (touch == dragTouch_.get()) releaseDrag();
    }
}

void IslandEngine::harvestHeld() {
    if (!touchedNode_ || getOrbCount(touchedNode_.get()) == 0) return;
    engine::RefPtr<engine::Node> node = touchedNode_;
    clearSelection();
    doSelectNode(node.get());
    if (!isHarvesting_) {
        isHarvesting_ = true;
        lastHarvested_ = node;
    }
}

void IslandEngine::squash(engine::Node* node) {
    const float s = DirectorUtil::contentScale();
    node->setScale(s);
    node->runAction(squashAction(s * 1.4f, s * 0.6f, s * 0.9f, s * 1.1f, s));
}

int IslandEngine::getItemIdByNode(engine::Node* node) {
    if (!node || node->name().empty()) return 1;
    return std::atoi(StringUtil::replace(node->name(), "item_", "").c_str());
}

int IslandEngine::getTextColor(int element) {
    if (element == 4) return 15054799;
    if (element == 5) return 103653;
    return static_cast<int>(VyrCharacterManager::getTextColorForElement(element) & 0xFFFFFFu);
}

int IslandEngine::getItemState(engine::Node* node) const {
    const auto found = itemStates_.find(node);
    return found == itemStates_.end() ? IslandItemStateNS::Hidden : found->second;
}

std::size_t IslandEngine::getOrbCount(engine::Node* node) const {
    const auto found = planetoidsByItem_.find(node);
    return found == planetoidsByItem_.end() ? 0 : found->second.size();
}

std::vector<engine::Sprite*> IslandEngine::getCopiesById(int id) const {
    const auto found = copiesById_.find(id);
    return found == copiesById_.end() ? std::vector<engine::Sprite*>() : found->second;
}

void IslandEngine::doSelectNode(engine::Node* node) {
    if (node && getOrbCount(node) > 0) {
        harvest(node);
        return;
    }
    const float s = DirectorUtil::contentScale();
    if (!targetCircle_) {
        targetCircle_ = PlanetEngine::createSprite("targetCircle.png");
        if (targetCircle_) {
            targetCircle_->setOpacity(0);
            hutLayer_->addChild(targetCircle_.get());
        }
        beam_ = engine::Sprite::create("beam_down.png");
        if (beam_) {
            beam_->setOpacity(0);
            beam_->setAnchorPoint(Point(0.5f, 0.0f));
            markerLayer_->addChild(beam_.get());
        }
        AnimatedMenuScene* bubble = AnimatedMenuScene::create();
        if (bubble) {
            bubble->frameDuration = 1.0f / 60.0f;
            bubble->universalPositioning = false;
            bubble->useZippedMenu("islandItemInfoBubble.zip");
            bubble->setScale(1.0f);
            bubble->animify("");
            bubble->setDelegate(this);
            bubble->createWrapper("item_mc", false);
            bubble->setVisible(false);
            markerLayer_->addChild(bubble);
            infoBubble_ = bubble;
        }
    }
    const int id = getItemIdByNode(node);
    if (targetCircle_) {
        targetCircle_->stopAllActions();
        if (node) {
            float l = s * 0.5f;
            Point at = node->position();
            CircleShape shape{1.0f, 0.0f};
            if (circleShapeFor(id, shape)) {
                at.y += shape.lift * node->contentSize().height * node->scaleY();
                l *= shape.size;
            }
            targetCircle_->setPosition(at);
            targetCircle_->setOpacity(0);
            targetCircle_->setScale(l * 0.5f);
            targetCircle_->runAction(engine::Spawn::create({engine::FadeTo::create(0.2f, 255), engine::ScaleTo::create(0.2f, l)}));
        } else {
            targetCircle_->runAction(engine::FadeTo::create(0.4f, 0));
        }
    }
    if (beam_) {
        beam_->stopAllActions();
        if (node) {
            beam_->setOpacity(0);
            beam_->setPosition(node->position());
            setSize(beam_.get(), 100.0f, 1300.0f);
            beam_->runAction(engine::FadeTo::create(0.05f, 255));
        } else {
            beam_->runAction(engine::Spawn::create(
                {engine::FadeTo::create(0.3f, 0), engine::ScaleTo::create(0.3f, beam_->scaleX() * 0.2f, beam_->scaleY())}));
        }
    }
    if (!infoBubble_) return;
    if (!node) {
        infoBubble_->setVisible(false);
        return;
    }
    QuillanMenuScene* bubble = infoBubble_.get();
    bubble->stopAllActions();
    bubble->setPosition(node->position() + Point(0.0f, node->contentSize().height * node->scaleY()));
    bubble->setVisible(true);
    const int state = getItemState(node);
    bubble->gotoAndStop(state == IslandItemStateNS::Dead ? 1 : 2);
    const auto bought = boughtThisVisit_.find(node);
    const bool sellable = state != IslandItemStateNS::Dead && bought != boughtThisVisit_.end() && bought->second != 0;
    bubble->toggleChildByName("sell_btn", sellable);
    bubble->toggleChildByName("sell_txt", sellable);

    VyrIslandManager* island = VyrIslandManager::sharedManager();
    const int element = island->getElementById(id);
    const bool everyHero = island->getGladionCountById(id) == 5;
    std::string icon = everyHero ? "allElements_Icon"
                                 : StringUtil::toLowerCase(VyrCharacterManager::sharedManager()->getElementInternalName(
                                       static_cast<ElementNS::Element>(element))) +
                                       "_mc";
    static const char* const kIcons[] = {"earth_mc", "fire_mc", "wind_mc", "water_mc", "heart_mc", "allElements_Icon"};
    for (const char* name : kIcons) bubble->hideChildByName(name);
    engine::Node* placeholder = bubble->getChildByName("element_mc");
    if (engine::Node* shown = bubble->getChildByName(icon)) {
        bubble->disableTimelineControlForChild(shown);
        shown->setVisible(true);
        if (placeholder) shown->setPosition(placeholder->position());
    }
    if (placeholder) bubble->hideChild(placeholder);
    if (bubble->currentFrame() == 1) {
        if (ItemInfo* value = bubble->getItemInfoByName("bonus_value_1_txt")) {
            value->offsetX = everyHero ? 30.0f : 0.0f;
            value->applyFrame(1);
            if (engine::Node* text = bubble->getTextByName("bonus_value_1_txt")) {
                if (engine::Node* holder = text->parent()) holder->reorderChild(text, holder->children().back()->zOrder() + 1);
            }
        }
    }
    selectedCost_ = island->getCostById(id);
    const bool affordable = VyrUserManager::sharedManager()->getTotalPrestigePoints() >= selectedCost_;
    if (engine::ImageButton* buy = bubble->getButtonByName("buy_btn")) buy->setEnabled(affordable);
    if (engine::Node* buyText = bubble->getTextByName("buy_txt")) {
        if (affordable) {
            setColour(buyText, 255, 255, 255);
        } else {
            setColour(buyText, 205, 205, 205);
        }
    }
    std::string title;
    float value = 0.0f;
    bool coloured = false;
    selectedNode_ = node;
    if (state == IslandItemStateNS::Dead) {
        bubble->setStringForText(StringUtil::formatString("%d", selectedCost_), "buy_txt");
        title = island->getNameById(id);
        value = island->getElementValueById(id);
    } else if (state == IslandItemStateNS::Restored) {
        title = island->getNameById(id);
        value = island->getElementValueById(id);
        coloured = true;
    } else {
        title = island->getDeadNameById(id);
    }
    bubble->setStringForText(StringUtil::toUpperCase(title), "bonus_title_1_txt");
    bubble->setStringForText(StringUtil::toUpperCase(title), "bonus_title_2_txt");
    const std::string valueText = IslandTexts::getItemValueText(value);
    for (int n = 1; n <= 2; ++n) {
        const std::string name = StringUtil::formatString("bonus_value_%d_txt", n);
        bubble->setStringForText(valueText, name);
        if (engine::Node* text = bubble->getTextByName(name)) {
            if (coloured) {
                setColourInt(text, getTextColor(element));
            } else {
                setColour(text, 200, 200, 200);
            }
        }
    }
    if (state == IslandItemStateNS::Dead) {
        if (engine::Node* wrapper = bubble->getChildByName("item_mc")) {
            wrapper->removeAllChildren();
            if (engine::Sprite* picture = spriteFromFrame(StringUtil::formatString("item_%04d.png", id))) {
                const IslandItemTransform t = island->getTransformById(id);
                picture->setPosition(t.x, t.y);
                picture->setScaleX(t.scaleX);
                picture->setScaleY(t.scaleY);
                wrapper->addChild(picture);
            }
        }
    }
    for (const auto& entry : bubble->getChildrenByName()) {
        engine::Node* object = entry.second.get();
        if (object && object->positionX() > 720.0f && object->positionY() > 1140.0f) object->setVisible(false);
    }
}

void IslandEngine::doSelectHut(engine::Node* hut) {
    if (!hut) return;
    clearSelection();
    if (engine::Sprite* ripple = engine::Sprite::create("targetCircle.png")) {
        setSize(ripple, 2000.0f, 1000.0f);
        ripple->setPosition(hut->position());
        ripple->setOpacity(100);
        ripple->setBlend(engine::Blend::additive());
        const float sx = ripple->scaleX();
        const float sy = ripple->scaleY();
        ripple->setScaleX(sx * 0.1f);
        ripple->setScaleY(sy * 0.1f);
        ripple->runAction(engine::EaseOut::create(engine::ScaleTo::create(0.8f, sx, sy), 2.0f));
        ripple->runAction(engine::Sequence::create(
            {engine::SineOut::create(engine::FadeTo::create(0.64000005f, 0)), engine::RemoveSelf::create()}));
        markerLayer_->addChild(ripple);
    }
    const float s = DirectorUtil::contentScale();
    std::vector<engine::RefPtr<engine::Node>> inRange;
    for (const auto& item : itemBatch_->children()) {
        const float d2 = (item->positionX() - hut->positionX()) * (item->positionX() - hut->positionX()) +
                         (item->positionY() - hut->positionY()) * (item->positionY() - hut->positionY());
        if (d2 > 700.0f * 700.0f) continue;
        const float d = std::clamp(d2 / (500.0f * 500.0f), 0.0f, 1.0f);
        const float e = std::sin((1.0f - d) * 1.57f);
        item->stopAllActions();
        item->setScale(s);
        item->runAction(engine::Sequence::create(
            {engine::Delay::create(d * 0.35f), squashAction(s * (1 + 0.1f * e), s * (1 - 0.1f * e), s * (1 - 0.025f * e),
                                                            s * (1 + 0.025f * e), s)}));
        if (getOrbCount(item.get()) > 0) inRange.push_back(item);
    }
    for (const auto& item : inRange) {
        clearSelection();
        doSelectNode(item.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons, purchases, crops and refund

std::string IslandEngine::pageNameOf(engine::Node* sender) const {
    QuillanMenuScene* menu = QuillanMenuScene::getParentMenu(sender);
    return menu ? menu->getCurrentPageName() : std::string();
}

void IslandEngine::onMenuItemPressed(engine::Node* sender) {
    if (!sender || state_ != IslandStateNS::Normal) return;
    if (pageNameOf(sender) == "refundPopup") {
        onRefundPopupMenuItemPressed(sender);
        return;
    }
    const std::string& name = sender->name();
    if (name == "refund_btn") {
        openRefundPopup();
    } else if (name == "sell_btn") {
        sell();
    } else if (name == "buy_btn") {
        buy();
    } else if (name == "currency_btn") {
        cameraTarget_ = Point() - focusPoints_[0];
        isFollowingDrag_ = false;
        cameraVelocity_ = Point();
    } else if (name.find("blob_") != std::string::npos) {
        const std::size_t start = name.find("blob_") + 5;
        onHeroMarker(std::atoi(name.substr(start).c_str()));
    } else if (name == "wind_btn" || name == "fire_btn" || name == "earth_btn" || name == "heart_btn" ||
               name == "water_btn") {
        static const std::map<std::string, int> kAreas = {
            {"wind_btn", 3}, {"fire_btn", 2}, {"earth_btn", 1}, {"heart_btn", 5}, {"water_btn", 4}};
        doSelectArea(kAreas.at(name));
    } else {
        AbstractScene::onMenuItemPressed(sender);
        return;
    }
    if (isReplacementPending()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->select();
    }
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->checkTooltipAtPosition(Point());
}

void IslandEngine::buy() {
    if (!selectedNode_) return;
    // Only a ruin can be restored; a tutorial press on a restored copy buys nothing.
    if (getItemState(selectedNode_.get()) != IslandItemStateNS::Dead) return;
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (player->getTotalPrestigePoints() < selectedCost_) return;
    const int id = getItemIdByNode(selectedNode_.get());
    VyrIslandManager::sharedManager()->incrementItemById(id);
    player->removeFromTotalPrestigePoints(selectedCost_, TrackingSourceNS::SunmereItem);
    if (!isTutorial_) {
        VyrEventTrackingManager::sharedManager()->trackEventWithParameters(
            "island_item_recovery", {{"item_name", VyrIslandManager::sharedManager()->getUntranslatedNameById(id)},
                                     {"pp_spent", StringUtil::formatString("%d", selectedCost_)}});
    }
    engine::RefPtr<engine::Node> node = selectedNode_;
    clearSelection();
    selectedNode_ = node;
    boughtThisVisit_[node.get()] = 2;
    setState(IslandStateNS::Purchasing);
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->updateImmediately();
    updateBonuses();
    if (player->getHasSeenTutorial(503)) {
        VyrObjectivesManager* stats = VyrObjectivesManager::sharedManager();
        const long long spent =
            stats->getValueForStat(StatTypeNS::PRESTIGE_POINTS_SPENT_SUNMERE)->getValueAsLongLong() + selectedCost_;
        stats->setCurrentValueForStat(static_cast<std::int64_t>(spent), StatTypeNS::PRESTIGE_POINTS_SPENT_SUNMERE);
        VyrEventTrackingManager::sharedManager()->updateIntegerUserAttribute(
            VyrEventTrackingManager::USER_ATTRIBUTE_TOTAL_PRESTIGE_SPENT_SU, spent, false);
    }
}

void IslandEngine::sell() {
    DebugManager::check(selectedCost_ >= 1, "selling an item without price");
    if (!selectedNode_) return;
    engine::RefPtr<engine::Node> node = selectedNode_;
    const int id = getItemIdByNode(node.get());
    VyrIslandManager::sharedManager()->decrementItemById(id);
    VyrUserManager::sharedManager()->addToTotalPrestigePoints(selectedCost_, TrackingSourceNS::Other);
    showFrame(dynamic_cast<engine::Sprite*>(node.get()), StringUtil::formatString("item_dead_%04d.png", id));
    itemStates_[node.get()] = IslandItemStateNS::Dead;
    clearSelection();
    redrawLowResMap();
    if (auto* hud = dynamic_cast<VyrHud*>(hud_.get())) hud->updateImmediately();
    updateBonuses();
}

engine::Node* IslandEngine::createPlanetoid(const Point& point, bool small) {
    engine::Node* orb = engine::Node::create();
    orb->setPosition(point);
    if (small) {
        if (engine::Sprite* glow = engine::Sprite::create("finger_glow_down.png")) {
            glow->setScale(DirectorUtil::contentScale() * 2.5f);
            glow->setOpacity(80);
            glow->setBlend(engine::Blend::additive());
            orb->addChild(glow);
        }
    }
    if (!orbTemplates_.empty()) {
        KInstancingNode* instance = KInstancingNode::create();
        const auto pick = static_cast<std::size_t>(std::floor(MathUtil::random() * kOrbClips * 0.999f)) % orbTemplates_.size();
        instance->addChild(orbTemplates_[pick].get());
        instance->setScale(small ? 1.0f : 3.0f);
        orb->addChild(instance);
    }
    (small ? smallPlanetoidLayer_ : bigPlanetoidLayer_)->addChild(orb);
    return orb;
}

void IslandEngine::harvest(engine::Node* node) {
    const int id = getItemIdByNode(node);
    VyrIslandManager::sharedManager()->decrementSoftCountById(id);
    VyrHud::FORCE_ISLAND_BADGE_CHECK = true;
    std::vector<engine::RefPtr<engine::Node>> orbs;
    orbs.swap(planetoidsByItem_[node]);
    planetoidsByItem_.erase(node);
    const engine::Size size = pageSize();
    const Point corner(size.width - 50.0f, size.height - 50.0f);
    for (const auto& orb : orbs) {
        if (orb->parent() == smallPlanetoidLayer_.get()) {
            const Point screen = worldToNode(orb->parent()->nodeToWorld(orb->position()));
            orb->removeFromParentAndCleanup(false);
            orb->setPosition(screen);
            orb->setScale(worldRoot_->scale());
            addChild(orb.get(), 50);
            orb->runAction(engine::Sequence::create({engine::ExpoIn::create(engine::MoveTo::create(0.4f, corner)),
                                                     engine::CallWithNode::create([this](engine::Node*) { onClaimPlanetoid(); }),
                                                     engine::RemoveSelf::create()}));
        } else {
            orb->removeFromParent();
        }
    }
    if (touchedNode_.get() == node) touchedNode_.reset();
}

void IslandEngine::onClaimPlanetoid() {
    VyrUserManager::sharedManager()->addToTotalCredits(VyrBalancingManager::sharedManager()->getCreditsForCrop(), "");
    VyrHud::INVALIDATE = true;
    ++claimCount_;
    const float pitch = MathUtil::random() < 0.1f ? 1.02f : 1.0f;
    if (claimCount_ % 10 == 0 || frameCount_ - lastCoinFrame_ >= 12) {
        playSound(kSoundCoin, false, pitch, 0);
        lastCoinFrame_ = frameCount_;
    }
    if (smallPlanetoidLayer_->childCount() == 0 && !isHutTutorial_ && zoomTarget_ > ZOOM_OVERVIEW) {
        doSelectArea(3);
        releaseDrag();
    }
}

void IslandEngine::openRefundPopup() {
    const int sum = IslandRefund::getRefundPrestigePoints();
    const int price = IslandRefund::getRefundPrice(sum);
    QuillanMenuScene* popup = QuillanMenuScene::create();
    if (!popup) return;
    popup->setCurrentPageName("refundPopup");
    popup->useZippedMenu("VyrSunmereRefundPopup.zip");
    popup->setStringForText(StringUtil::formatString("%d", sum), "pp_txt");
    popup->setStringForText(StringUtil::formatString("%d", price), "cost_txt");
    LanguageManager* language = LanguageManager::sharedManager();
    const std::pair<const char*, const char*> texts[] = {
        {"close_txt", "CLOSE"},
        {"refund_txt", "REFUND"},
        {"title_txt", "REFUND YOUR FOLIUM"},
        {"description_txt", "You will reset your progress in any areas where Folium was spent!"}};
    for (const auto& text : texts) {
        popup->setStringForText(language->getText(std::string("menus.refundPopup.") + text.first, text.second), text.first);
    }
    if (sum < 1 || !VyrUserManager::sharedManager()->getCanAffordDiamonds(price)) {
        if (engine::ImageButton* confirm = popup->getButtonByName("buy_btn")) confirm->setEnabled(false);
    }
    popup->setDelegate(this);
    if (parent()) parent()->addChild(popup, 100);
    refundPopup_ = popup;
    refundPrestigePoints_ = sum;
    refundPrice_ = price;
}

void IslandEngine::onRefundPopupMenuItemPressed(engine::Node* sender) {
    QuillanMenuScene* popup = QuillanMenuScene::getParentMenu(sender);
    if (!popup) return;
    const std::string& name = sender->name();
    if (name == "buy_btn") {
        if (refundPrestigePoints_ <= 0 || refundPrice_ <= 0) return;
        IslandRefund::apply(refundPrestigePoints_, refundPrice_);
        refundPrestigePoints_ = refundPrice_ = -1;
        popup->removeFromParent();
        refundPopup_.reset();
        VyrSunmerePage::PRESTIGE_POINTS = -1;
        VyrSunmerePage::IS_PRESTIGE = false;
        engine::Scene* next = createAbstractSceneByName(PageIdNS::SUNMERE);
        if (next) engine::Director::shared().replaceScene(next);
        IS_PRESTIGE = true;
    } else if (name == "close_btn") {
        popup->removeFromParent();
        refundPopup_.reset();
    } else if (name == "clickblock") {
        // The panel "instance2" holds a tap area of its own, so a press reaching the click block
        // lies outside the panel.
        if (engine::ImageButton* close = popup->getButtonByName("close_btn")) close->activate();
    }
}

void IslandEngine::updateBonuses() {
    VyrIslandManager* island = VyrIslandManager::sharedManager();
    VyrCharacterManager* characters = VyrCharacterManager::sharedManager();
    for (int element = 1; element <= 5; ++element) {
        const float v = island->getBonusByElement(element) * 100.0f;
        const std::string name =
            StringUtil::toLowerCase(characters->getElementName(static_cast<ElementNS::Element>(element))) + "_txt";
        setStringForText(IslandTexts::getElementBonusText(v), name);
    }
    const std::int64_t points = VyrUserManager::sharedManager()->getTotalPrestigePoints();
    BigNumber* balance = BigNumber::create();
    balance->setValue(static_cast<double>(points));
    setStringForText("x" + balance->toPrettyString(), "PP_amount_txt");
    const double m = VyrBalancingManager::getPrestigeDamageMultiplier() * static_cast<double>(points) * 100.0;
    setStringForText("+" + IslandTexts::getDamageBonusText(m) + " DPS", "DPSBonus_txt");
}
