#include "tests/devtools/AllScreensLayoutChecks.h"

#include <algorithm>

#include "battle/VyrHud.h"
#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "island/IslandEngine.h"
#include "island/VyrSunmerePage.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageId.h"
#include "screens/progression/VyrTutorial.h"
#include "state/KUserManager.h"
#include "state/VyrIslandManager.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/island/IslandTestSupport.h"
#include "tests/screens/progression/SpotlightChecks.h"

namespace {

// The frames that hold a card's or a popup's panel, by their layouts' names.
const char* const kPanels[] = {"panel_bg", "bubble_bg"};
// Points a panel may reach past the window's edge: its outline's antialiasing.
constexpr float kEdgeSlack = 2.0f;
constexpr int kSettleFrames = 40;
// Steps looked at of a tutorial, at the most.
constexpr int kTutorialLooks = 12;
// The island item whose card the walk opens.
constexpr int kCardItem = 4;
// The island's own tutorials, in the order a player meets them.
const int kIslandTutorials[] = {503, 504, 701};

engine::Rect worldBox(const engine::Node* node) {
    engine::Rect box;
    bool first = true;
    const engine::Size size = node->contentSize();
    for (const engine::Point& corner : {engine::Point(), engine::Point(size.width, 0.0f), engine::Point(0.0f, size.height),
                                        engine::Point(size.width, size.height)}) {
        const engine::Rect p(node->nodeToWorld(corner), engine::Size());
        box = first ? p : box.unionWith(p);
        first = false;
    }
    return box;
}

template <class T>
T* find(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (const auto& child : node->children()) {
        if (T* found = find<T>(child.get())) return found;
    }
    return nullptr;
}

void collect(engine::Node* node, std::vector<VyrTutorial*>& tutorials, std::vector<engine::Node*>& panels) {
    if (!node || !node->isVisible()) return;
    if (auto* tutorial = dynamic_cast<VyrTutorial*>(node)) tutorials.push_back(tutorial);
    if (node->contentSize().width > 0.0f && node->contentSize().height > 0.0f &&
        std::find(std::begin(kPanels), std::end(kPanels), node->name()) != std::end(kPanels) && spotlight::shows(node)) {
        panels.push_back(node);
    }
    for (const auto& child : node->children()) collect(child.get(), tutorials, panels);
}

void playTo(VyrSunmerePage* page, const std::string& label) {
    for (int i = 0; i < 300 && page->currentFrameLabel() != label; ++i) engine::Director::shared().stepFrame();
}

}  // namespace

std::vector<int> AllScreensLayoutChecks::islandTutorials() { return {std::begin(kIslandTutorials), std::end(kIslandTutorials)}; }

std::vector<AllScreensLayoutChecks::Finding> AllScreensLayoutChecks::findings(engine::Node* root) {
    std::vector<Finding> found;
    std::vector<VyrTutorial*> tutorials;
    std::vector<engine::Node*> panels;
    collect(root, tutorials, panels);
    for (const VyrTutorial* tutorial : tutorials) {
        const std::string fault = spotlight::fault(tutorial);
        if (fault.empty()) continue;
        const engine::Node* target = tutorial->getFocusTarget();
        found.emplace_back(fault, target && !target->name().empty() ? target->name() : std::string("hole"));
    }
    const engine::Size window = engine::Director::shared().winSize();
    for (const engine::Node* panel : panels) {
        const engine::Rect box = worldBox(panel);
        if (box.minX() < -kEdgeSlack || box.minY() < -kEdgeSlack || box.maxX() > window.width + kEdgeSlack ||
            box.maxY() > window.height + kEdgeSlack) {
            found.emplace_back("card-outside", panel->name());
        }
    }
    return found;
}

engine::Scene* AllScreensLayoutChecks::islandPage() {
    // The island shuffles which copies stand restored, ruined or hidden by the save's identity:
    // one fixed identity shows the same island, and the same ruin under the bar, on every run.
    KUserManager* user = KUserManager::sharedManager();
    user->setGoogleUUID("5a1e0c4d-0000-4000-8000-00000000d00d");
    user->mergeGoogleAndUserUUID(true);
    return AbstractScene::createAbstractSceneByName(PageIdNS::ISLAND_ENGINE);
}

engine::Scene* AllScreensLayoutChecks::islandTutorialPage(int type) {
    // The island opens its tutorials by the player's progress: the first prestige's visit brings
    // the Mighty Oak's (503), then the one after healing it (504); a later visit, with a restored
    // item making planetoids, the huts' (701).
    VyrObjectivesManager::sharedManager()->setCurrentValueForStat(1, StatTypeNS::PRESTIGE_COUNT);
    VyrUserManager* player = VyrUserManager::sharedManager();
    for (int seen : kIslandTutorials) player->setHasSeenTutorial(seen < type, seen);
    IslandEngine::IS_PRESTIGE = type != 701;
    if (type == 701) {
        KUserManager::sharedManager()->setIntValueForKey(2, VyrIslandManager::ownedKey(2));
        IslandEngine::IS_HUT_TUTORIAL = true;
    }
    return islandPage();
}

void AllScreensLayoutChecks::lookAtIslandTutorial(int type, const Looker& look, const Settler& settle) {
    // As over the battle, the tutorial's own speech and spotlight: the island lies dimmed beneath.
    VyrTutorial* tutorial = find<VyrTutorial>(engine::Director::shared().runningScene());
    if (tutorial) stepThrough("islandEngine." + std::to_string(type), tutorial, look, settle);
}

engine::Scene* AllScreensLayoutChecks::prestigeCompletePage() {
    VyrSunmerePage::IS_PRESTIGE = true;
    return VyrSunmerePage::scene();
}

void AllScreensLayoutChecks::lookAtPrestigeTutorial(const Looker& look, const Settler& settle) {
    engine::Scene* scene = engine::Director::shared().runningScene();
    VyrSunmerePage* page = find<VyrSunmerePage>(scene);
    if (!page) return;
    playTo(page, "intro_stop");
    page->onMenuItemPressed(page->getButtonByName("next_btn"));
    playTo(page, "new_gift_stop");
    settle(kSettleFrames);
    look("sunmere.prestigeComplete", scene);
    page->onMenuItemPressed(page->getButtonByName("next2_btn"));
    stepThrough("sunmere.prestigeComplete", scene, look, settle);
}

void AllScreensLayoutChecks::lookAtWithTutorial(const std::string& id, const Looker& look, const Settler& settle) {
    engine::Scene* scene = engine::Director::shared().runningScene();
    look(id, scene);
    stepThrough(id, scene, look, settle);
}

void AllScreensLayoutChecks::lookAtTopItemCard(const Looker& look, const Settler& settle) {
    engine::Scene* scene = engine::Director::shared().runningScene();
    IslandEngine* page = find<IslandEngine>(scene);
    // The Mighty Oak's ruin, the first the player heals, where a player taps one at the top
    // right: close under the bar, so its card has no room over it, and near the window's side.
    const engine::Size window = engine::Director::shared().winSize();
    engine::Node* item = bringRuinTo(page, kCardItem, engine::Point(window.width * 0.94f, window.height - VyrHud::TOP_MARGIN - 30.0f));
    if (!item) return;
    page->doSelectNode(item);
    settle(kSettleFrames);
    look("islandEngine.itemCard", scene);
}

void AllScreensLayoutChecks::stepThrough(const std::string& id, engine::Node* host, const Looker& look, const Settler& settle) {
    // The host may leave the stage at the tutorial's last step.
    engine::RefPtr<engine::Node> keep(host);
    engine::RefPtr<VyrTutorial> tutorial(find<VyrTutorial>(host));
    std::string last;
    for (int step = 0; tutorial && tutorial->parent() && step < kTutorialLooks; ++step) {
        settle(kSettleFrames);
        if (!tutorial->parent() || tutorial->getHasEnded()) break;
        if (tutorial->getShownMessage() != last) {
            last = tutorial->getShownMessage();
            look(id + ".tutorial." + std::to_string(tutorial->getStep()), host);
        }
        if (tutorial->gotoNextState()) break;
    }
}
