/*
 * Shows a randomly chosen hero saying a line about the coming location, and swaps the battle's
 * stage and music when the player moves on. init() picks the hero first, because the clip, the
 * font size and the speech all depend on that choice. update() then lights the skip button around
 * the swap labels, pauses at "swap_end" and filters presses before they reach playNextBit(). The
 * last speaker is remembered across instances, and the speech table is built once and shared.
 */
#include "actors/transitions/VyrNextLocationTransition.h"

#include <new>
#include <vector>

#include "actors/stage/ActorStage.h"
#include "engine/base/Create.h"
#include "engine/core/Scene.h"
#include "foundation/LanguageManager.h"
#include "foundation/MathUtil.h"
#include "foundation/StringUtil.h"
#include "platform/SoundTypes.h"
#include "platform/VyrAudioManager.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "scenes/pages/AbstractScene.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrLocationManager.h"

// 0 means that nobody has spoken yet; otherwise it is the id of the hero picked last, kept after
// the scene that picked it is gone.
int VyrNextLocationTransition::LAST_GLADION_SPEAKING = 0;

namespace {

// The order must match the rows of LINES, since both are indexed by location minus 1; HERO_NAMES
// matches its columns in the same way. These names also form the localisation keys, so changing
// one loses its translations.
const char* const LOCATION_KINDS[] = {"HorizontalGrass",    "VerticalDirt", "VerticalDesert", "FallingHole",
                                      "RockingBoat",        "HorizontalJungle", "HorizontalCity", "VerticalDownDesert",
                                      "FallingSewer",       "HorizontalArctic", "HorizontalLair", "VerticalLair",
                                      "RockingLair"};
const char* const HERO_NAMES[] = {"Tavo", "Brant", "Nessa", "Iru", "Pemo"};

// Rows by location 1..13, columns by hero Tavo, Brant, Nessa, Iru, Pemo.
const char* const LINES[13][5] = {
    {"SOMEONE ORDER A ROCK FIST?", "THIS GRASS IS ABOUT TO GET TOASTED!", "FEEL THAT BREEZE? THAT'S ME!",
     "LET'S KEEP THESE FIELDS FRESH!", "TIME FOR SOME PLANET TEAMWORK!"},
    {"TIME TO TAKE OUT THE TRASH!", "MUD? I'LL BAKE IT INTO BRICKS!", "HOLD ON TO YOUR HELMETS, IT'S MUDDY!",
     "A LITTLE RAIN NEVER HURT ANYONE!", "KEEP THOSE WHEELS SPINNING, TEAM!"},
    {"HOPE EVERYONE IS OKAY WITH SAND IN THEIR SHORTS!", "HOT SAND? I'M RIGHT AT HOME!",
     "I GOT WIND OF SOME TRASH IN THE DESERT!", "I'LL BRING THE WATER, YOU BRING THE FISTS!",
     "STAY COOL OUT THERE, GLADIONS!"},
    {"DOWN WE GO! ROCKS BELOW!", "LIGHTING UP THE DARK ALL THE WAY DOWN!", "I'LL CATCH THE UPDRAFT!",
     "DEEP DIVE, EVERYONE!", "GOOD WORK, GLADIONS!"},
    {"SOMEBODY HOLD MY ROCKS, I'M SEASICK!", "WATER? NOT MY FAVOURITE. LET'S GO!", "FILL THE SAILS, I'VE GOT THIS!",
     "THE OCEAN IS MY TURF!", "ALL ABOARD, HEROES!"},
    {"THE JUNGLE IS NO MATCH FOR A ROCK FIST!", "CAREFUL, I'M HOT ENOUGH TO CLEAR A PATH!",
     "I'LL WHISTLE THROUGH THESE TREES!", "THE RIVER WILL GUIDE US!", "THE JUNGLE NEEDS SOME LOVE!"},
    {"THE CITY NEEDS A GOOD SCRUB!", "SMOG ALERT! TIME TO BURN IT OFF!", "I'LL BLOW THE SMOG RIGHT OUT OF TOWN!",
     "TIME TO WASH THESE STREETS CLEAN!", "THE CITY IS COUNTING ON US!"},
    {"HOPE EVERYONE IS OKAY WITH SAND IN THEIR SHORTS!", "DOWNHILL AND HEATING UP!",
     "I GOT WIND OF SOME TRASH IN THE DESERT!", "DOWN THE DUNES WE GO!", "EASY DOES IT, DOWN THE SLOPE!"},
    {"HOLD YOUR NOSE, WE'RE GOING IN!", "THIS SEWER IS GETTING A HEAT WASH!", "PHEW! I NEED SOME FRESH AIR!",
     "THIS WATER COULD USE A FILTER!", "TIME TO DO ORVENA PROUD!"},
    {"ROCKS ON ICE, COMING THROUGH!", "LET ME WARM THINGS UP!", "BRRR! THAT WIND IS MINE!",
     "SNOW IS JUST WATER HAVING FUN!", "BUNDLE UP, GLADIONS!"},
    {"KNOCK KNOCK! IT'S THE ROCK FIST!", "LET'S LIGHT UP THIS LAIR!", "A STORM IS BLOWING INTO YOUR LAIR!",
     "IT'S TIME TO HIT THE RUSTLORDS WHERE IT HURTS!", "THEIR LAIR, OUR RULES!"},
    {"SOMEONE ORDER A ROCK FIST???", "UP WE GO, AND IT'S GETTING HOT!", "I'LL LIFT US TO THE TOP!",
     "CLIMB HIGH, HIT HARD!", "ALL THE WAY UP, TEAM!"},
    {"THIS FLOOR WON'T KEEP STILL!", "TIME FOR SOME PLANET TEAMWORK!", "STEADY! I'LL BALANCE US OUT!",
     "ROCK THE BOAT? I'LL ROCK THE LAIR!", "HOLD TIGHT AND HIT HARD!"},
};

}  // namespace

VyrNextLocationTransition* VyrNextLocationTransition::create() {
    return engine::create(new (std::nothrow) VyrNextLocationTransition(),
                          [](VyrNextLocationTransition* fresh) { return fresh->init(); });
}

engine::Scene* VyrNextLocationTransition::scene() {
    engine::Scene* holder = engine::Scene::create();
    if (VyrNextLocationTransition* clip = create()) holder->addChild(clip);
    return holder;
}

const VyrNextLocationTransition::SpeechTable& VyrNextLocationTransition::getTransitionSpeechInfos() {
    // The lambda runs once, on first use. Location 11 with hero 4 becomes the key
    // "nextLocationMessage.HorizontalLair.Iru" with the default line about hitting the Rustlords
    // where it hurts.
    static const SpeechTable table = [] {
        SpeechTable built;
        for (int location = 1; location <= 13; ++location) {
            for (int hero = 1; hero <= 5; ++hero) {
                built[location][hero] = LocalisationInfo{
                    std::string("nextLocationMessage.") + LOCATION_KINDS[location - 1] + "." + HERO_NAMES[hero - 1],
                    LINES[location - 1][hero - 1]};
            }
        }
        return built;
    }();
    return table;
}

// Returns a reference into the static table, so it stays valid after the call. A location or
// speaker without an entry, including speaker 0, gets Tavo's line for the vertical dirt location.
const LocalisationInfo& VyrNextLocationTransition::getSpeechInfo(int location, int speaker) {
    const SpeechTable& table = getTransitionSpeechInfos();
    auto row = table.find(location);
    if (speaker > 0 && row != table.end()) {
        auto entry = row->second.find(speaker);
        if (entry != row->second.end()) return entry->second;
    }
    return table.at(LocationNS::VERTICAL_DIRT).at(GladionNS::TAVO);
}

// Sizes are tuned per clip, then narrowed by location and language where a line needs less. A clip
// name that matches no branch, such as Tavo's, gets 52. The comparisons use full file names, so
// they must stay in step with the format string in pickRandomTransitionMenu().
float VyrNextLocationTransition::getFontSize(const std::string& clip, int location, const std::string& language) {
    const bool atSea = location == LocationNS::ROCKING_BOAT || location == LocationNS::ROCKING_LAIR;
    if (clip == "VyrTransition_Generic_nessa.zip") {
        return location == LocationNS::VERTICAL_DOWN_DESERT && language == "ja" ? 38.0f : 42.0f;
    }
    if (clip == "VyrTransition_Generic_brant.zip") {
        // English is tested first, so it keeps 52 even on the boat and in the rocking lair;
        // Spanish there gets 44 and Chinese 38, while the remaining cases get 46.
        if (language == "en") return 52.0f;
        if (atSea && language == "es") return 44.0f;
        if (atSea && (language == "zhs" || language == "zht")) return 38.0f;
        return 46.0f;
    }
    if (clip == "VyrTransition_Generic_pemo.zip") {
        if (!atSea) return 47.0f;
        return language == "fr" || language == "de" ? 44.0f : 46.0f;
    }
    if (clip == "VyrTransition_Generic_iru.zip") {
        // The flag covers Italian as well as both Chinese codes, and matters only in the vertical
        // lair.
        const bool narrowScript = language == "it" || language == "zhs" || language == "zht";
        return location == LocationNS::VERTICAL_LAIR && narrowScript ? 44.0f : 52.0f;
    }
    return 52.0f;
}

std::string VyrNextLocationTransition::pickRandomTransitionMenu() {
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    std::vector<int> candidates;
    for (GladionNS::Gladion hero : heroes->getGladionSequence()) {
        // Hidden heroes are left out unless LOGCSV is on, which lets each hero in the sequence be
        // drawn.
        if (heroes->isGladionHidden(hero) && !LanguageManager::LOGCSV) continue;
        candidates.push_back(hero);
    }
    // Drops the previous speaker to avoid the same hero twice in a row. If that hero is the only
    // candidate, preferred stays empty and the full list is kept, so a repeat is accepted over
    // having no speaker.
    std::vector<int> preferred;
    for (int hero : candidates) {
        if (LAST_GLADION_SPEAKING <= 0 || hero != LAST_GLADION_SPEAKING) preferred.push_back(hero);
    }
    if (!preferred.empty()) candidates.swap(preferred);
    // Guarantees at least one entry, which the index arithmetic below needs: size() - 1 would wrap
    // around on an empty list.
    if (candidates.empty()) candidates.push_back(GladionNS::TAVO);
    // The factor keeps a random value of 1.0 inside the list: with 4 candidates it gives 3.996 and
    // so index 3, while 0.5 gives 1.998 and index 1.
    std::size_t index = static_cast<std::size_t>(MathUtil::random() * 0.999f * static_cast<float>(candidates.size()));
    if (index >= candidates.size()) index = candidates.size() - 1;
    // Stored in the member as well as returned through the clip name, because init() looks up the
    // speech by it.
    speaker = candidates[index];
    LAST_GLADION_SPEAKING = speaker;
    return StringUtil::formatString(
        "VyrTransition_Generic_%s.zip",
        heroes->getGladionInternalName(static_cast<GladionNS::Gladion>(speaker)).c_str());
}

// The prefix covers the clips of all heroes, not just the one this instance showed.
VyrNextLocationTransition::~VyrNextLocationTransition() {
    // The hero clips' pictures are large and shown once per area.
    TextureCacheUtil::removeTexturesWithPrefix("VyrTransition_Generic_");
}

bool VyrNextLocationTransition::init() {
    if (!QuillanMenuScene::init()) return false;
    speaker = 0;
    skipState = -1;
    // update() asks for a lit button on every frame it rests on "swap_end"; with this flag only a
    // real change restyles it. The skipState of -1 set above still lets the first toggle through.
    toggleOnlyOnChange = true;
    // Must be set before the first toggle below, which passes it on when it applies the shader.
    sharedSkipShader = false;
    clipName = pickRandomTransitionMenu();
    useZippedMenu(clipName);
    const int location = VyrLocationManager::sharedManager()->getCurrentLocation();
    const float size = getFontSize(clipName, location, LanguageManager::sharedManager()->getLanguageCode());
    convertChildToLabel("speechBubble_txt", "Playtime With Hot Toddies", size, 0, 0, "-");
    hideChildByName("skip_placeholder");
    const LocalisationInfo& line = getSpeechInfo(location, speaker);
    setStringForText(StringUtil::toUpperCase(LanguageManager::sharedManager()->getText(line.key, line.englishDefault)),
                     "speechBubble_txt");
    takeSkipButton();
    toggleSkipButton(true);
    AbstractScene::addBlackBars(this);
    return true;
}

void VyrNextLocationTransition::update(float dt) {
    ++framesSincePress;
    QuillanMenuScene::update(dt);
    const int swapStart = getFrameByLabel("swap_start");
    // Lights the button one frame after "swap_start"; the first test skips this when the label
    // lookup gives no valid frame.
    if (swapStart >= 1 && currentFrame() == swapStart + 1) toggleSkipButton(true);
    if (getLabelByFrame(currentFrame()) == "swap_end") {
        stop();
        toggleSkipButton(true);
    }
    // Copied before the reset on the next line, so it holds the updates since the block was last
    // held. Last held on update 10 and pressed again on update 50, n is 40; while the block stays
    // down the counter returns to 0 each time.
    const int n = framesSincePress;
    if (ActorStage::TOUCH_BLOCK_IS_SELECTED) framesSincePress = 0;
    // The poll uses up the press even if the test below rejects it, so an early tap is dropped
    // rather than delayed. With "swap_end" on frame 100, a press from frame 97 on is accepted
    // whatever the count.
    if (!pollTouchBlockPress()) return;
    // Early taps may not cut the scene short before its last frames ahead of the swap.
    if (n > PRESS_GUARD_FRAMES || currentFrame() > getFrameByLabel("swap_end") - 4) playNextBit();
}

void VyrNextLocationTransition::playNextBit() {
    // Paused on "swap_end" the offset is 0 and playback resumes on the next frame; pressed
    // earlier, it skips the rest of the speech. With the label on frame 100, both frame 60 and
    // frame 100 lead to 101.
    const int ahead = findLabelAhead("swap_end");
    // The stage swap happens before the battle is asked for its music type, so the track chosen
    // below is the one it reports after the swap.
    if (ActorStage::current()) ActorStage::current()->swapIfNecessary();
    const int target = currentFrame() + ahead + 1;
    gotoAndPlay(target > totalFrames() ? totalFrames() : target);
    toggleSkipButton(false);
    AbstractScene::stopMusic();
    // Without a battle the electro track is played.
    const int music = ActorStage::current() ? static_cast<int>(ActorStage::current()->getTargetMusicType())
                                             : static_cast<int>(MusicTypeNS::ELECTRO);
    AbstractScene::playMusic(music, true);
    // The offset depends on the track just started, so a new music type that needs its own value
    // has to be added here; types other than DNB share 15.7.
    VyrAudioManager::sharedManager()->setBackgroundMusicOffset(music == MusicTypeNS::DNB ? 9.97f : 15.7f);
    AbstractScene::playSound(SoundTypeNS::WHOOSHUP3);
}
