/*
 * Plays the villain's victory clip with one fixed gloating line after a boss fight is lost. init()
 * gets the clip name from VyrBossAnnouncementTransition, so both cut-scenes share one naming rule
 * and one fallback, and then sizes the bubble's label to suit the clip. Playback, pauses, presses
 * and sounds run through the helpers of the cut-scene base class.
 */
#include "actors/transitions/VyrBossFailTransition.h"

#include <new>

#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "engine/base/Create.h"
#include "engine/core/Scene.h"
#include "foundation/LanguageManager.h"
#include "scenes/pages/AbstractScene.h"
#include "state/VyrEnemyManager.h"

VyrBossFailTransition* VyrBossFailTransition::create() {
    return engine::create(new (std::nothrow) VyrBossFailTransition(),
                          [](VyrBossFailTransition* fresh) { return fresh->init(); });
}

engine::Scene* VyrBossFailTransition::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (VyrBossFailTransition* clip = create()) holder->addChild(clip);
    return holder;
}

const LocalisationInfo& VyrBossFailTransition::gloat() {
    static const LocalisationInfo text{"bossFailTransition.speechBubble1_txt",
                                       "HAHA!  YOU CANNOT STOP ME, MY PLANS ARE PERFECT!\nHAHAHA!"};
    return text;
}

bool VyrBossFailTransition::init() {
    if (!QuillanMenuScene::init()) return false;
    skipState = -1;
    soundsStarted = false;
    openingSound = 0;
    loopSound = 0;
    const int villain = VyrEnemyManager::getParent(VyrEnemyManager::sharedManager()->getBoss());
    clipName = VyrBossAnnouncementTransition::getVillainClipName(villain);
    useZippedMenu(clipName);
    hideChildByName("skip_placeholder");
    // The size follows the clip, not the villain: a villain whose own clip is the fallback file
    // also gets 41, and other clips get 45.
    fontSize = clipName == VyrBossAnnouncementTransition::FALLBACK_VILLAIN_ZIP ? FALLBACK_FONT_SIZE : VILLAIN_FONT_SIZE;
    // The label has to exist with its font before the gloat is written into it.
    convertChildToLabel("speechBubble1_txt", "Playtime With Hot Toddies", fontSize, 0, 0, "-");
    setStringForText(LanguageManager::sharedManager()->getText(gloat().key, gloat().englishDefault), "speechBubble1_txt");
    takeSkipButton();
    toggleSkipButton(true);
    AbstractScene::addBlackBars(this);
    return true;
}

void VyrBossFailTransition::update(float dt) {
    QuillanMenuScene::update(dt);
    startSounds();
    // The button lights on the labelled frame itself, with no lead.
    if (labelBeginsWith(currentFrame(), "skip_show")) toggleSkipButton(true);
    if (labelBeginsWith(currentFrame(), "stop")) stop();
    if (pollTouchBlockPress()) playNextBit();
}

// A press counts while the clip is still running too: it jumps over the rest of the current part
// and past its pause label.
void VyrBossFailTransition::playNextBit() {
    jumpPastLabel("stop");
    toggleSkipButton(false);
}

void VyrBossFailTransition::onExit() {
    stopSounds();
    VyrCutSceneTransition::onExit();
}
