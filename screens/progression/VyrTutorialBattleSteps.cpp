/*
 * Plays the battle's lessons as small state machines. A step function first does what must go on
 * in every frame, then returns unless this is the first frame of the step, so each branch below
 * that guard runs once per visit. A branch sets a message and a focus and then waits; the button
 * it lit is pressed, if at all, by a later step's branch, after the tap that moved the tutorial
 * on. The last branch ends the lesson. The step, its frame count and the chosen hero slot live in
 * the object and carry the state between calls.
 */
#include "screens/progression/VyrTutorial.h"

#include <algorithm>
#include <cmath>

#include "actors/locations/AbstractAnimatedScene.h"
#include "engine/render/Sprite.h"
#include "foundation/BigNumber.h"
#include "foundation/StringUtil.h"
#include "screens/shop/ScreenBattleLink.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrUserManager.h"

// The battle's tutorials: the step functions of the tutorials shown over the battle and its HUD.

void VyrTutorial::commonBattleFrame() {
    // The HUD moves on by a fixed 1/60 of a second per call, not by the real frame time, so sixty
    // calls make one second of HUD animation however long they take.
    ScreenBattleLink::keepBattleSharp();
    ScreenBattleLink::updateHud(FRAME_STEP);
}

// Makes sure the next portrait press can be paid for. It must run before that press, and it does
// nothing when a manager is missing, the cost is null or zero, or the player can already pay.
void VyrTutorial::topUpCreditsForUpgrade(int hero) {
    VyrBalancingManager* balancing = VyrBalancingManager::sharedManager();
    VyrUserManager* player = VyrUserManager::sharedManager();
    if (!balancing || !player) return;
    BigNumber* cost = balancing->getCostOfUpgradeForGladion(static_cast<GladionNS::Gladion>(hero));
    // The whole cost is added, not the shortfall: with a cost of 100 and a balance of 40 the
    // player ends at 140 and keeps 40 after the upgrade.
    if (cost && cost->isGreaterThanZero() && !player->getCanAffordCredits(cost)) player->addToTotalCredits(cost, "");
}

// Turns the standing speaker into Solvane by copying the look of the "solvane_mc" sprite onto
// "orvena_mc". The speaker node stays the same, so its position and its place in the bubble are
// untouched.
void VyrTutorial::speakAsSolvane() {
    auto* speaker = dynamic_cast<engine::Sprite*>(getChildByName("orvena_mc"));
    auto* solvane = dynamic_cast<engine::Sprite*>(getChildByName("solvane_mc"));
    if (!speaker || !solvane) return;
    if (solvane->texture()) speaker->setTexture(solvane->texture());
    // The rectangle is measured within the texture, so both are copied, texture first. The anchor
    // comes along because the two pictures may stand on different points.
    speaker->setTextureRect(solvane->textureRect());
    speaker->setAnchorPoint(solvane->anchorPoint());
}

int VyrTutorial::updateGladionIntro(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        if (VyrUserManager* player = VyrUserManager::sharedManager()) player->addToTotalCredits(BigNumber::create("2000"), "");
        showMessage("Welcome to Quorvale, this is Tavo, the leader of the Gladions.", "", true);
        // The portrait button is the fallback target. It is replaced below when the battle exists,
        // at least one hero is counted and the background holds a "gladion1" marker that has a
        // parent.
        engine::Point point = hudButtonCenter("gladion1_btn");
        VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
        if (ScreenBattleLink::battleExists() && heroes && heroes->getGladionCount() > 0) {
            QuillanMenuScene* location = ScreenBattleLink::backgroundLayer();
            engine::Node* marker = location ? location->getChildByName("gladion1") : nullptr;
            if (marker && marker->parent()) {
                // The offset is added in the marker's own parent space, before the change to world
                // and then overlay coordinates, so it scales with the location's art.
                const engine::Point spot = marker->position() + engine::Point(8.2f, 16.4f);
                point = worldToNode(marker->parent()->nodeToWorld(spot));
            }
        }
        setFocus(point, false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_2", "Gladion DPS part 1");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateJunkMonster(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Your Gladions will automatically attack Junk Monsters.", "", true);
        // The spotlight goes where the location's attacks hit its enemy, wherever its art stands it.
        auto* location = dynamic_cast<AbstractAnimatedScene*>(ScreenBattleLink::backgroundLayer());
        engine::Node* target = location ? location->getFrontAbilityContainer() : nullptr;
        // Set before onResize, which lays the overlay out again, so the layout already knows
        // whether the enemy was found when the focus point is measured.
        focusOnEnemy_ = target != nullptr;
        onResize();
        const engine::Point point =
            target ? getFocusNodeCenter(target) : engine::Point(0.5f * getTargetWidth(), 0.6715f * getTargetHeight());
        // The enemy's pictures are what the hole lights, so the speech keeps off all of them.
        engine::Node* enemy = location ? location->getEnemyContainer() : nullptr;
        const engine::Rect drawn = enemy ? drawnBox(enemy) : engine::Rect();
        // The whole enemy is aimed at only when its drawn box has a width and holds the focus
        // point. An empty box, or a point beside the pictures, leaves the aim alone. The aim has
        // to be in place before setFocus, which uses it.
        if (drawn.size.width > 0.0f && drawn.containsPoint(point)) {
            aimedNode_ = enemy;
            aimedBox_ = drawn;
        }
        setFocus(point, false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_3", "Gladion Level up");
        endTutorial();
    }
    return 0;
}

// Steps 1 to 3 each stand for one hero level, and steps whose number differs from the level are
// skipped. Starting at level 1, the presses come in steps 1, 2 and 3 at those levels, then in step
// 4 at level 4. Starting at level 3, steps 1 and 2 are skipped and step 3 makes the first press.
int VyrTutorial::updateDoubleDamage(int) {
    commonBattleFrame();
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    // Read before any press in this call, so the events below name the level the tap started from.
    // Without a character manager it counts as 0.
    const long level = heroes ? static_cast<long>(heroes->getLevelForGladion(GladionNS::TAVO)) : 0;
    if (!firstFrame()) return 0;
    QuillanMenuScene* hud = ScreenBattleLink::hud();
    if (step == 0) {
        if (level > 4) {
            // Its own key: the step's plain key holds the level-up instruction, which would be wrong here.
            showMessage("Tavo\u2019s Portrait shows his level.", "level", true);
            setFocus(hudButtonCenter("gladion1_btn"), true);
        } else {
            topUpCreditsForUpgrade(GladionNS::TAVO);
            showMessage("Tap on Tavo\u2019s Portrait to get him to level 5.", "", true);
            setFocus(hudButtonCenter("gladion1_btn"), false);
        }
    } else if (step >= 1 && step <= 3) {
        if (level <= 4 && step == level) {
            setFocus(hudButtonCenter("gladion1_btn"), false);
            pressButton("gladion1_btn", hud);
            // Pays for the press of the following step in advance; step 4 adds no credits of its
            // own and relies on this call or on the one in step 0.
            topUpCreditsForUpgrade(GladionNS::TAVO);
            trackTutorialEvent(StringUtil::formatString("Tutorial_Step_4_Level_%ld", level),
                               StringUtil::formatString("Tap_Tavo_level_%ld", level));
        } else {
            // This level is behind the hero already: on without a tap.
            ++step;
            // Zero, not one, lets the new step have its own first frame; otherwise the guard above
            // would swallow its branch.
            stepFrames = 0;
            ScreenBattleLink::fakeTouch();
        }
    } else if (step == 4) {
        showMessage("Every 5 levels, a Gladion\u2019s damage will double.", "", true);
        setFocus(hudButtonCenter("gladion1_btn"), true);
        // A hero already past level 4 sees the explanation without a press, so no credits are
        // spent for a lesson already learned.
        if (level <= 4) pressButton("gladion1_btn", hud);
        trackTutorialEvent(StringUtil::formatString("Tutorial_Step_4_Level_%ld", level),
                           StringUtil::formatString("Tap_Tavo_level_%ld", level));
    } else if (step == 5) {
        trackTutorialEvent("Tutorial_Step_4_Level_5", "Double Damage");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateTapping(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Tap rapidly on junk monsters to deal extra damage.  Try it out now!.", "", true);
        // The spot is a share of the overlay's size, not a node: on a 1000 by 1000 overlay it lies
        // at 500, 620.
        setFocus(engine::Point(0.5f * getTargetWidth(), 0.62f * getTargetHeight()), false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_5", "Teaching Tapping");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateGladionLevelUpReminder(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Hey don\u2019t forget to\nkeep levelling up\nyour Gladions.", "", true);
        setFocus(hudButtonCenter("gladion1_btn"), false);
    } else if (step == 1) {
        // The tap that left step 0 landed on the overlay, so the portrait is pressed here in its
        // place. No credits are added first, unlike in the level 5 lesson.
        pressButton("gladion1_btn", ScreenBattleLink::hud());
        trackTutorialEvent("non_essential_tutorial_4", "Reminder to level gladion past level 7.");
        endTutorial();
    }
    return 0;
}

// A silent lesson: no message, no event and a clear screen, closed by the next step. It repeats
// the end path by hand so that the focus is dropped after hasEnded is set and before doEnd.
int VyrTutorial::updateGladionLevelUp(int) {
    if (!firstFrame()) return 0;
    if (step == 0) {
        setNoFocus();
        // Comes after setNoFocus, so the step starts with the dim fully clear whatever that call
        // did to it.
        dimSprite->setOpacity(0);
    } else if (step >= 1) {
        hasEnded = true;
        setNoFocus();
        doEnd();
        if (ScreenBattleLink::battleExists()) ScreenBattleLink::onPopupClosed(this);
    }
    return 0;
}

int VyrTutorial::updateBrantPassiveSkill(int argument) { return updateGladionLevelUp(argument); }

int VyrTutorial::updateTheFight7(int) {
    commonBattleFrame();
    ScreenBattleLink::updateButtons();
    if (!firstFrame()) return 0;
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    if (step == 0) {
        showMessage("Feel free to take a break when the battle gets tough.", "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage("The gladions will earn planetoids while you're away, so you can level them up on your return!", "",
                    true);
        setNoFocus();
    } else if (step == 2) {
        // Slot 2 stays unless BRANT is hidden; then the lowest visible slot from 1 to 5 wins. With
        // 1 and 3 visible it becomes 1, and with all five hidden it remains 2. The field keeps the
        // choice so that step 3 presses the portrait lit here.
        heroSlot = 2;
        if (heroes && heroes->isGladionHidden(GladionNS::BRANT)) {
            for (int hero = 1; hero <= 5; ++hero) {
                if (!heroes->isGladionHidden(static_cast<GladionNS::Gladion>(hero))) {
                    heroSlot = hero;
                    break;
                }
            }
        }
        topUpCreditsForUpgrade(heroSlot);
        showMessage("Always remember to power up your gladions!", "", true);
        // Used when the HUD or the portrait is missing, so the step still has a hole to tap.
        engine::Point point(getTargetWidth() / 6.0f, 200.0f);
        QuillanMenuScene* hud = ScreenBattleLink::hud();
        const std::string button = StringUtil::formatString("gladion%d_btn", heroSlot);
        if (engine::Node* node = hud ? hud->getChildByName(button) : nullptr) {
            // Let the HUD settle before reading where the portrait is.
            for (int i = 0; i < 60; ++i) ScreenBattleLink::updateHud(FRAME_STEP);
            // The sixty updates above advance the HUD by one second within this frame. The centre
            // is read after them and after the button update, or the hole would sit where the
            // portrait was in mid-move.
            ScreenBattleLink::updateButtons();
            point = getFocusNodeCenter(node);
        }
        setFocus(point, false);
    } else if (step == 3) {
        trackTutorialEvent("tutorial_fight7_step_01", "take_break_when_battle_tough");
        pressButton(StringUtil::formatString("gladion%d_btn", heroSlot), ScreenBattleLink::hud());
        // The portrait press comes before the tutorial counts as ended, and the battle is told
        // last. Its waiting state is then run once with zero time, so it reacts in this frame
        // without any time passing.
        hasEnded = true;
        showMessage("...", "", true);
        setNoFocus();
        doEnd();
        if (ScreenBattleLink::battleExists()) {
            ScreenBattleLink::onPopupClosed(this);
            ScreenBattleLink::updateStateWaiting(0.0f);
        }
    }
    return 0;
}

int VyrTutorial::updateBosses1(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage(
            "You\u2019re about to face a Boss. These are tough enemies with a lot of health.  Tap on the icon to continue.",
            "", true);
        setFocus(getButtonCenter("boss_btn", ScreenBattleLink::bossButtonClip()), false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_6", "Bosses part 1 - highlight boss");
        // The battle learns that the overlay has closed before the boss button is pressed, so the
        // press reaches a battle that no longer counts this popup as open.
        endTutorial();
        pressButton("boss_btn", ScreenBattleLink::bossButtonClip());
    }
    return 0;
}

int VyrTutorial::updateMegaBoss1(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("This is a Mega Boss, they are even tougher than the previous Boss.  Tap the icon to continue..", "",
                    true);
        setFocus(getButtonCenter("boss_btn", ScreenBattleLink::bossButtonClip()), false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_8", "Mega Boss part 1 - highlight icon");
        endTutorial();
        pressButton("boss_btn", ScreenBattleLink::bossButtonClip());
    }
    return 0;
}

int VyrTutorial::updateMegaBoss2(int) {
    if (!firstFrame()) return 0;
    if (step == 0) {
        speakAsSolvane();
        // The reply may be empty, in which case a fixed line is used. It is shown as given,
        // without asking for a translation.
        std::string reply = ScreenBattleLink::takeSolvaneReply();
        if (reply.empty()) reply = "Not if I have anything to say about it.";
        showMessage(reply, "", false);
        setNoFocus();
        dimSprite->setOpacity(0);
    } else if (step == 1) {
        showMessage("Gladions! \n Let me lend you my power!", "", true);
        setNoFocus();
    } else if (step == 2) {
        trackTutorialEvent("Tutorial_Step_9", "Mega Boss part 2 - solvane help text");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateSolvane2(int) {
    if (!firstFrame()) return 0;
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    // The boss is reduced to its parent id before the comparison, so variants that share the
    // parent 301 get the same wording. Without an enemy manager the id is 0 and the "him" text is
    // chosen. The suffixes keep the two texts under separate keys.
    const int villain = enemies ? VyrEnemyManager::getParent(enemies->getBoss()) : 0;
    if (step == 0) {
        speakAsSolvane();
        if (villain == 301) {
            showMessage("It's up to you now. \n Finish her!", "her", true);
        } else {
            showMessage("It's up to you now. \n Finish him!", "him", true);
        }
        setNoFocus();
        dimSprite->setOpacity(0);
    } else if (step == 1) {
        hasEnded = true;
        showMessage(" ", "", true);
        setNoFocus();
        doEnd();
        // The battle hears of the closing first; the call that follows is made for prestige counts
        // 0, 1 and 2, which are the first three runs.
        if (ScreenBattleLink::battleExists()) ScreenBattleLink::onPopupClosed(this);
        // From the fourth run on the super attack shows no cooldown rings.
        if (VyrBalancingManager::getPrestigeCount() < 3) ScreenBattleLink::onSolvaneEnd();
    }
    return 0;
}

int VyrTutorial::updateMegaBoss7(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("You beat the Mega Boss but now Murkhul has been summoned!", "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage(
            "You must defeat him now! This will reset your Gladions' levels, but you'll receive powerful rewards in return.",
            "", true);
        setNoFocus();
    } else if (step == 2) {
        showMessage("Tap the icon to continue.", "", true);
        // The button has the same name as the ordinary boss button but is looked up in the
        // prestige clip; the last step must press it through that same clip.
        setFocus(getButtonCenter("boss_btn", ScreenBattleLink::prestigeButtonClip()), false);
    } else if (step == 3) {
        trackTutorialEvent("Tutorial_Step_14", "Mega boss part 7 - murkhul fight start");
        endTutorial();
        pressButton("boss_btn", ScreenBattleLink::prestigeButtonClip());
    }
    return 0;
}

int VyrTutorial::updateMegaBoss3Run2(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    // Both steps light the prestige button and accept a tap anywhere. The button is not pressed at
    // the end, since the text leaves the moment of the fight to the player.
    auto highlight = [this] {
        if (ScreenBattleLink::battleExists()) {
            setFocus(getButtonCenter("boss_btn", ScreenBattleLink::prestigeButtonClip()), true);
        } else {
            setNoFocus();
        }
    };
    if (step == 0) {
        showMessage("Murkhul needs to be defeated, but there's still time to prepare.", "", true);
        highlight();
    } else if (step == 1) {
        showMessage("Tap the icon when you\u2019re ready... but don\u2019t leave it too long!", "", true);
        highlight();
    } else if (step == 2) {
        trackTutorialEvent("tutorial_MegaBoss3Run2_step_01",
                           "Murkhul needs to be defeated, but there's still time to prepare.");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateMaxTest(int) {
    if (!firstFrame()) return 0;
    if (step == 0) {
        setNoFocus();
        // Leaves the screen clear with no message; any later step ends the tutorial.
        dimSprite->setOpacity(0);
    } else {
        endTutorial();
    }
    return 0;
}
