/*
 * Chooses a headline, a hero and a biography from the number of unlocked heroes and the number of
 * prestiges. init reads both counts once, so the popup keeps showing the state it was created in.
 * Pressing ok_btn asks an existing battle to unlock heroes, then plays the "out" label and calls
 * doClose, which detaches the popup before reporting the close.
 */
#include "screens/progression/VyrAddGladionPopup.h"

#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "foundation/LanguageManager.h"
#include "scenes/kit/KSpriteNode.h"
#include "scenes/kit/TextureCacheUtil.h"
#include "screens/shop/ScreenBattleLink.h"
#include "screens/shop/ScreenPattern.h"
#include "state/VyrBalancingManager.h"
#include "state/VyrCharacterManager.h"


namespace {
// Matched by index with kHeadlines, so the two arrays must keep the same order and length.
constexpr const char* kHeadlineKeys[] = {"addGladionPopup.vyr_1_txt", "addGladionPopup.vyr_2_txt",
                                         "addGladionPopup.vyr_3_txt"};
constexpr const char* kHeadlines[] = {"GREAT NEWS! THE GLADIONS ARE HERE TO STOP DR. VEXLEY!",
                                      "GREAT NEWS! THE GLADIONS ARE BACK TO STOP DR. VEXLEY!",
                                      "GREAT NEWS! ANOTHER GLADION HAS JOINED THE FIGHT!"};
// Entry n - 1 belongs to hero n, so hero 4 reads entry 3; reordering the lines would give heroes
// the wrong text.
constexpr const char* kBiographies[] = {
    "Tavo leads the Gladions with the strength of the Earth: roots, rock and a will that never bends.",
    "Brant burns with the power of Fire and charges head-first at every polluter in his path.",
    "Nessa rides the Wind, quick as a gust and twice as hard to catch.",
    "Iru commands the Water, calm as a lake until the tide turns against the junk.",
    "Pemo fights with the power of the Heart, and heals the planet with every blow."};

std::string text(const std::string& key, const std::string& english) {
    LanguageManager* language = LanguageManager::sharedManager();
    return language ? language->getText(key, english) : english;
}
}  // namespace

const char* VyrAddGladionPopup::biographyDefault(int hero) {
    return kBiographies[(hero >= 1 && hero <= 5) ? hero - 1 : 0];
}

VyrAddGladionPopup* VyrAddGladionPopup::create() { return ScreenPattern::create<VyrAddGladionPopup>(); }

engine::Scene* VyrAddGladionPopup::scene() { return ScreenPattern::plainScene(create()); }

int VyrAddGladionPopup::getGladionCount() const {
    VyrCharacterManager* heroes = VyrCharacterManager::sharedManager();
    return heroes ? heroes->getGladionCount() : 0;
}

bool VyrAddGladionPopup::init() {
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ADD_GLADION_POPUP);
    useZippedMenu(LAYOUT);

    const int unlocked = getGladionCount();
    const long prestiges = static_cast<long>(VyrBalancingManager::getPrestigeCount());
    std::string headline;
    // With 0 unlocked and 2 prestiges index 1 is used; with 3 unlocked and 2 prestiges, index 2.
    if (unlocked < 1) {
        const int which = prestiges < 1 ? 0 : 1;
        headline = text(kHeadlineKeys[which], kHeadlines[which]);
    } else if (prestiges > 0) {
        headline = text(kHeadlineKeys[2], kHeadlines[2]);
    } else {
        headline = gtft("vyr_txt", "");
    }
    setStringForText(headline, "vyr_txt");

    const ScreenPattern::Wrapped wrapped = ScreenPattern::wrapIntoFader(this, 0.5f);
    fader = wrapped.fader;
    layoutRoot_ = wrapped.root;

    const std::vector<GladionNS::Gladion> order = VyrBalancingManager::getGladionUnlockOrder();
    // The number unlocked is also the index of the next hero: with 2 unlocked, order[2] joins.
    // When the order has no such entry, joiningGladion keeps its default, TAVO.
    if (unlocked >= 0 && static_cast<std::size_t>(unlocked) < order.size()) joiningGladion = order[unlocked];
    // Only the biography falls back to hero 1 for a number outside 1 to 5; the frame below uses
    // joiningGladion unchanged.
    const int hero = (joiningGladion >= 1 && joiningGladion <= 5) ? joiningGladion : 1;
    setStringForText(text("addGladionPopup.character_" + std::to_string(hero) + "_txt", biographyDefault(hero)),
                     "character_txt");
    gotoAndStop(static_cast<int>(joiningGladion));
    ScreenPattern::animateIn(layoutRoot_, nullptr);
    return true;
}

void VyrAddGladionPopup::update(float dt) {
    // The base update goes first, so the zero opacity is applied after it in each frame.
    AbstractScene::update(dt);
    // An invisible tap area, whatever its timeline does.
    if (engine::ImageButton* ok = getButtonByName("ok_btn")) ok->setOpacity(0);
}

void VyrAddGladionPopup::onMenuItemPressed(engine::Node* sender) {
    if (sender && sender->name() == "ok_btn") {
        // doClose has its own guard, but this one also keeps a second press from unlocking again.
        if (closed_) return;
        if (ScreenBattleLink::battleExists()) ScreenBattleLink::unlockGladionsIfNecessary();
        gotoAndPlay("out");
        doClose();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

// Back takes the same route as a press on ok_btn, the unlock included.
void VyrAddGladionPopup::keyBackClicked() { ScreenPattern::activateButton(this, "ok_btn"); }

void VyrAddGladionPopup::doClose() {
    if (closed_) return;
    closed_ = true;
    // Removal may drop the last other reference, and the popup is still passed to onPopupClosed
    // after it.
    engine::RefPtr<engine::Node> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
    ScreenBattleLink::onPopupClosed(this);
    TextureCacheUtil::removeTexturesWithPrefix(IMAGE_PREFIX);
}
