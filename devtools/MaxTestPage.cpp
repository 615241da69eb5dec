/*
 * Shows one packaged layout at a time and swaps it in place when a key changes the index. Both key
 * handlers only move `layoutIndex` and leave wrapping, unloading, loading and the title to
 * `loadMenu`. Dropping a layout re-enters `init`, which `reloading_` cuts short. Separately, the
 * touch handlers record a finger position that `update` feeds each frame to the tile mosaic, which
 * stays idle until `createMosaic` has built a grid.
 */
#include "devtools/MaxTestPage.h"

#include <cmath>
#include <memory>

#include "engine/base/Dictionary.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/particles/EmbeddedImage.h"
#include "engine/render/Sprite.h"
#include "foundation/FileUtil.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "scenes/kit/DirectorUtil.h"
#include "screens/shop/ScreenPattern.h"

namespace {
constexpr int kScrubTimeline = 3;
// Kept outside the page so that the title can still be read after the page is destroyed; the
// destructor sets it one last time.
std::string lastTitle;

void setTitle(const std::string& title) {
    lastTitle = title;
    PlatformUtils::sharedUtils()->setTitle(title);
}
}  // namespace

const std::vector<std::string>& MaxTestPage::layoutList() {
    static const std::vector<std::string> names = {
        "fontCalibration", "beatTheBossBtn", "beatTheMegaBossBtn", "VyrAddCrateFullPopup", "VyrAddCratePopup",
        "VyrAddGladionPopup", "VyrAreaAnnouncement", "VyrBeatMurkhulBtn", "VyrBuyWithIAPPopup",
        "VyrMurkhulAnnouncement", "VyrMurkhulBattlePage", "VyrCarbonBankPopup", "VyrCloudSavePopup",
        "VyrConnectionWarningPopup", "VyrCrateQuizPopup", "VyrCrateRewardPopup", "VyrCratesPage",
        "VyrDroneCratePopup", "VyrDropRateTables", "VyrEnemyProgress", "VyrGachaRevealPage", "VyrSunmereInfoPopup",
        "VyrSunmerePage", "VyrSunmereRefundPopup", "VyrHud", "VyrIdleEarningsPopup", "VyrInternetNoticePopup",
        "VyrIntroductionPage", "VyrLevelProgress", "VyrMegaBossTauntTemplate", "VyrPleaseWaitPopup",
        "VyrPostPrestigeAnnouncement", "VyrPowerGalleryInfoPopup", "VyrPowerGalleryPage",
        "VyrPowerGalleryUpgradePopup", "VyrPrePrestigeAnnouncement", "VyrPreRunPopup", "VyrPrestigeFightInfoPopup",
        "VyrPrestigeInfoPopup", "VyrPrestigeInfoPopup2", "VyrPrivacyPopup", "VyrQuestDropDown", "VyrRatePopup",
        "VyrRecyclingInfoPopup", "VyrSettingsPage", "VyrShieldPage", "VyrShopPage", "VyrSkipQuestPopup",
        "VyrStarterPack", "VyrTooltip", "VyrTransition_BossWins_DrVexley", "VyrTransition_BossWins_Fallox",
        "VyrTransition_BossWins_Gorvash", "VyrTransition_BossWins_Grabbard", "VyrTransition_BossWins_Oozmund",
        "VyrTransition_BossWins_Scurrik", "VyrTransition_Generic_iru", "VyrTransition_Generic_tavo",
        "VyrTransition_Generic_nessa", "VyrTransition_Generic_pemo", "VyrTransition_Generic_brant",
        "VyrTransitionBossTemplate", "VyrTutorialGladionLevelUp", "VyrTutorialTemplate",
        "VyrTutorialBrantPassiveSkill", "IslandEngine", "islandItemInfoBubble", "islandGladionBubble",
        "pallet_interface"};
    return names;
}

const std::string& MaxTestPage::getLastTitle() { return lastTitle; }

MaxTestPage* MaxTestPage::create() { return ScreenPattern::create<MaxTestPage>(); }

engine::Scene* MaxTestPage::scene() { return ScreenPattern::plainScene(create()); }

MaxTestPage::~MaxTestPage() { setTitle("Solvane"); }

bool MaxTestPage::init() {
    // Reached when `loadMenu` drops the old layout. Going further would add a second background,
    // reset `layoutIndex` to the first layout and call `loadMenu` again from inside itself.
    if (reloading_) return QuillanMenuScene::init();
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::MAX_TEST);
    if (engine::Sprite* background = addBackgroundByName("dev-ld.png", 135)) {
        applySmartStretchToBackground(background);
        // After the quarter turn the picture's own x axis runs along the screen's height, so the
        // two scales trade places: 2 by 3 becomes 3 by 2.
        const float scaleX = background->scaleX();
        background->setScaleX(background->scaleY());
        background->setScaleY(scaleX);
        background->setRotation(90.0f);
    }
    // The index counts from zero, so 14 opens on VyrCrateQuizPopup, the fifteenth name, and the
    // title reads "(14/69)".
    layoutIndex = FIRST_LAYOUT;
    loadMenu();
    setTouchEnabled(true);
    return true;
}

void MaxTestPage::loadMenu() {
    // The follower is off while the layouts are exchanged and goes back on only once the new menu
    // is loaded.
    setDevTouchFollower(nullptr, kScrubTimeline, false);
    reloading_ = true;
    closeMenu();
    reloading_ = false;
    // The count is made an int because an unsigned one would turn a negative index into a huge
    // number. With 69 names, -1 gives a remainder of -1, then 68, the last layout; 69 gives 0, the
    // first.
    const int count = static_cast<int>(layoutList().size());
    // Stepping past either end comes round to the other.
    layoutIndex = ((layoutIndex % count) + count) % count;
    const std::string& name = layoutList()[static_cast<std::size_t>(layoutIndex)];
    setTitle(fs("- %s (%d/%d) -\n", name.c_str(), layoutIndex, count));
    useZippedMenu(getPath(name + ".zip"));
    setDevTouchFollower(this, kScrubTimeline, true);
    scheduleUpdate();
    gotoAndPlay(1);
    hideChildrenByName({"iap_popup_clickblock", "crates_popup_clickblock", "clickblock", "support_email_btn2"});
}

void MaxTestPage::keyLeftClicked() {
    --layoutIndex;
    loadMenu();
}

void MaxTestPage::keyRightClicked() {
    ++layoutIndex;
    loadMenu();
}

void MaxTestPage::keyForwardClicked() {
    if (isPlaying()) {
        stop();
    } else {
        play();
    }
}

void MaxTestPage::keyBackClicked() { ScreenPattern::activateButton(this, "back_btn"); }

// Keeps the previous point when there is no touch to read. Only the ended and cancelled handlers
// clear it.
void MaxTestPage::setTouch(engine::TouchSet* touches) {
    engine::Touch* touch = touches ? touches->any() : nullptr;
    if (touch) touchPoint = touch->location();
}

void MaxTestPage::onTouchesBegan(engine::TouchSet* touches) {
    AbstractScene::onTouchesBegan(touches);
    setTouch(touches);
}

void MaxTestPage::onTouchesMoved(engine::TouchSet* touches) {
    AbstractScene::onTouchesMoved(touches);
    setTouch(touches);
}

// The origin stands for "no finger": `updateMosaic` treats any other point as a finger held down.
void MaxTestPage::onTouchesEnded(engine::TouchSet*) { touchPoint = engine::Point(); }

void MaxTestPage::onTouchesCancelled(engine::TouchSet*) { touchPoint = engine::Point(); }

void MaxTestPage::update(float dt) {
    ++frameCount;
    AbstractScene::update(dt);
    updateMosaic();
}

// Runs once a frame in three steps: ease the swell, scale each tile, then reorder the tiles by
// size.
void MaxTestPage::updateMosaic() {
    const bool down = touchPoint.x != 0.0f || touchPoint.y != 0.0f;
    // Covers a fifth of the remaining way to its target each frame, whatever the frame time: from
    // rest under a finger it goes 0.14, then 0.252, towards 0.7, and it fades the same way on
    // release. It moves even when there is no mosaic.
    mosaicSwell += ((down ? 0.7f : 0.0f) - mosaicSwell) * 0.2f;
    if (!mosaic) return;
    auto& tiles = mosaic->children();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        engine::Node* tile = tiles[i].get();
        // An idle ripple of 3 per cent either way. Each tile runs 0.045 radians ahead of the one
        // before it in the list, and a full wave takes about 126 frames.
        float scale = 1.0f + 0.03f * std::sin((0.9f * static_cast<float>(i) + static_cast<float>(frameCount)) * 0.05f);
        if (down) {
            const engine::Point at = tile->nodeToWorld(engine::Point());
            const float distance = std::hypot(at.x - touchPoint.x, at.y - touchPoint.y);
            // Full effect within 20 units of the finger, then falling with distance: at 80 units
            // closeness is 0.25, which adds 0.175 to the scale at a swell of 0.7. A distance of
            // zero is caught before the division.
            const float closeness = distance > 0.0f ? std::fmin(1.0f, 20.0f / distance) : 1.0f;
            scale += mosaicSwell * closeness;
        }
        tile->setScale(scale);
    }
    // A bubble sort that moves larger tiles towards the end of the child list. It may run to
    // completion while a finger is down, but makes at most two passes a frame otherwise, so the
    // order then settles gradually.
    const std::size_t passes = down ? tiles.size() : 2;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        bool swapped = false;
        for (std::size_t i = 0; i + 1 < tiles.size(); ++i) {
            // The margin keeps nearly equal tiles from trading places every frame: 1.020 before
            // 1.017 stays, 1.10 before 1.02 is swapped.
            if (tiles[i + 1]->scaleY() < tiles[i]->scaleY() - 0.005f) {
                std::swap(tiles[i], tiles[i + 1]);
                swapped = true;
                // Skips past the tile just moved up, so it climbs at most one place in a pass.
                ++i;
            }
        }
        if (!swapped) break;
    }
}

void MaxTestPage::onMenuItemPressed(engine::Node* sender) {
    // Placeholder presses are dealt with here and never reach the base page.
    if (ScreenPattern::handlePlaceholderPress(this, sender)) return;
    AbstractScene::onMenuItemPressed(sender);
}

// The page follows its own drags; the binding holds the page, so it goes while the page is off
// screen, or the page would never be freed.
void MaxTestPage::onEnter() {
    AbstractScene::onEnter();
    setDevTouchFollower(this, kScrubTimeline, true);
}

void MaxTestPage::onExit() {
    setDevTouchFollower(nullptr, kScrubTimeline, false);
    AbstractScene::onExit();
}

// Lays a dimmed copy of the whole picture under a grid of tiles cut from the same texture. If the
// picture cannot be made, nothing is added and `mosaic` keeps its value.
void MaxTestPage::createMosaic() {
    const float factor = DirectorUtil::contentScale();
    engine::Node* root = engine::Node::create();
    engine::Sprite* whole = engine::Sprite::create("powerCard_EarthUppercut.jpg");
    if (!root || !whole) return;
    root->setPosition(engine::Point(static_cast<float>(getTargetWidth()) * 0.5f, static_cast<float>(getTargetHeight()) * 0.5f));
    whole->setScale(factor);
    whole->setColor(engine::Color3B(155, 155, 155));
    whole->setOpacity(155);
    root->addChild(whole);
    engine::Node* grid = engine::Node::create();
    grid->setScale(factor);
    root->addChild(grid);
    // The grid is scaled by `factor`, so dividing here makes each tile 40 units wide under `root`,
    // whatever the factor: at 2, a side of 20 is doubled again.
    const float d = 40.0f / factor;
    for (int c = 0; c < 8; ++c) {
        for (int b = 0; b < 8; ++b) {
            engine::Sprite* tile = engine::Sprite::create(whole->texture(), engine::Rect(2 + b * d, 2 + c * d, d, d));
            if (!tile) continue;
            // Centres the grid on its parent: columns run from -3.5 to +3.5 tile sides. The row
            // sign is reversed because texture rows count downwards while y grows upwards.
            tile->setPosition(engine::Point((static_cast<float>(b) - 3.5f) * d, (3.5f - static_cast<float>(c)) * d));
            if (engine::Sprite* border = engine::Sprite::create("tileBorder.png")) {
                border->setPosition(engine::Point(d * 0.5f, d * 0.5f));
                tile->addChild(border);
            }
            grid->addChild(tile);
        }
    }
    addChild(root);
    // Points at the grid and not at `root`, because `updateMosaic` scales and sorts every child
    // and must not meet the dimmed picture.
    mosaic = grid;
    setTouchEnabled(true);
}

void MaxTestPage::loadAllPNG() {
    std::unique_ptr<JSONValue> list(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath("filelist.json")));
    if (!list || !list->IsObject()) return;
    for (const std::string& name : list->AsObject().arrayOfStringsValueForKey("universal")) {
        if (name.find(".png") == std::string::npos) continue;
        engine::Sprite* sprite = engine::Sprite::create(name);
        if (!sprite) continue;
        const engine::Size size = sprite->contentSize();
        // Width and height are fitted to 50 separately, so proportions are lost: 200 by 100 gets
        // scales of 0.25 and 0.5. An empty side keeps its scale and avoids a division by zero.
        if (size.width > 0.0f) sprite->setScaleX(50.0f / size.width);
        if (size.height > 0.0f) sprite->setScaleY(50.0f / size.height);
        sprite->setPosition(engine::Point(static_cast<float>(getTargetWidth()) * (0.1f + 0.8f * static_cast<float>(MathUtil::random())),
                                          static_cast<float>(getTargetHeight()) * (0.1f + 0.8f * static_cast<float>(MathUtil::random()))));
        addChild(sprite);
    }
}

// Decodes the base64 text, inflates the result and writes those bytes as they are, without
// converting the picture. A result under two bytes at either stage counts as a failure, and the
// time in the file name tells separate saves apart.
bool MaxTestPage::saveTexture() {
    engine::Dictionary* particles = engine::Dictionary::fromPlistFile(FileUtil::fullPathFromRelativePath("carSmoke1.plist"));
    if (!particles) return false;
    const std::vector<unsigned char> packed = engine::EmbeddedImage::decodeBase64(particles->text("textureImageData"));
    if (packed.size() < 2) return false;
    const std::vector<unsigned char> image = engine::EmbeddedImage::inflate(packed);
    if (image.size() < 2) return false;
    const std::string path = FileUtil::getWritablePath(true) +
                             fs("savedTexture%ld.tiff", static_cast<long>(NumberUtil::getCurrentTime()));
    return FileUtil::writeFileDataToDisk(path.c_str(), image.data(), static_cast<long>(image.size()));
}
