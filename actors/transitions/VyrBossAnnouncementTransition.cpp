/*
 * Stages the exchange of taunts before a boss fight, either in a shared template clip with framed
 * pictures or in the villain's own clip for lair locations. init() derives the villain from the
 * current boss, picks the clip, fills both speech bubbles through pickSpeech() and takes the skip
 * button. After that update() drives everything: it advances the timeline, starts the sounds,
 * pauses at "stop" labels and turns a press into playNextBit(). Leaving the scene stops the two
 * sounds it started.
 */
#include "actors/transitions/VyrBossAnnouncementTransition.h"

#include <new>

#include "actors/stage/ActorStage.h"
#include "engine/base/Create.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "foundation/FileUtil.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "platform/SoundTypes.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"

namespace {

constexpr int FIRST_VILLAIN = 301;
// Counts the named villains only, so ids 301 to 306 are valid; the speech tables hold one more
// entry, the default line.
constexpr int VILLAIN_COUNT = 6;

}  // namespace

// Row order is part of the logic: pickSpeech() indexes by villain id minus 301 and takes the last
// row as the default. A new villain goes before the default row, in id order, in both tables.
const std::vector<LocalisationInfo>& VyrBossAnnouncementTransition::bossSpeeches() {
    static const std::vector<LocalisationInfo> table = {
        {"bossAnnouncementMessage.bossSpeech.DrVexley", "DID SOMEONE CALL FOR A DOCTOR?"},
        {"bossAnnouncementMessage.bossSpeech.Fallox", "GET READY FOR A BLAST... FROM MY PAST!"},
        {"bossAnnouncementMessage.bossSpeech.Gorvash", "I'VE GOT A CARBON FOOTPRINT... FOR YOUR FACE!"},
        {"bossAnnouncementMessage.bossSpeech.Grabbard", "WHAT GRABBARD GRABS, GRABBARD KEEPS!"},
        {"bossAnnouncementMessage.bossSpeech.Oozmund", "HERE'S OOOZMUNDY!"},
        {"bossAnnouncementMessage.bossSpeech.Scurrik", "TODAY'S FORECAST: SCURRIK SHOWERS OF SMOG!"},
        {"bossAnnouncementMessage.bossSpeech.default", "PREPARE TO BE DESTROYED, FOOLS! HAHAHA! HAHAHAHAH!"},
    };
    return table;
}

const std::vector<LocalisationInfo>& VyrBossAnnouncementTransition::gladionSpeeches() {
    static const std::vector<LocalisationInfo> table = {
        {"bossAnnouncementMessage.gladionSpeech.DrVexley", "YOU MAKE US SICK, DR. VEXLEY!"},
        {"bossAnnouncementMessage.gladionSpeech.Fallox", "GIVE US YOUR BEST SHOT, FALLOX!"},
        {"bossAnnouncementMessage.gladionSpeech.Gorvash", "YOU DON'T SCARE US, GORVASH!"},
        {"bossAnnouncementMessage.gladionSpeech.Grabbard", "YOU CAN'T WIN, GRABBARD!"},
        {"bossAnnouncementMessage.gladionSpeech.Oozmund", "YOU AND NO ONE ELSE!"},
        {"bossAnnouncementMessage.gladionSpeech.Scurrik", "YOU DON'T SCARE US, SCURRIK"},
        {"bossAnnouncementMessage.gladionSpeech.default", "YOU DON'T SCARE US!"},
    };
    return table;
}

VyrBossAnnouncementTransition* VyrBossAnnouncementTransition::create() {
    return engine::create(new (std::nothrow) VyrBossAnnouncementTransition(),
                          [](VyrBossAnnouncementTransition* fresh) { return fresh->init(); });
}

engine::Scene* VyrBossAnnouncementTransition::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (VyrBossAnnouncementTransition* clip = create()) holder->addChild(clip);
    return holder;
}

// Works on a copy, so the shared tables stay untouched; entries 0 to 6 are the boss's lines and 7
// to 13 the replies.
std::vector<LocalisationInfo> VyrBossAnnouncementTransition::getBossAnnouncementMessages() const {
    std::vector<LocalisationInfo> all = bossSpeeches();
    all.insert(all.end(), gladionSpeeches().begin(), gladionSpeeches().end());
    return all;
}

std::string VyrBossAnnouncementTransition::getVillainClipName(int villain) {
    const std::string name =
        "VyrTransition_BossWins_" + VyrEnemyManager::sharedManager()->getInternalNameByEnemy(villain) + ".zip";
    return FileUtil::getHasFile(name) ? name : FALLBACK_VILLAIN_ZIP;
}

std::string VyrBossAnnouncementTransition::pickSpeech(const std::vector<LocalisationInfo>& table, int villain) {
    LanguageManager* language = LanguageManager::sharedManager();
    // back() needs a table with at least one entry, and the default line must be the last one.
    const LocalisationInfo& fallback = table.back();
    std::string text;
    // Villain 304 gives index 3, the Grabbard line. Villain 307 gives index 6, which is a valid
    // row but fails the count test, so it reaches the default through the fallback below.
    const int index = villain - FIRST_VILLAIN;
    if (index >= 0 && index < VILLAIN_COUNT && index < static_cast<int>(table.size())) {
        text = language->getText(table[static_cast<std::size_t>(index)].key, table[static_cast<std::size_t>(index)].englishDefault);
    }
    // Covers both an id outside the range, where text is still empty, and a translation that is
    // blank or a single byte.
    if (text.size() < 2) text = language->getText(fallback.key, fallback.englishDefault);
    return StringUtil::toUpperCase(text);
}

bool VyrBossAnnouncementTransition::init() {
    if (!QuillanMenuScene::init()) return false;
    // -1 equals neither the dimmed state 0 nor the lit state 1, so it marks a button that has not
    // been toggled yet.
    skipState = -1;
    soundsStarted = false;
    openingSound = 0;
    loopSound = 0;
    const int location = VyrLocationManager::sharedManager()->getCurrentLocation();
    VyrEnemyManager* enemies = VyrEnemyManager::sharedManager();
    const int villain = VyrEnemyManager::getParent(enemies->getBoss());
    // The range test relies on the lair locations being consecutive in the enumeration, with both
    // ends included.
    lairMode = location >= LocationNS::HORIZONTAL_LAIR && location <= LocationNS::ROCKING_LAIR;
    if (!lairMode) {
        useZippedMenu(TEMPLATE_ZIP);
        // Only the template's bubbles are converted to labels here, and this happens before the
        // speeches are written into them further down.
        for (const char* bubble : {"speechBubble1_txt", "speechBubble2_txt"}) {
            convertChildToLabel(bubble, "Playtime With Hot Toddies", SPEECH_FONT_SIZE, 0, 0, "-");
        }
        hideChildByName("skip_placeholder");
        // Picture numbers run from 1 to 6: villain 303 loads "BossTransition_top_0003.jpg", and a
        // villain outside the range shows picture 1.
        const int picture = villain >= FIRST_VILLAIN && villain < FIRST_VILLAIN + VILLAIN_COUNT ? villain - 300 : 1;
        const float contentScale = DirectorUtil::contentScale();
        const std::pair<const char*, std::string> frames[] = {
            {"top_frame", StringUtil::formatString("BossTransition_top_%04d.jpg", picture)},
            {"bottom_frame", "BossTransition_bottom_0001.png"}};
        for (const auto& frame : frames) {
            engine::Node* wrapper = createWrapper(frame.first, true);
            engine::Sprite* image = wrapper ? engine::Sprite::create(frame.second) : nullptr;
            // A missing wrapper or image costs only that frame; the loop carries on with the other
            // one.
            if (!image) continue;
            image->setScale(contentScale);
            wrapper->addChild(image);
        }
    } else {
        useZippedMenu(getVillainClipName(villain));
        hideChildByName("skip_placeholder");
    }
    setStringForText(pickSpeech(bossSpeeches(), villain), "speechBubble1_txt");
    setStringForText(pickSpeech(gladionSpeeches(), villain), "speechBubble2_txt");
    takeSkipButton();
    toggleSkipButton(false);
    toggleSkipButton(true);
    AbstractScene::addBlackBars(this);
    return true;
}

void VyrBossAnnouncementTransition::update(float dt) {
    QuillanMenuScene::update(dt);
    startSounds();
    // Looks ahead of the playhead: with a "skip_show" label on frame 50 the button lights on frame
    // 43.
    if (labelBeginsWith(currentFrame() + SKIP_SHOW_LEAD, "skip_show")) toggleSkipButton(true);
    if (labelBeginsWith(currentFrame(), "stop")) stop();
    // Polled on every update, even where playNextBit() will ignore the press, so that a tap made
    // while a lair clip is running is used up instead of firing at the next pause.
    if (pollTouchBlockPress()) playNextBit();
}

void VyrBossAnnouncementTransition::playNextBit() {
    // In a lair the villain's clip only moves on from a pause.
    if (lairMode && !labelBeginsWith(currentFrame(), "stop")) return;
    // When the clip is paused on a "stop" label the search finds that same frame at offset 0, so
    // playback resumes on the frame right after it.
    jumpPastLabel("stop");
    toggleSkipButton(false);
}

void VyrBossAnnouncementTransition::onExit() {
    stopSounds();
    // Played after stopSounds(), and its id is not stored, so this class does not cut the laugh
    // off when the scene goes away.
    if (ActorStage::current()) ActorStage::current()->playGameSound(SoundTypeNS::GRABBARD_LAUGH, false, 1.0f, 1.0f);
    VyrCutSceneTransition::onExit();
}
