#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "scenes/pages/AbstractScene.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/ScreenBattleLink.h"
#include "state/VyrCharacterManager.h"
#include "state/VyrUserManager.h"
#include "tests/scenes/timeline/LayoutTestSupport.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

namespace tutorialtest {

using namespace layouttest;

// A HUD stand-in with the five portraits: pressing one levels its hero, as the HUD does.
class FakeHud : public QuillanMenuScene {
public:
    static FakeHud* create() {
        auto* hud = new FakeHud;
        hud->init();
        hud->autorelease();
        return hud;
    }
    // The name is listed before the hero loop, so a press on "boss_btn" is recorded too, though it
    // raises no level. "gladion3_btn" matches on the third pass and takes hero 3 from level 4 to
    // 5.
    void onMenuItemPressed(engine::Node* sender) override {
        if (!sender) return;
        presses.push_back(sender->name());
        for (int hero = 1; hero <= 5; ++hero) {
            if (sender->name() == "gladion" + std::to_string(hero) + "_btn") {
                auto g = static_cast<GladionNS::Gladion>(hero);
                VyrCharacterManager::sharedManager()->setLevelForGladion(
                    g, VyrCharacterManager::sharedManager()->getLevelForGladion(g) + 1);
            }
        }
    }
    std::vector<std::string> presses;
};

struct Event {
    std::string name;
    std::map<std::string, std::string> parameters;
};

class VyrTutorialGl : public PlayerStateFixture, public ScreenFixture {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        // A static that outlives each test, so a step left by the previous one would otherwise
        // still be there.
        VyrTutorial::NAME_LAST_TUTORIAL_STEP.clear();
        VyrTutorial::setEventSinkForTesting([this](const std::string& name, const std::map<std::string, std::string>& p) {
            events_.push_back({name, p});
        });
        std::vector<std::string> buttons;
        for (int hero = 1; hero <= 5; ++hero) {
            // The first number runs 180, 300, 420, 540, 660 for heroes 1 to 5.
            buttons.push_back(object("button", "gladion" + std::to_string(hero) + "_btn",
                                     std::to_string(60 + 120 * hero) + ",120,1,1,0,255",
                                     "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\""));
        }
        buttons.push_back(object("button", "boss_btn", "600,900,1,1,0,255",
                                 "\"up\":\"finger_glow.png\",\"down\":\"finger_glow_down.png\""));
        hud_ = FakeHud::create();
        hud_->useZippedMenu(folder_.write("hud.zip", {{"layout.json", layout(buttons)}}));
        scene_ = runWith(hud_.get());
        ScreenBattleLink::Hooks hooks;
        // The hooks read battle_ when they are called, so a test can flip it after SetUp and the
        // next question gets the new answer.
        hooks.battleExists = [this] { return battle_; };
        hooks.showsPopup = [this](engine::Node*) { return battle_; };
        hooks.onPopupClosed = [this](engine::Node*) { ++closedReports_; };
        hooks.hud = [this]() -> QuillanMenuScene* { return hud_.get(); };
        hooks.bossButtonClip = [this]() -> QuillanMenuScene* { return hud_.get(); };
        hooks.prestigeButtonClip = [this]() -> QuillanMenuScene* { return hud_.get(); };
        hooks.framesBetweenTouch = [this] { return framesSinceTouch_; };
        hooks.fakeTouch = [this] { framesSinceTouch_ = 0; };
        hooks.onSolvaneEnd = [this] { ++solvaneEnds_; };
        // Swapping with an empty local hands the reply out once; a second call gets an empty
        // string until a test stores another.
        hooks.takeSolvaneReply = [this] {
            std::string reply;
            reply.swap(solvaneReply_);
            return reply;
        };
        ScreenBattleLink::setHooks(hooks);
        AbstractScene::Peers peers;
        peers.hudCurrentPage = [] { return std::string("engine"); };
        AbstractScene::setPeers(peers);
    }
    void TearDown() override {
        // The sink's lambda captures this fixture, so it goes first, before the members it writes
        // to.
        VyrTutorial::setEventSinkForTesting(nullptr);
        tutorial_.reset();
        hud_.reset();
        tearDownScreens();
        PlayerStateFixture::TearDown();
    }

    // create() takes no argument, so the type travels through the static TYPE and must be set
    // before it. On failure nothing is added and null is returned. tutorial_ holds a reference,
    // which lets a test still query the overlay after it has left the scene.
    VyrTutorial* open(int type) {
        VyrTutorial::TYPE = type;
        tutorial_ = VyrTutorial::create();
        if (tutorial_) scene_->addChild(tutorial_.get());
        return tutorial_.get();
    }
    // One frame, the battle's touch counter running on.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so after a fakeTouch the overlay's next frame reads 1, not
            // 0.
            ++framesSinceTouch_;
            steps(1);
        }
    }
    // The item of the overlay's focus menu that takes a touch at a point of the overlay.
    std::string itemAt(const engine::Point& point) {
        engine::Point world = tutorial_->nodeToWorld(point);
        for (const auto& child : tutorial_->getFocusRoot()->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
                engine::MenuItem* item = menu->itemAt(world);
                return item ? item->name() : std::string("none");
            }
        }
        return "no menu";
    }
    void tapAt(const engine::Point& point) {
        engine::Point world = tutorial_->nodeToWorld(point);
        for (const auto& child : tutorial_->getFocusRoot()->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
                if (engine::MenuItem* item = menu->itemAt(world)) item->activate();
            }
        }
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const Event& e : events_) names.push_back(e.name);
        return names;
    }
    void setLevel(int hero, int level) {
        VyrCharacterManager::sharedManager()->setLevelForGladion(static_cast<GladionNS::Gladion>(hero), level);
    }
    bool seen(int type) { return VyrUserManager::sharedManager()->getHasSeenTutorial(type); }

    ArchiveFolder folder_;
    engine::RefPtr<FakeHud> hud_;
    engine::Scene* scene_ = nullptr;
    engine::RefPtr<VyrTutorial> tutorial_;
    std::vector<Event> events_;
    bool battle_ = true;
    int closedReports_ = 0;
    // Starting at 100 makes the last touch look long past until fakeTouch sets the count to zero.
    int framesSinceTouch_ = 100;
    int solvaneEnds_ = 0;
    std::string solvaneReply_;
};

}  // namespace tutorialtest
