/*
 * Walks through the game's screens and text tables from the per-frame update, so that their
 * translation keys are asked of the language manager together with the English defaults. A state
 * machine drives it: update() notes whether the state was just entered, calls that state's
 * handler, and the handler moves to the next state once its work is done. Some handlers take one
 * item per update, others do fixed work at given frame counts. Screens are built for the requests
 * they make while building and are then disposed of; texts they don't ask for are requested by
 * hand. Several screens read static inputs, which must be set before they are created. The last
 * state flushes the language manager's log once and then idles.
 */
#include "devtools/VyrLanguageCheckerPage.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "actors/transitions/VyrAreaAnnouncement.h"
#include "actors/transitions/VyrBossAnnouncementTransition.h"
#include "actors/transitions/VyrBossFailTransition.h"
#include "actors/transitions/VyrNextLocationTransition.h"
#include "battle/PlanetEngine.h"
#include "battle/VyrHud.h"
#include "battle/VyrMegaBossTaunt.h"
#include "battle/VyrQuestCard.h"
#include "engine/core/Scene.h"
#include "foundation/BigNumber.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/StringUtil.h"
#include "foundation/VyrContentManager.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenPattern.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrAddCratePopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrSkipQuestPopup.h"
#include "screens/shop/VyrTimeSkipEarningsPopup.h"
#include "screens/shop/VyrUnlockCratePopup.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrCrateManager.h"
#include "state/VyrEnemyManager.h"
#include "state/VyrLocationManager.h"
#include "state/VyrObjectivesManager.h"

namespace S = LanguageCheckerStateNS;

namespace {

// One translation key and the English text passed along as its default.
struct Text {
    const char* key;
    const char* english;
};

// Texts that no screen asks for while it builds.
const Text kOfferNames[] = {{"dualPowerOfferNames.0001", "Blazing Heart!"},  {"dualPowerOfferNames.0002", "Stormy Seas!"},
                            {"dualPowerOfferNames.0003", "Forest Defenders!"}, {"dualPowerOfferNames.0004", "Primal Rage!"},
                            {"dualPowerOfferNames.0005", "Heart of the Storm!"}, {"dualPowerOfferNames.0006", "Furious Frost!"},
                            {"dualPowerOfferNames.0007", "Flame and Ice!"}};
// Placeholders such as [x] are requested unfilled, since the template is what gets translated. The
// hex escape in front of one [x] ends there because '[' is not a hex digit; a digit or a letter
// from a to f in that place would be read as part of the escape.
const Text kScattered[] = {{"levelProgress.progress_txt", "PROGRESS: [x]"},
                           {"levelProgress.position_txt", "[x] of [y]"},
                           {"mainGameHud.dpsString", "DPS: [x]"},
                           {"pallet_interface.carbonBank_title", "CARBON BANK"},
                           {"pallet_interface.openNow_txt", "OPEN NOW!"},
                           {"cratesPage.ready", "READY"},
                           {"cratesPage.open", "OPEN"},
                           {"shopPage.dualPower_EndsIn_txt", "ENDS IN: \xC2\xA0[x]"},
                           {"gachaRevealPage.level", "LEVEL [x]"},
                           {"sunmerePage.gift_owned_txt", "Owned: [x]"},
                           {"hud.next_adventure_txt", "START THE NEXT ADVENTURE"},
                           {"hud.tooltip.unlockGladion", "YOU'LL UNLOCK THIS GLADION IN A LATER AREA"},
                           {"shieldPage.xp1", "[x] XP"},
                           {"shieldPage.xp2", "[x] xp"}};
const Text kConnectionWarning[] = {
    {"connectionWarningPopup.unable_to_connect_1_txt", "UNABLE TO CONNECT!"},
    {"connectionWarningPopup.check_connection_1_txt", "Please check your internet connection."},
    {"connectionWarningPopup.unable_to_connect_2_txt", "NO ADVERTS!"},
    {"connectionWarningPopup.check_connection_2_txt", "Please try again later."}};

// The 37 enemy kinds, the crate types and the counts of the named tables.
const int kCrateTypes[] = {1, 2, 3, 8, 9, 10, 11};
// These counts are inclusive upper bounds: the loops that use them start at 1, so locations run
// from 1 to 13.
constexpr int kLocations = 13;
constexpr int kHeroes = 5;
constexpr int kQuestTypes = 15;
constexpr int kAnnouncements = 15;

}  // namespace

// Sets the static inputs that certain popups take, so it has to run before the page with this id
// is created. Ids not listed here need nothing set and pass through unchanged.
void VyrLanguageCheckerPage::prepareInputs(const std::string& id) {
    if (id == PageIdNS::ADD_CRATE_POPUP) {
        VyrAddCratePopup::CRATE_TYPE = static_cast<CrateTypeNS::CrateType>(3);
    } else if (id == PageIdNS::SKIP_QUEST_POPUP) {
        VyrSkipQuestPopup::QUEST_SLOT = 1;
    } else if (id == PageIdNS::UNLOCK_CRATE_POPUP) {
        VyrUnlockCratePopup::CRATETYPE = static_cast<CrateTypeNS::CrateType>(2);
    } else if (id == "sunmereInfoPopup" || id == "recyclingInfoPopup" || id == "prestigeFightInfoPopup") {
        // Three ids share one popup class, and the id itself tells it which content to show.
        VyrInfoPopup::PAGE = id;
    } else if (id == PageIdNS::TIME_SKIP_EARNINGS_POPUP) {
        // What the shortest time skip pays this player, as the popup shows it after the purchase.
        const HardCurrencyPurchaseInfo skip = VyrBalancingManager::sharedManager()->getHardCurrencyPurchaseInfoFromType(
            HardCurrencyPurchaseTypeNS::TIME_SKIP_6_HOURS);
        VyrTimeSkipEarningsPopup::TIME_SKIP_CREDITS_EARNED = BigNumber::create(skip.credits)->toPrettyString();
    }
}

namespace {
// The caller owns the parsed tree through the returned pointer. Objects taken out of it stay valid
// only while that pointer lives, so callers hold it until their loop is done.
std::unique_ptr<JSONValue> packagedJson(const std::string& name) {
    return std::unique_ptr<JSONValue>(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath(name)));
}
}  // namespace


// Ids the menu walk leaves out. "dialogue" and "hud" are covered by later states, which build them
// with their own setup, and "languageChecker" is this page itself. The list is built on the first
// call and the same object is returned from then on.
const std::vector<std::string>& VyrLanguageCheckerPage::skippedPageIds() {
    static const std::vector<std::string> ids = {"unknown", "devTools", "reloadScene", "intro", "start",
                                                 "permissionsPopup", "lowStorageSpacePopup", "maxTest", "all", "hud",
                                                 "dialogue", "watchVideo", "tooltipPopup", "languageChecker"};
    return ids;
}

VyrLanguageCheckerPage* VyrLanguageCheckerPage::create() { return ScreenPattern::create<VyrLanguageCheckerPage>(); }

engine::Scene* VyrLanguageCheckerPage::scene() { return ScreenPattern::plainScene(create()); }

bool VyrLanguageCheckerPage::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::LANGUAGE_CHECKER);
    state = S::Menus;
    // Differs from the starting state, so the first update counts as entering Menus and fills its
    // list.
    lastState = S::None;
    // Nothing of its own to show: the walk runs from the per-frame update.
    scheduleUpdate();
    return true;
}

// Joins the cells after the row label into one text, drops one enclosing quote at each end and
// turns doubled quotes into single ones. For example, a cell holding "Say ""hi""" comes out as Say
// "hi".
std::string VyrLanguageCheckerPage::descriptionText(const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 1; i < cells.size(); ++i) text += cells[i];
    if (!text.empty() && text.front() == '"') text.erase(0, 1);
    // Tested again for empty because a text of one lone quote has just lost its only character.
    if (!text.empty() && text.back() == '"') text.pop_back();
    // Repeats until a pass changes nothing, with 128 passes as the limit, so a run of four quotes
    // comes down to one.
    for (int i = 0; i < 128; ++i) {
        const std::string replaced = StringUtil::replace(text, "\"\"", "\"");
        if (replaced == text) break;
        text = replaced;
    }
    return text;
}

// The returned translation is ignored: the lookup itself is the purpose. The key is recorded
// first, so requested_ holds it even when there is no language manager.
void VyrLanguageCheckerPage::request(const std::string& key, const std::string& englishDefault) {
    requested_.push_back(key);
    if (LanguageManager* language = LanguageManager::sharedManager()) language->getText(key, englishDefault);
}

// Drops a screen built just for its text requests. Null is accepted, so the result of a create()
// call can be passed straight in even if creation failed.
void VyrLanguageCheckerPage::dispose(engine::Node* node) {
    if (!node) return;
    // Holds the node alive to the end of this function, since removing it from its parent may give
    // up the last other reference.
    engine::RefPtr<engine::Node> keep(node);
    node->unscheduleUpdate();
    // Reaches the direct children only, not nodes nested deeper.
    for (const auto& child : node->children()) child->unscheduleUpdate();
    node->removeFromParentAndCleanup(true);
}

std::string VyrLanguageCheckerPage::packagedText(const std::string& name) const {
    const std::string path = FileUtil::fullPathFromRelativePath(name);
    return FileUtil::getFileData(path.c_str(), "rb").toString();
}

// Counts updates since the state was entered. The handler sees 0 on its entry call, then 1, then
// 2, so a test for 2 passes on the third call and just once per stay. A state set by a handler is
// noticed on the following update, which resets the counter and passes entered as true.
void VyrLanguageCheckerPage::update(float dt) {
    ++framesInState;
    AbstractScene::update(dt);
    const bool entered = state != lastState;
    if (entered) {
        framesInState = 0;
        lastState = state;
    }
    switch (state) {
        case S::Menus: updateStateMenus(entered); break;
        case S::Dialogues: updateStateDialogues(entered); break;
        case S::Tickers: updateStateTickers(entered); break;
        case S::Tutorials: updateStateTutorials(entered); break;
        case S::MegaBossTaunts: updateStateMegaBossTaunts(entered); break;
        case S::Transitions: updateStateTransitions(entered); break;
        case S::Quizes: updateStateQuizes(entered); break;
        case S::Abilities: updateStateAbilities(entered); break;
        case S::Locations: updateStateLocations(entered); break;
        case S::Characters: updateStateCharacters(entered); break;
        case S::Crates: updateStateCrates(entered); break;
        case S::Quests: updateStateQuests(entered); break;
        case S::IslandItems: updateStateIslandItems(entered); break;
        case S::ScatteredBits: updateStateScatteredBits(entered); break;
        case S::Finish: updateStateFinish(entered); break;
        default: break;
    }
}

// Builds one registered page per update, which spreads the load over many frames, and starts with
// the first page on the entry call itself. Once the list is used up, one more call handles the
// screens that the registry does not hold and moves on.
void VyrLanguageCheckerPage::updateStateMenus(bool entered) {
    if (entered) {
        menuNames.clear();
        const auto& skipped = skippedPageIds();
        for (const std::string& id : getAbstractSceneNames()) {
            if (std::find(skipped.begin(), skipped.end(), id) == skipped.end()) menuNames.push_back(id);
        }
        menuIndex = 0;
    }
    if (menuIndex < menuNames.size()) {
        const std::string& name = menuNames[menuIndex];
        prepareInputs(name);
        // The two event popups are passed over, but the index below still advances, so the walk
        // does not stall on them.
        if (name != PageIdNS::EVENT_START_POPUP && name != PageIdNS::EVENT_END_POPUP) {
            dispose(createAbstractSceneByName(name));
            // A battle built on the way is not kept.
            PlanetEngine::INSTANCE = nullptr;
        }
        ++menuIndex;
        return;
    }
    // The screens outside the registry.
    VyrAddCrateFullPopup::CRATE_TYPE = static_cast<CrateTypeNS::CrateType>(3);
    dispose(VyrAddCrateFullPopup::create());
    dispose(VyrAddGladionPopup::create());
    dispose(VyrCarbonBankPopup::create());
    dispose(VyrBuyWithIAPPopup::open(nullptr, IAPPopupSourceTypeNS::CRATE, "", 5));
    dispose(VyrQuestCard::createForSlot(1));
    request("questDropDown.questTitle", "QUEST COMPLETE!");
    if (QuillanMenuScene* warning = QuillanMenuScene::create()) {
        warning->useZippedMenu(CONNECTION_WARNING_LAYOUT);
        dispose(warning);
    }
    // Requested by hand after the layout has been loaded and dropped, which covers both pairs of
    // title and message.
    for (const Text& text : kConnectionWarning) request(text.key, text.english);
    changeState(S::Dialogues);
}

// Shows one dialogue per update. The three fixed names are taken as they are, while numbered
// announcements from 1 to 15 join the list only if their layout file is found, so gaps in the
// numbering do no harm.
void VyrLanguageCheckerPage::updateStateDialogues(bool entered) {
    if (entered) {
        dialogueNames = {"VyrPrePrestigeAnnouncement", "VyrPostPrestigeAnnouncement", "VyrMurkhulAnnouncement"};
        VyrContentManager* content = VyrContentManager::sharedManager();
        for (int n = 1; n <= kAnnouncements; ++n) {
            const std::string name = fs("%s%d", VyrDialoguePage::SERVICE_ANNOUNCEMENT_PREFIX, n);
            const std::string path = content ? content->getPath(name + ".zip") : name + ".zip";
            if (FileUtil::hasFileData(path.c_str(), "rb", nullptr)) dialogueNames.push_back(name);
        }
        dialogueIndex = 0;
    }
    if (dialogueIndex < dialogueNames.size()) {
        // The dialogue page takes its subject from this static, so it is set before the page is
        // created.
        VyrDialoguePage::DIALOGUE = dialogueNames[dialogueIndex];
        dispose(createAbstractSceneByName(PageIdNS::DIALOGUE));
        ++dialogueIndex;
        return;
    }
    changeState(S::Tickers);
}

void VyrLanguageCheckerPage::updateStateTickers(bool) {
    if (framesInState == 2) {
        engine::RefPtr<VyrHud> hud(new VyrHud());
        // Gives up the reference that came with new, leaving the RefPtr as the holder until the
        // end of the block.
        hud->release();
        if (hud->init()) {
            // The copies are read while the HUD is still alive, and only if its init succeeded.
            for (const LocalisationInfo& info : hud->getTickerCopys()) request(info);
        }
        dispose(hud.get());
    } else if (framesInState == 3) {
        changeState(S::Tutorials);
    }
}

// Runs one tutorial per update, from the first step to its end. The list of ids comes from a
// tutorial object, so one is created on entry just to be asked for it.
void VyrLanguageCheckerPage::updateStateTutorials(bool entered) {
    if (entered) {
        // The probe needs a type before it is created; the ids it lists then replace this value
        // one by one.
        VyrTutorial::TYPE = 101;
        tutorialIds.clear();
        if (VyrTutorial* probe = VyrTutorial::create()) {
            for (const auto& entry : probe->getTutorialIdList()) tutorialIds.push_back(entry.first);
            dispose(probe);
        }
        tutorialIndex = 0;
    }
    // Also the way out when the probe could not be created: the list is then empty and the walk
    // goes on to the next state.
    if (tutorialIndex >= tutorialIds.size()) {
        changeState(S::MegaBossTaunts);
        return;
    }
    VyrTutorial::TYPE = tutorialIds[tutorialIndex];
    if (VyrTutorial* tutorial = VyrTutorial::create()) {
        // Stepping may detach the tutorial from whatever holds it, so this reference keeps it
        // valid for the loop and for dispose().
        engine::RefPtr<VyrTutorial> keep(tutorial);
        // A tutorial that never reports its end is left after the limit; the walk goes on.
        for (int i = 0; i < TUTORIAL_STEP_LIMIT && !tutorial->gotoNextState(); ++i) {
        }
        dispose(tutorial);
    }
    // Advances even when creation failed, so a tutorial that cannot be built is not tried again.
    ++tutorialIndex;
}

// Parses the taunt file on entry, then requests the texts of one boss per update. After the last
// boss it builds the taunt screen once and adds two texts that are kept apart from the records.
void VyrLanguageCheckerPage::updateStateMegaBossTaunts(bool entered) {
    if (entered) {
        megaBossInfos.clear();
        // Numbered in file order, as the records come.
        int order = 0;
        for (auto& entry : VyrMegaBossTaunt::parseSections(packagedText(VyrMegaBossTaunt::TAUNT_FILE), nullptr)) {
            megaBossInfos[order++] = entry.second;
        }
        megaBossIndex = 0;
    }
    if (megaBossIndex < megaBossInfos.size()) {
        // Keys were handed out from 0 without gaps, so an index below the size always finds a
        // parsed record.
        const MegaBossInfo& info = megaBossInfos[static_cast<int>(megaBossIndex)];
        for (const auto& list : {info.taunts, info.tickers, info.solvaneResponses}) {
            for (const LocalisationInfo& entry : list) request(entry);
        }
        ++megaBossIndex;
        return;
    }
    dispose(VyrMegaBossTaunt::create());
    request(VyrMegaBossTaunt::GETTING_CLOSE);
    request(VyrMegaBossTaunt::FACING_BOSS);
    changeState(S::Transitions);
}

// One transition per chosen frame; the counts without a case, such as 5, pass with no work.
// Messages held by a transition object are requested before that object is disposed of.
void VyrLanguageCheckerPage::updateStateTransitions(bool) {
    switch (framesInState) {
        case 2:
            if (VyrBossAnnouncementTransition* boss = VyrBossAnnouncementTransition::create()) {
                for (const LocalisationInfo& info : boss->getBossAnnouncementMessages()) request(info);
                dispose(boss);
            }
            break;
        case 3:
            dispose(VyrNextLocationTransition::create());
            // Read through the class, not the object, so it still works after the transition above
            // is gone. The speeches are grouped by location, hence the nested loop.
            for (const auto& location : VyrNextLocationTransition::getTransitionSpeechInfos()) {
                for (const auto& speech : location.second) request(speech.second);
            }
            break;
        case 4: dispose(VyrBossFailTransition::create()); break;
        case 6: dispose(VyrAreaAnnouncement::create()); break;
        case 7: changeState(S::Quizes); break;
        default: break;
    }
}

void VyrLanguageCheckerPage::updateStateQuizes(bool) {
    if (framesInState == 2) {
        std::unique_ptr<JSONValue> trivia = packagedJson("trivia.json");
        // A missing file, or a root that is not an object, leaves this null; the step then
        // requests nothing and the walk still continues on the next frame.
        JSONObject* questions = trivia && trivia->IsObject() ? trivia->AsObject().objectValueForKey("questions") : nullptr;
        if (questions) {
            for (const auto& [id, value] : *questions) {
                if (!value || !value->IsObject()) continue;
                const JSONObject& q = value->AsObject();
                // A question with id "12" gives keys such as "triviaQuestions.12.question" and
                // "triviaQuestions.12.answerA". The suffixes are part of the translation keys, so
                // changing one asks for a different text.
                const std::string key = "triviaQuestions." + id;
                request(key + ".question", q.stringValueForKey("_"));
                request(key + ".answerA", q.stringValueForKey("a"));
                request(key + ".answerB", q.stringValueForKey("b"));
                request(key + ".answerC", q.stringValueForKey("c"));
                request(key + ".explanantion", q.stringValueForKey("expl"));
            }
        }
    } else if (framesInState == 3) {
        changeState(S::Abilities);
    }
}

void VyrLanguageCheckerPage::updateStateAbilities(bool) {
    if (framesInState == 2) {
        std::unique_ptr<JSONValue> file = packagedJson("abilities.json");
        JSONObject* abilities = file && file->IsObject() ? file->AsObject().objectValueForKey("abilities") : nullptr;
        if (abilities) {
            for (const auto& [id, value] : *abilities) {
                if (!value || !value->IsObject()) continue;
                const JSONObject& a = value->AsObject();
                const std::string key = "gladionAbility." + id;
                // Each field name is both the JSON key that is read and the last part of the
                // translation key: "desc" of ability "7" is requested as "gladionAbility.7.desc".
                for (const char* field : {"desc", "name", "stat1", "upgrade", "element"}) {
                    request(key + "." + field, a.stringValueForKey(field));
                }
            }
        }
    } else if (framesInState == 3) {
        changeState(S::Locations);
    }
}

void VyrLanguageCheckerPage::updateStateLocations(bool) {
    if (framesInState == 2) {
        if (VyrLocationManager* locations = VyrLocationManager::sharedManager()) {
            for (int l = 1; l <= kLocations; ++l) request(locations->getNameForLocation(static_cast<LocationNS::Location>(l)));
        }
    } else if (framesInState == 3) {
        changeState(S::Characters);
    }
}

// Spreads the work over two frames, heroes first and enemies after them.
void VyrLanguageCheckerPage::updateStateCharacters(bool) {
    if (framesInState == 2) {
        if (VyrCharacterManager* heroes = VyrCharacterManager::sharedManager()) {
            for (int g = 1; g <= kHeroes; ++g) request(heroes->getName(static_cast<GladionNS::Gladion>(g)));
        }
    } else if (framesInState == 3) {
        if (VyrEnemyManager* enemies = VyrEnemyManager::sharedManager()) {
            // Inclusive ranges of 8, 5 and 24 kinds, 37 in total. The first pair spells out its
            // type so that the bare braces after it can convert to the same one.
            for (const auto& [from, to] : {std::pair<int, int>{101, 108}, {201, 205}, {301, 324}}) {
                for (int kind = from; kind <= to; ++kind) request(enemies->getNameForEnemy(kind));
            }
        }
    } else if (framesInState == 4) {
        changeState(S::Crates);
    }
}

void VyrLanguageCheckerPage::updateStateCrates(bool) {
    if (framesInState == 2) {
        if (VyrCrateManager* crates = VyrCrateManager::sharedManager()) {
            // Crate types are listed singly because the numbers have a gap between 3 and 8.
            for (int type : kCrateTypes) request(crates->getNameByType(type));
        }
    } else if (framesInState == 3) {
        changeState(S::Quests);
    }
}

void VyrLanguageCheckerPage::updateStateQuests(bool) {
    if (framesInState == 2) {
        if (VyrObjectivesManager* quests = VyrObjectivesManager::sharedManager()) {
            for (int q = 1; q <= kQuestTypes; ++q) {
                request(quests->getQuestNameInfo(static_cast<ObjectiveTypeNS::ObjectiveType>(q)));
            }
        }
    } else if (framesInState == 3) {
        changeState(S::IslandItems);
    }
}

// Reads a sheet in which a row starting with "+" opens an item and the rows below it belong to
// that item until the next such row. "+palm" followed by "name,Palm Tree" requests
// "islandItems.palm.name" with the default "Palm Tree".
void VyrLanguageCheckerPage::updateStateIslandItems(bool) {
    if (framesInState == 2) {
        std::string item;
        // The line is taken by value because the carriage return left by Windows line endings is
        // cut out of it; otherwise it would stay on the last cell and end up in the text.
        for (std::string line : StringUtil::splitToStrings(packagedText("island_items.csv"), '\n')) {
            const std::size_t cr = line.find('\r');
            if (cr != std::string::npos) line.erase(cr, 1);
            const std::vector<std::string> cells = StringUtil::splitToStrings(line, ',');
            // rfind with position 0 matches only at the start of the cell, so this is a prefix
            // test. The empty check comes first because the others read cells[0].
            if (cells.empty() || cells[0].rfind("_version", 0) == 0 || cells[0] == "checked_by_tech") continue;
            // Tested before the cell count below, since a row that opens an item may consist of a
            // single cell.
            if (cells[0].rfind("+", 0) == 0) {
                item = cells[0].substr(1);
                continue;
            }
            if (cells.size() < 2) continue;
            const std::string key = "islandItems." + item;
            if (cells[0] == "name") {
                request(key + ".name", cells[1]);
            } else if (cells[0] == "deadName") {
                request(key + ".deadName", cells[1]);
            } else if (cells[0] == "description") {
                // Takes the whole row, because a description containing commas has been split over
                // several cells.
                request(key + ".description", descriptionText(cells));
            }
        }
    } else if (framesInState == 3) {
        changeState(S::ScatteredBits);
    }
}

// Requests texts that live in tables here or in GameConfig instead of on a screen, in two batches
// on separate frames.
void VyrLanguageCheckerPage::updateStateScatteredBits(bool) {
    if (framesInState == 2) {
        for (const Text& text : kOfferNames) request(text.key, text.english);
    } else if (framesInState == 3) {
        request("currencyNames.planetoids", GameConfig::SOFT_CURRENCY_NAME);
        request("currencyNames.diamonds", GameConfig::HARD_CURRENCY_NAME);
        for (const Text& text : kScattered) request(text.key, text.english);
    } else if (framesInState == 4) {
        changeState(S::Finish);
    }
}

// Nothing leaves this state, so the entered test keeps the flush to one call while updates go on.
void VyrLanguageCheckerPage::updateStateFinish(bool entered) {
    if (!entered) return;
    if (LanguageManager* language = LanguageManager::sharedManager()) language->flushNotOnServerLOG();
}

void VyrLanguageCheckerPage::onMenuItemPressed(engine::Node* sender) {
    // A press consumed here must not reach the base handler as well, hence the early return.
    if (ScreenPattern::handlePlaceholderPress(this, sender)) return;
    AbstractScene::onMenuItemPressed(sender);
}
