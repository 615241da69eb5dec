/*
 * Walks the player through screens such as the island, the powers gallery, the pre-run popup and
 * the crates page. Helpers at the top find the screen through the overlay's delegate, its siblings
 * or the battle link, and give null when it lacks the wanted role. Step functions feed those
 * results to the focus and press helpers, which accept null, so a missing control costs a lesson
 * its highlight or press but not its course. The final branches differ in the order of pressing,
 * ending and telling the battle, and that order matters when one screen or tutorial opens the
 * next.
 */
#include "screens/progression/VyrTutorial.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/PlanetEngine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "foundation/NumberUtil.h"
#include "platform/PlatformUtils.h"
#include "platform/VyrNotificationsManager.h"
#include "screens/progression/VyrTutorialDelegate.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/VyrCratesPage.h"
#include "screens/shop/VyrIdleEarningsPopup.h"
#include "state/VyrCrateManager.h"
#include "state/VyrUserManager.h"

// The screens' tutorials: their delegate is the screen they explain.

QuillanMenuScene* VyrTutorial::delegateMenu() { return getDelegate(); }

// The menu class and the hooks are separate bases of a screen, so this is a cast across the
// object. It gives null both for no delegate and for a screen that does not derive the hooks.
VyrTutorialDelegate* VyrTutorial::delegateHooks() { return dynamic_cast<VyrTutorialDelegate*>(delegateMenu()); }

// Having hooks is not enough, since other screens derive them too; the screen must also say that
// it is the island. Callers get null otherwise and test for it once.
VyrTutorialDelegate* VyrTutorial::island() {
    VyrTutorialDelegate* hooks = delegateHooks();
    return hooks && hooks->isTutorialIsland() ? hooks : nullptr;
}

// The crates page is found beside the overlay, among the children of the same parent, rather than
// through the delegate. The first child that answers as the crates page wins; before the overlay
// has a parent the result is null.
QuillanMenuScene* VyrTutorial::cratesPageSibling() {
    if (!parent()) return nullptr;
    for (const auto& child : parent()->children()) {
        auto* hooks = dynamic_cast<VyrTutorialDelegate*>(child.get());
        if (hooks && hooks->isCratesPage()) return dynamic_cast<QuillanMenuScene*>(child.get());
    }
    return nullptr;
}

void VyrTutorial::focusOnChild(QuillanMenuScene* menu, const std::string& name, bool tapAnywhere) {
    engine::Node* child = menu ? menu->getChildByName(name) : nullptr;
    // The child needs a parent, as its centre is measured through the space it sits in. Dropping
    // the focus here also keeps the previous step's hole from staying on the wrong control.
    if (!child || !child->parent()) {
        setNoFocus();
        return;
    }
    setFocus(getButtonCenter(name, menu), tapAnywhere);
}

void VyrTutorial::pressIfPresent(const std::string& name, QuillanMenuScene* menu) {
    // Activates the button directly, with no touch involved, because the overlay keeps the
    // player's tap for itself. A null menu, or one without such a button, makes this a no-op.
    if (engine::ImageButton* button = menu ? menu->getButtonByName(name) : nullptr) button->activate();
}

// Ends the tutorial without telling the battle that the overlay closed. A caller that runs over
// the battle has to send onPopupClosed itself afterwards, as the crates menu lesson does.
void VyrTutorial::endWithEllipsis() {
    hasEnded = true;
    showMessage("...", "", true);
    setNoFocus();
    doEnd();
}

// Two explanations, then a third message that lights the page's button; the next tap ends the
// tutorial and presses that button for the player.
void VyrTutorial::explainThenPress(const char* first, const char* second, const char* third, const char* button,
                                   const char* eventName, const char* eventDescription) {
    commonBattleFrame();
    if (!firstFrame()) return;
    // Looked up again in each step instead of being kept, so a page that is gone gives null here
    // and not a stale pointer.
    QuillanMenuScene* page = delegateMenu();
    // The speech stays off the page's summary and choices, which the player reads as it speaks.
    if (page && step < 3) keepSpeechClearOf({page->getChildByName("panel_bg"), page->getChildByName("next2_btn")});
    if (step == 0) {
        showMessage(first, "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage(second, "", true);
        setNoFocus();
    } else if (step == 2) {
        showMessage(third, "", true);
        focusOnChild(page, button, false);
    } else if (step == 3) {
        trackTutorialEvent(eventName, eventDescription);
        endTutorial();
        // Runs after endTutorial, so the page's button acts once the overlay has ended and the
        // battle knows it. Without a battle the lesson still ends, but the button is left alone.
        if (ScreenBattleLink::battleExists()) pressIfPresent(button, page);
    }
}

int VyrTutorial::updatePrestigeFlow2(int) {
    explainThenPress("You've just received some Folium!",
                     "These life-restoring leaves can be used to restore destroyed objects on Sunmere.",
                     "Lets go there now!", "healSunmere_btn", "Tutorial_Step_18",
                     "Prestige Flow part 2 - PP explanation");
    return 0;
}

int VyrTutorial::updatePrestige1Run2(int) {
    explainThenPress("You've just received some Folium!", "Folium leaves can also be used to upgrade Gladion Powers",
                     "Lets do this now!", "upgradeSkills_btn", "Tutorial_Step_28",
                     "Prestige 2 part 2 - force level up skill");
    return 0;
}

// Shows the damage, lights the withered tree, then lights the buy button in its bubble. Off the
// island every hook is null, and the three messages still play without focus.
int VyrTutorial::updatePrestigeFlow3(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    VyrTutorialDelegate* sunmere = island();
    if (step == 0) {
        // The camera is sent to the focus point one step before the node is lit, so the move has
        // the length of this message to play out.
        if (sunmere) sunmere->moveCameraToFocusPoint(true);
        showMessage("Pollution has been destroying the island ...", "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage("This Mighty Oak has withered away.", "", true);
        engine::Node* node = sunmere ? sunmere->getTutorialFocusNode() : nullptr;
        if (node) {
            // A tap anywhere is enough here, since the tree is only pointed out; the buy button in
            // the next step asks for a tap in the hole.
            setFocus(getFocusNodeCenter(node), true);
        } else {
            setNoFocus();
        }
    } else if (step == 2) {
        showMessage("Tap the button to heal it.", "", true);
        focusOnChild(sunmere ? sunmere->getInfoBubble() : nullptr, "buy_btn", false);
    } else if (step == 3) {
        trackTutorialEvent("Tutorial_Step_19_heal_mighty_oak", "Prestige Flow part 3 - Mighty Oak first item");
        // The bubble is asked for afresh, as it may have gone since step 2 lit its button; the
        // press then does nothing and the tutorial ends all the same.
        pressIfPresent("buy_btn", sunmere ? sunmere->getInfoBubble() : nullptr);
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updatePrestigeFlow4(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    const bool battle = ScreenBattleLink::battleExists();
    if (step == 0) {
        showMessage("You\u2019ve just healed a Mighty Oak and in return it has made Tavo more powerful.", "", true);
        // The button is searched for only when the delegate is the island; another screen with a
        // child of that name would not be lit.
        focusOnChild(island() ? delegateMenu() : nullptr, "earth_btn", true);
    } else if (step == 1) {
        showMessage("You\u2019ve taken the first step to restoring Sunmere, but there\u2019s still plenty to do..", "", true);
        setNoFocus();
    } else if (step == 2) {
        showMessage("Tap here to continue.", "", true);
        focusOnChild(battle ? ScreenBattleLink::hud() : nullptr, "newFight_btn", false);
    } else if (step == 3) {
        trackTutorialEvent("Tutorial_Step_20", "Prestige Flow part 4 - highlight boost %");
        // Set before the press, so whatever the fight button sets off already finds this tutorial
        // ended. The battle hears of the closing last, after doEnd.
        hasEnded = true;
        if (battle) pressIfPresent("newFight_btn", ScreenBattleLink::hud());
        doEnd();
        if (battle) ScreenBattleLink::onPopupClosed(this);
    }
    return 0;
}

// Uses the island's list of focus nodes from the back. With nodes A and B, step 0 lights B, step 1
// drops B and lights A, and step 2 selects the hut at A, which is by then both the first and the
// last.
int VyrTutorial::updateSunmere(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    VyrTutorialDelegate* sunmere = island();
    if (step == 0) {
        showMessage("Healed items will produce Planetoids over time. Come back regularly to collect them.", "", true);
        engine::Node* node = sunmere ? sunmere->getNextTutorialFocusNode() : nullptr;
        if (node) {
            sunmere->moveCameraToFocusPoint(true);
            setFocus(getFocusNodeCenter(node), true);
        } else {
            setNoFocus();
        }
    } else if (step == 1) {
        showMessage("You can also tap on a Gladion\u2019s hut to gather Planetoids from the surrounding area.", "", true);
        engine::Node* node = nullptr;
        if (sunmere) {
            // The order matters: the last node is dropped first, because both the camera's halfway
            // point and the node fetched below depend on which one is last now.
            sunmere->advanceFocusNode();
            sunmere->moveCameraBetweenFocusPoints(true);
            node = sunmere->getNextTutorialFocusNode();
        }
        if (node) {
            setFocus(getFocusNodeCenter(node), false);
        } else {
            setNoFocus();
        }
    } else if (step == 2) {
        trackTutorialEvent("non_essential_tutorial_1", "Sunmere");
        endTutorial();
        ScreenBattleLink::updateStateWaiting(0.0f);
        // The hut is selected after the overlay has ended and the battle has had its zero-time
        // update. The request flag is cleared last, and also when there was no hut to select, so
        // it does not carry over to a later visit.
        if (engine::Node* hut = sunmere ? sunmere->getTutorialFocusNode() : nullptr) sunmere->selectHutNode(hut);
        IslandRequest::IS_HUT_TUTORIAL = false;
    }
    return 0;
}

int VyrTutorial::updatePrestige2Run2(int) {
    commonBattleFrame();
    // Fetched ahead of the first-frame guard because step 0 goes on using it. The check below aims
    // the hole again at frames 3, 63, 123 and so on; placed after the guard it could not run, as
    // that lets frame 1 alone through.
    QuillanMenuScene* gallery = delegateMenu();
    // The card may still be gliding into place: the hole follows it once a second.
    if (step == 0 && stepFrames % 60 == 3) focusOnChild(gallery, "upgrade_103", false);
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Lets upgrade Tavo!", "", true);
        focusOnChild(gallery, "upgrade_103", false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_29", "Prestige 2 part 3 - upgrade tavo skill");
        endTutorial();
        // One update with zero time lets the waiting battle react to the closed overlay before the
        // upgrade button is pressed.
        ScreenBattleLink::updateStateWaiting(0.0f);
        pressIfPresent("upgrade_103", gallery);
    }
    return 0;
}

int VyrTutorial::updatePrestige4Run2(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Tavo\u2019s Power now boosts his damage even more! Outstanding!", "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage("Tap here to continue.", "", true);
        focusOnChild(ScreenBattleLink::hud(), "back_btn", false);
    } else if (step == 2) {
        // The back button is pressed while the tutorial is still running; the event and the ending
        // follow.
        pressIfPresent("back_btn", ScreenBattleLink::hud());
        trackTutorialEvent("Tutorial_Step_30", "Prestige 2 part 4 - tavo skill upgraded");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updatePrestige5Run2(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        // Scale zero hides the finger while the first tab is described, where a tap anywhere goes
        // on. The clip may be missing, hence the test here and in the next step.
        if (fingerClip) fingerClip->setScale(0.0f);
        showMessage("Whenever you obtain more Folium, you can choose to heal Sunmere...", "", true);
        focusOnChild(ScreenBattleLink::hud(), "island_btn", true);
    } else if (step == 1) {
        // The finger comes back at the stored scale. A step that hides it has to be paired with
        // one that does this, or it would stay hidden for the rest of the tutorial.
        if (fingerClip) fingerClip->setScale(fingerScale);
        showMessage("...or upgrade your powers.", "", true);
        focusOnChild(ScreenBattleLink::hud(), "powers_btn", true);
    } else if (step == 2) {
        trackTutorialEvent("Tutorial_Step_33", "Prestige 2 part 5 - sunmere tab highlight");
        endTutorial();
    }
    return 0;
}

void VyrTutorial::equipStep(const std::string& press, const std::string& message, const std::string& next) {
    QuillanMenuScene* popup = delegateMenu();
    // The press belongs to the control lit by the previous step. It comes first so that the next
    // control is looked up and measured on the popup as the press has left it.
    pressIfPresent(press, popup);
    showMessage(message, "", true);
    focusOnChild(popup, next, false);
}

// Selects a power, explains it, assigns it and hands over to the next tutorial of the popup. Three
// things are changed along the way and matter to later steps: the hole's opacity, its stretch and
// the finger's scale.
int VyrTutorial::updatePreRun1(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    QuillanMenuScene* popup = delegateMenu();
    // The speech leaves the shown power's name in sight; moved off the lit strip, the popup's
    // instruction above it and the power's description below it too.
    if (popup && step <= 3) {
        // The list is built again for each step, because step 1 has more text to keep in sight
        // than the others.
        std::vector<engine::Node*> read = {popup->getChildByName("skillDescription_title_txt")};
        if (step == 1) {
            read.push_back(popup->getChildByName("subtitle_txt"));
            read.push_back(popup->getChildByName("skillDescription_State_txt"));
            read.push_back(popup->getChildByName("skillDescription_txt"));
        }
        keepSpeechClearOf(read);
    }
    if (step == 0) {
        showMessage("This is where you can equip Gladions with Powers. Lets equip Tavo\u2019s new Power.", "", true);
        setNoFocus();
        // The dim is cleared after setNoFocus, so the popup is seen at full brightness while it is
        // introduced.
        dimSprite->setOpacity(0);
    } else if (step == 1) {
        // Dividing by 0.684 makes the hole's shade stronger: an opacity of 171 becomes 250, and
        // 175 would give about 255.8 and is held at 255. The limits are needed because converting
        // a float outside 0 to 255 to a byte is undefined.
        const float raised = std::min(255.0f, std::max(0.0f, holeSprite->opacity() / 0.684f));
        holeSprite->setOpacity(static_cast<std::uint8_t>(raised));
        showMessage("Tap the Power to select it.", "", true);
        focusOnChild(popup, "ability_2", false);
    } else if (step == 2) {
        // The press selects the power before the text about it appears, so the description panel
        // lit below belongs to that power.
        pressIfPresent("ability_2", popup);
        showMessage("Tavo\u2019s new Power boosts his damage for a short period of time.", "", true);
        if (fingerClip) fingerClip->setScale(0.0f);
        focusOnChild(popup, "skillDescription_bg", true);
        // The hole stretches across the description panel.
        stretchTo(holeSprite.get(), 8000.0f, 4000.0f);
    } else if (step == 3) {
        // Takes back the double width that step 2 gave the hole; without it the opening around the
        // assign button would be twice as wide as it is high. The finger hidden in step 2 returns
        // as well.
        stretchTo(holeSprite.get(), 4000.0f, 4000.0f);
        if (fingerClip) fingerClip->setScale(fingerScale);
        showMessage("Now we need to confirm this, press assign.", "", true);
        focusOnChild(popup, "skillDescription_assign_btn", false);
    } else if (step == 4) {
        pressIfPresent("skillDescription_assign_btn", popup);
        // The chain goes on only after the power has been assigned. The popup opens the next
        // tutorial while this one is still finishing; the event and the ending come after.
        if (VyrTutorialDelegate* hooks = delegateHooks()) hooks->continueTutorial();
        trackTutorialEvent("Tutorial_Step_21", "Pre Run Screen Part 1 - pre run screen intro");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updatePreRun2(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    QuillanMenuScene* popup = delegateMenu();
    if (step == 0) {
        showMessage("You can swap Powers again after defeating Murkhul.", "", true);
        setNoFocus();
    } else if (step == 1) {
        showMessage("Tap here to continue.", "", true);
        focusOnChild(popup, "back_btn", false);
    } else if (step == 2) {
        trackTutorialEvent("Tutorial_Step_22", "Pre Run Screen Part 2 - start new adventure");
        // The end path is written out because the back button has to be pressed between doEnd and
        // the message to the battle. The overlay is already set to close on the next frame when
        // the popup goes.
        hasEnded = true;
        doEnd();
        closeOnNextFrame();
        pressIfPresent("back_btn", popup);
        if (ScreenBattleLink::battleExists()) ScreenBattleLink::onPopupClosed(this);
    }
    return 0;
}

int VyrTutorial::updatePreRun3(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage(
            "You should equip Iru\u2019s new Power. This will allow you to temporarily gain a big boost to your tap damage!",
            "", true);
        focusOnChild(delegateMenu(), "ability_5", false);
    } else if (step == 1) {
        // Each call presses what the step before lit: ability_5 here, then the assign button in
        // step 2, and the back button in step 3.
        equipStep("ability_5", "Remember to assign.", "skillDescription_assign_btn");
    } else if (step == 2) {
        equipStep("skillDescription_assign_btn", "Tap here to continue.", "back_btn");
    } else if (step == 3) {
        pressIfPresent("back_btn", delegateMenu());
        trackTutorialEvent("Tutorial_Step_31", "Prestige 2 part 7 - pre run screen equip Iru");
        hasEnded = true;
        doEnd();
        // Raised before either path below, so the earnings popup finds it set whether it opens now
        // or when the battle is next entered.
        VyrIdleEarningsPopup::TUTORIAL = true;
        if (ScreenBattleLink::battleExists()) {
            ScreenBattleLink::onPopupClosed(this);
            ScreenBattleLink::showIdleEarnings();
        } else {
            // The battle shows the earnings when it next enters.
            PlanetEngine::DID_BACKGROUND = true;
        }
    }
    return 0;
}

int VyrTutorial::updatePreRun5(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("You should equip Brant\u2019s new Power. This will give a boost to your entire team\u2019s damage.", "",
                    true);
        focusOnChild(delegateMenu(), "ability_6", false);
    } else if (step == 1) {
        equipStep("ability_6", "Remember to assign.", "skillDescription_assign_btn");
    } else if (step == 2) {
        // The helper for equip steps is not used here, as there is no further control to light:
        // after the assignment the popup's next tutorial takes over.
        pressIfPresent("skillDescription_assign_btn", delegateMenu());
        if (VyrTutorialDelegate* hooks = delegateHooks()) hooks->continueTutorial();
        trackTutorialEvent("Tutorial_Step_35", "Prestige 3 part 3 - equip brant skill");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updatePreRun4(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("If you want to, you can refund all of the Folium you spent on Sunmere or Upgrading Powers.", "", true);
        focusOnChild(delegateMenu(), "refund_btn", false);
    } else if (step == 1) {
        // The refund button is pressed while the overlay is still up; the closing follows in the
        // same frame.
        pressIfPresent("refund_btn", delegateMenu());
        trackTutorialEvent("tutorial_PreRun4_step_01", "You can refund all of the Folium");
        endTutorial();
    }
    return 0;
}

int VyrTutorial::updateCrateCollection2(int) {
    ScreenBattleLink::keepBattleSharp();
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("You can visit the crates menu to see your crate inventory.", "", true);
        // A fallback at a third of the width, so 256 on an overlay 768 wide. It keeps a hole to
        // tap when the HUD has no crates button.
        engine::Point point(getTargetWidth() / 3.0f, 200.0f);
        QuillanMenuScene* hud = ScreenBattleLink::hud();
        if (engine::Node* button = hud ? hud->getChildByName("crates_btn") : nullptr) point = getFocusNodeCenter(button);
        setFocus(point, false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_24_a", "visit_crate_menu");
        // The ending is set and the overlay is due to close on the next frame before the battle is
        // told and the crates menu opens, so the two screens do not wait on each other.
        endWithEllipsis();
        closeOnNextFrame();
        if (ScreenBattleLink::battleExists()) {
            ScreenBattleLink::onPopupClosed(this);
            ScreenBattleLink::updateStateWaiting(0.0f);
            if (ScreenBattleLink::hud()) {
                // Must be set before the action that opens the page, which would otherwise be
                // created without knowing that it is part of a tutorial.
                VyrCratesPage::IS_TUTORIAL = true;
                ScreenBattleLink::hudCratesAction();
            }
        }
    }
    return 0;
}

int VyrTutorial::updateCrateCollection3(int) {
    if (!firstFrame()) return 0;
    // Found again on each step's first frame, since the page is a sibling that the overlay does
    // not own.
    QuillanMenuScene* crates = cratesPageSibling();
    VyrUserManager* player = VyrUserManager::sharedManager();
    const bool holdsCrate = player && !player->getCrates().empty();
    if (step == 0) {
        showMessage("Your crates unlock over time, even while you're away!", "", true);
        // The cast needs no test: the sibling search returns a node only after the same cast has
        // succeeded on it.
        if (crates) dynamic_cast<VyrTutorialDelegate*>(crates)->startTutorialCrate();
        setNoFocus();
        fadeInSolid();
        startTime = static_cast<long>(NumberUtil::getCurrentTime());
    } else if (step == 1) {
        showMessage("You can also speed things up with diamonds. Here, try it out!", "", true);
        engine::Point point(getTargetWidth() / 3.0f, 200.0f);
        if (engine::Node* button = crates ? crates->getChildByName("open1_btn") : nullptr) point = getFocusNodeCenter(button);
        setFocus(point, false);
        VyrCrateManager* crateManager = VyrCrateManager::sharedManager();
        if (holdsCrate && crateManager) {
            // The price is given in full on top of what the player has: at a cost of 12 a balance
            // of 3 becomes 15. A cost of zero or less adds nothing, and no diamonds are given when
            // the player holds no crate.
            const int cost = crateManager->getUnlockCostForSlot(1);
            if (cost > 0) player->addToTotalDiamonds(cost, "");
        }
    } else if (step == 2) {
        trackTutorialEvent("Tutorial_Step_24_b", "Chests (boss 1) - first 2h chest");
        endWithEllipsis();
        // Both the crate and the page are checked again, as this is a later call than the one that
        // gave the diamonds. The unlocking opens a reward screen, so it waits until the tutorial
        // has ended.
        if (holdsCrate && crates) dynamic_cast<VyrTutorialDelegate*>(crates)->unlockTutorialCrate();
    }
    return 0;
}

void VyrTutorial::revealedPowerStep(const std::string& message) {
    if (!firstFrame()) return;
    if (step == 0) {
        showMessage(message, "", true);
        // The hole sits at a fixed point, halfway across and 200 up, while the press in the next
        // step finds its button by name; the two have to be kept in line if the page's layout
        // changes.
        setFocus(engine::Point(getTargetWidth() / 2.0f, 200.0f), false);
    } else if (step == 1) {
        // The diamonds are added before the press, so the balance already includes them when the
        // activate button acts. All five are given whatever the player holds.
        if (VyrUserManager* player = VyrUserManager::sharedManager()) player->addToTotalDiamonds(5, "tutorial");
        pressIfPresent("activate_btn", delegateMenu());
        hasEnded = true;
        setNoFocus();
        doEnd();
    }
}

int VyrTutorial::updateChestBoss1(int) {
    revealedPowerStep("Activate your new power by tapping below.");
    return 0;
}

int VyrTutorial::updateChestBoss2(int) {
    revealedPowerStep("Activate by tapping below.");
    return 0;
}

int VyrTutorial::updateChestBoss3(int) {
    revealedPowerStep("Activate by tapping below.");
    return 0;
}

int VyrTutorial::updateUpgradeAbility(int) {
    if (!firstFrame()) return 0;
    if (step == 0) {
        showMessage("Tap here to Upgrade.", "", true);
        focusOnChild(delegateMenu(), "upgrade_btn", false);
    } else if (step == 1) {
        pressIfPresent("upgrade_btn", delegateMenu());
        // Ends without an event and without telling the battle, as the reveal page's lessons do,
        // so the screen beneath has to manage its own closing.
        hasEnded = true;
        setNoFocus();
        doEnd();
    }
    return 0;
}

int VyrTutorial::updateRecycling1(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    const bool battle = ScreenBattleLink::battleExists();
    if (step == 0) {
        showMessage("Solvane is waiting for you in the recycling plant. Let's go there now...", "", true);
        focusOnChild(battle ? ScreenBattleLink::hud() : nullptr, "recycle_btn", false);
    } else if (step == 1) {
        trackTutorialEvent("Tutorial_Step_25", "Recycling part 1 - go to recycling");
        hasEnded = true;
        doEnd();
        // Closing is arranged before the battle is told and the recycling plant opens. The
        // tutorial flag below must likewise be set before the action that reads it.
        closeOnNextFrame();
        if (battle) {
            ScreenBattleLink::onPopupClosed(this);
            ScreenBattleLink::updateStateWaiting(0.0f);
            if (ScreenBattleLink::hud()) {
                TapSceneRequest::IS_TUTORIAL = true;
                ScreenBattleLink::hudRecycleAction();
            }
        }
    }
    return 0;
}

int VyrTutorial::updateGoBackToTheFightRecycling(int) {
    commonBattleFrame();
    if (!firstFrame()) return 0;
    // Null without a battle, and then both steps still run: the message shows without a focus, the
    // press does nothing and the tutorial ends.
    QuillanMenuScene* hud = ScreenBattleLink::battleExists() ? ScreenBattleLink::hud() : nullptr;
    if (step == 0) {
        showMessage("Tap here to continue.", "", true);
        focusOnChild(hud, "back_btn", false);
    } else if (step == 1) {
        pressIfPresent("back_btn", hud);
        trackTutorialEvent("tutorial_Generic_ReturnToFight_HUD", "Return to Fight");
        endTutorial();
    }
    return 0;
}

// Explains idle earnings over their popup and then presses the doubling button for the player. The
// steps taken are 0, 1, 2, 4 and 5, with step 2 passing straight on to 4.
int VyrTutorial::updateIdleEarnings(int) {
    if (!firstFrame()) return 0;
    const bool battle = ScreenBattleLink::battleExists();
    QuillanMenuScene* popup = delegateMenu();
    engine::ImageButton* doubling = popup ? popup->getButtonByName("buyMoreIdle_btn") : nullptr;
    if (step == 0) {
        // Once, though step 0 shows again when the popup becomes the delegate.
        if (battle && !enemyCleanedUp_) ScreenBattleLink::cleanupEnemy();
        // Set even when there was no battle to clean, so the cleanup is tried on the first showing
        // of step 0 and not on a repeat.
        enemyCleanedUp_ = true;
        showMessage("When you run out of things to do its a good idea to take a break...", "", true);
        setNoFocus();
        fadeInSolid();
    } else if (step == 1) {
        showMessage("Your gladions will keep fighting and when you return you'll receive rewards.", "", true);
        setNoFocus();
    } else if (step == 2) {
        // The permission question is left out: straight on to the doubling.
        step = 4;
        // Reset to zero so that step 4 gets a first frame of its own; without that its message and
        // focus would be skipped.
        stepFrames = 0;
        if (battle) {
            ScreenBattleLink::fakeTouch();
            ScreenBattleLink::resetDidLoseFocus();
        }
    } else if (step == 3) {
        if (VyrNotificationsManager* notifications = VyrNotificationsManager::sharedManager()) notifications->askPermission();
        notificationAskTime = static_cast<long>(NumberUtil::getCurrentTime());
        showMessage("Thank you.", "", true);
        setNoFocus();
    } else if (step == 4) {
        PlatformUtils* utils = PlatformUtils::sharedUtils();
        // The permission decides the wording alone: its text has its own key suffix, and the focus
        // and the press are the same either way.
        if (utils && utils->hasPermissionForLocalNotifications()) {
            showMessage("Now, double your reward with diamonds!", "permission", true);
        } else {
            showMessage("You can double your reward with diamonds!", "", true);
        }
        // The focus is dropped first as the default, then set again if the button is there. A
        // popup without the button thus shows the message with nothing lit.
        setNoFocus();
        if (doubling && doubling->parent()) {
            setFocus(getFocusNodeCenter(doubling), false);
            tapItem->setVisible(true);
        }
    } else if (step == 5) {
        trackTutorialEvent("non_essential_tutorial_5", "take_break_idle_earning");
        if (doubling) {
            // Five diamonds are added before the button is activated, so they count towards the
            // price it asks. They are given only when the button exists, and the tutorial ends in
            // either case.
            if (VyrUserManager* player = VyrUserManager::sharedManager()) player->addToTotalDiamonds(5, "");
            doubling->activate();
            doubling->select();
        }
        endWithEllipsis();
        closeOnNextFrame();
    }
    return 0;
}
