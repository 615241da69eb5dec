/*
 * Keeps the enemy readout in step with the battle by polling PlanetEngine. Each update moves the
 * health bar and samples the health, and on even frames it has refreshTexts rewrite the texts,
 * which is also where a new enemy or a switch into or out of a boss fight is noticed. refreshTexts
 * judges the forfeit offer on the ratio and drop that update stored just before, so that order
 * matters. INSTANCE holds the live widget with a reference of its own, and a new widget's init
 * releases the old one first.
 */
#include "battle/VyrEnemyProgress.h"

#include <new>

#include "actors/enemies/AbstractEnemy.h"
#include "battle/PlanetEngine.h"
#include "engine/actions/ElasticOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/base/Create.h"
#include "engine/render/Sprite.h"
#include "foundation/BigNumber.h"
#include "foundation/LanguageManager.h"
#include "foundation/NumberUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"
#include "state/VyrBalancingManager.h"

VyrEnemyProgress* VyrEnemyProgress::INSTANCE = nullptr;

namespace {
const std::vector<std::string> BOSS_OBJECTS{"boss_bar_bg", "boss_bar_timer", "boss_bar_txt"};
const std::vector<std::string> FORFEIT_OBJECTS{"forfeit_txt", "forfeit_btn"};
}  // namespace

VyrEnemyProgress* VyrEnemyProgress::create() {
    return engine::create(new (std::nothrow) VyrEnemyProgress(), [](VyrEnemyProgress* fresh) { return fresh->init(); });
}

// INSTANCE is cleared before the release, because the release may run the destructor, and code
// reached from there must not find a widget that is half torn down.
void VyrEnemyProgress::releaseInstance() {
    if (!INSTANCE) return;
    VyrEnemyProgress* old = INSTANCE;
    INSTANCE = nullptr;
    old->release();
}

// A replaced widget can live on while a parent still holds it, so its destructor must leave alone
// an INSTANCE that already points to the newer one.
VyrEnemyProgress::~VyrEnemyProgress() {
    if (INSTANCE == this) INSTANCE = nullptr;
}

bool VyrEnemyProgress::init() {
    releaseInstance();
    INSTANCE = this;
    // This is the reference that releaseInstance gives back.
    retain();
    universalPositioning = false;
    if (!QuillanMenuScene::init()) return false;
    forfeitShown_ = false;
    healthDrop_ = 0.0f;
    useZippedMenu("VyrEnemyProgress.zip");
    setScale(1.0f);
    animify("");
    convertChildToBitmapFont("enemy_health_txt", 0, 1.0f);
    convertChildToBitmapFont("boss_bar_txt", 0, 1.0f);
    setStringForText("-", "enemy_health_txt");
    setStringForText("0:59.23", "boss_bar_txt");
    // The text laid out in the menu serves as the default for the translation lookup.
    const std::string forfeitDefault = getStringForText("forfeit_txt");
    setStringForText(LanguageManager::sharedManager()->getText("hud.enemyProgress.forfeit_txt", forfeitDefault),
                     "forfeit_txt");
    // bossMode_ starts false and refreshTexts hides these groups only when it turns false again,
    // so they have to start hidden.
    hideChildrenByName(BOSS_OBJECTS);
    hideChildrenByName(FORFEIT_OBJECTS);
    hideChildByName("white_mc");
    update(0.0f);
    setStringForText("-", "enemy_name_txt");
    // The white name stands over the sky, pale in some locations: a dark ring keeps it read.
    if (auto* label = dynamic_cast<TextLabel*>(getChildByName("enemy_name_txt"))) {
        label->outlineType = TextLabel::OUTLINE_RING;
        label->outlineSize = 1.0f;
        label->outlineColor = engine::Color4B(20, 12, 16, 255);
    }
    if (engine::Node* name = getChildByName("enemy_name_txt")) {
        const engine::Size size = name->contentSize();
        const float sx = name->scaleX(), sy = name->scaleY();
        const engine::Point anchor = name->anchorPoint();
        // Moving the anchor alone would shift the text, so the offsets below make up for it: a
        // label 200 wide at scale 0.5, anchored at its left edge, needs 200 * 0.5 * 0.5 = 50 more
        // in x.
        name->setAnchorPoint(engine::Point(0.5f, 0.5f));
        if (ItemInfo* item = getItemInfoByName("enemy_name_txt")) {
            // The label keeps its laid-out place but scales and flashes about its centre.
            item->offsetX += size.width * sx * (0.5f - anchor.x);
            item->offsetY += size.height * sy * (0.5f - anchor.y);
            item->lastAppliedFrame = -1;
            item->applyFrame(1);
        }
    }
    return true;
}

void VyrEnemyProgress::onEnterTransitionDidFinish() {
    QuillanMenuScene::onEnterTransitionDidFinish();
    unscheduleUpdate();
    scheduleUpdate();
}

float VyrEnemyProgress::timeRatio(int framesLeft, int framesAllowed) {
    if (framesAllowed <= 0) return 0.0f;
    return static_cast<float>(framesLeft) / static_cast<float>(framesAllowed);
}

// Here q is the share of time left, h the share of health left and d the health lost over the last
// sample. With 60% of the time left, a drop of 0.01 is slow enough to offer; with 45% left, health
// of 0.7 offers whatever the drop. Below two prestiges the answer is always no.
bool VyrEnemyProgress::shouldOfferForfeit(float q, float h, float d, long prestigeCount) {
    if (prestigeCount < 2) return false;
    return (q < 0.65f && d < 0.02f) || (q < 0.5f && h > 0.65f);
}

// The bar is set to its target first, so the easing in update finds no gap to close. The call
// still counts as a frame for frameCounter_ and, at zero health, for framesAtZero_.
void VyrEnemyProgress::updateImmediately() {
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    AbstractEnemy* enemy = battle ? battle->getEnemy() : nullptr;
    if (engine::Sprite* bar = getSpriteByName("enemy_health_bar")) {
        const float r = enemy ? enemy->getHealthRatio() : healthRatio_;
        bar->setScaleX(r <= 0.0f ? 0.0f : r * DirectorUtil::contentScale());
    }
    refreshNow_ = true;
    update(0.0f);
}

void VyrEnemyProgress::setCompact(bool compact) {
    toggleChildByName("enemy_name_txt", !compact);
    setScale(compact ? 0.7f : 1.0f);
    setPositionY(compact ? -110.0f : 0.0f);
}

void VyrEnemyProgress::introduce(AbstractEnemy* enemy) {
    // lastEnemy_ is only compared with the current enemy, never dereferenced, so it may outlast
    // the enemy it points to.
    lastEnemy_ = enemy;
    if (engine::Node* flash = getChildByName("white_mc")) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(flash)) {
            sprite->setOpacity(255);
            sprite->setColor(engine::Color3B(155, 155, 155));
        }
        flash->setVisible(true);
        flash->stopAllActions();
        flash->runAction(engine::FadeTo::create(0.25f, 0));
    }
    if (engine::Node* name = getChildByName("enemy_name_txt")) {
        if (ItemInfo* item = getItemInfoByName("enemy_name_txt")) {
            item->lastAppliedFrame = -1;
            item->applyFrame(1);
        }
        if (auto* rgba = dynamic_cast<engine::RGBA*>(name)) rgba->setOpacity(0);
        name->setVisible(true);
        name->stopAllActions();
        name->runAction(engine::FadeTo::create(0.25f, 255));
        // The resting scale is read after frame 1 is applied again and the old actions are
        // stopped; otherwise an introduction that cuts another short could take a half-grown scale
        // as the final one.
        const float scale = name->scale();
        name->setScale(scale * 0.5f);
        name->runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.25f, scale), 2.0f));
    }
    setScale(0.5f);
    stopAllActions();
    runAction(engine::ElasticOut::create(engine::ScaleTo::create(0.25f, 1.0f), 2.0f));
}

void VyrEnemyProgress::refreshTexts() {
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    if (!battle) return;
    AbstractEnemy* enemy = battle->getEnemy();
    if (enemy) {
        // While the widget is hidden lastEnemy_ stays as it was, so the introduction waits for the
        // first refresh after it is shown.
        if (enemy != lastEnemy_ && isVisible()) introduce(enemy);
        const LocalisationInfo name = enemy->getName();
        setStringForText(LanguageManager::sharedManager()->getText(name.key, name.englishDefault), "enemy_name_txt");
        if (BigNumber* health = enemy->getRemainingHealth()) setStringForText(health->toPrettyString(), "enemy_health_txt");
    }
    float q = 1.0f;
    if (bossMode_) {
        const int left = battle->getFramesUntilBossWins();
        const int allowed = battle->getFramesToBeatBoss();
        q = timeRatio(left, allowed);
        // Frames become hundredths of a second at 60 frames a second: 90 frames give 150.
        // Multiplying first matters in whole numbers, as 59 / 60 would already be 0.
        setStringForText(NumberUtil::formatTimeScore(left * 100 / 60), "boss_bar_txt");
        if (engine::Node* timer = getChildByName("boss_bar_timer")) {
            timer->setScaleX(q * DirectorUtil::contentScale());
        }
    }
    if (!enemy) return;
    const bool boss = enemy->isBoss();
    // The timer block above still used the old mode, so the timer first moves on the refresh after
    // a boss appears. The forfeit is likewise judged only from that refresh on, when q is a real
    // ratio and not the default of 1.
    if (boss != bossMode_) {
        bossMode_ = boss;
        if (boss) {
            showChildrenByName(BOSS_OBJECTS);
            forfeitShown_ = false;
        } else {
            hideChildrenByName(BOSS_OBJECTS);
            hideChildrenByName(FORFEIT_OBJECTS);
        }
    } else if (bossMode_ && !forfeitShown_ &&
               shouldOfferForfeit(q, healthRatio_, healthDrop_,
                                  static_cast<long>(VyrBalancingManager::getPrestigeCount()))) {
        showChildrenByName(FORFEIT_OBJECTS);
        forfeitShown_ = true;
    }
}

void VyrEnemyProgress::update(float dt) {
    ++frameCounter_;
    QuillanMenuScene::update(dt);
    PlanetEngine* battle = PlanetEngine::INSTANCE;
    AbstractEnemy* enemy = battle ? battle->getEnemy() : nullptr;
    if (engine::Sprite* bar = getSpriteByName("enemy_health_bar")) {
        const float r = enemy ? enemy->getHealthRatio() : healthRatio_;
        const float target = r * DirectorUtil::contentScale();
        // A rise shows at once, while a fall closes half the gap each frame: at a content scale of
        // 1, a drop from 1.0 to 0.2 passes through 0.6, 0.4 and 0.3. Halving alone would leave a
        // sliver at zero health, hence the snap below.
        if (target > bar->scaleX()) {
            bar->setScaleX(target);
        } else {
            bar->setScaleX(bar->scaleX() + (target - bar->scaleX()) * 0.5f);
        }
        if (r <= 0.0f) bar->setScaleX(0.0f);
        healthRatio_ = r;
        if (frameCounter_ % SAMPLE_FRAMES == 0) {
            // The drop covers SAMPLE_FRAMES frames: a sample of 0.80 followed by 0.75 gives 0.05.
            // It is negative when the ratio has risen.
            healthDrop_ = healthSample_ - r;
            healthSample_ = r;
        }
    }
    if (frameCounter_ % 2 == 0) refreshNow_ = true;
    if (refreshNow_) {
        refreshNow_ = false;
        refreshTexts();
    }
    if (healthRatio_ <= 0.0f) {
        // Testing for equality hides the widget once per stretch at zero, so a later
        // setVisible(true) from elsewhere is not undone on the next frame.
        if (++framesAtZero_ == HIDE_AFTER_FRAMES) setVisible(false);
    } else {
        framesAtZero_ = 0;
    }
}
