// Every screen the language checker walks, built in every language the package ships at four
// window sizes, and looked at as a player would: texts inside the window and their frames, apart,
// filled, free of markers, placeholders and development labels, not hidden under a picture, and
// no screen left mostly one flat colour. Faults already known are listed in
// AllScreensKnownFaults.txt; a fault not listed there fails.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "battle/PlanetEngineStateNS.h"
#include "battle/VyrHud.h"
#include "battle/VyrQuestCard.h"
#include "devtools/VyrLanguageCheckerPage.h"
#include "engine/base/Color4B.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/ui/MenuItem.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/DebugManager.h"
#include "foundation/JSONObject.h"
#include "foundation/LanguageManager.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/AbstractScrollableScene.h"
#include "scenes/pages/PageId.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrInfoPopup.h"
#include "screens/progression/VyrPrestigePage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "screens/shop/VyrCrateQuizPopup.h"
#include "shell/LibraryStartup.h"
#include "state/VyrObjectivesManager.h"
#include "state/VyrUserManager.h"
#include "tests/devtools/AllScreensLayoutChecks.h"
#include "tests/screens/progression/SpotlightChecks.h"
#include "tests/devtools/AllScreensTapChecks.h"
#include "tests/devtools/WiredGameFixture.h"
#include "tests/devtools/AllScreensTextChecks.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"
#include "tests/support/MissingEnvironment.h"

namespace {

struct WindowSize {
    const char* name;
    int width, height;
};

// One run of the check: a window size, a language and one part of the walk, so that each run
// keeps well inside a test's time (the largest window is drawn in more, smaller parts).
struct Look {
    WindowSize size;
    const char* language;
    int part, parts;
};

// Read in a failure's "GetParam() = ..." line instead of the struct's bytes.
void PrintTo(const Look& look, std::ostream* out) {
    *out << look.size.name << " in " << look.language << ", part " << look.part + 1 << " of " << look.parts;
}

// The test's name: At720x1280InenPart1.
std::string lookName(const ::testing::TestParamInfo<Look>& look) {
    std::string language = look.param.language;
    language.erase(std::remove(language.begin(), language.end(), '-'), language.end());
    return std::string("At") + std::to_string(look.param.size.width) + "x" + std::to_string(look.param.size.height) + "In" +
           language + "Part" + std::to_string(look.param.part + 1);
}

// A box in frame pixels, y down from the top.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    bool empty() const { return right < left || bottom < top; }
    long area() const { return empty() ? 0 : static_cast<long>(right - left + 1) * (bottom - top + 1); }
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    static Box meet(const Box& a, const Box& b) {
        Box m;
        m.left = std::max(a.left, b.left);
        m.top = std::max(a.top, b.top);
        m.right = std::min(a.right, b.right);
        m.bottom = std::min(a.bottom, b.bottom);
        return m;
    }
};

struct ShownText {
    TextLabel* label = nullptr;
    std::string name;
    Box layoutBox;   // the frame the layout gives the text, in frame pixels
    Box placedBox;   // the label's own rectangle
    Box ink;         // the pixels drawing the text changes
};

// The languages the package ships: its "lang_<code>.zip" entries, sorted.
std::vector<std::string> packagedLanguages() {
    std::vector<std::string> codes;
    if (DIR* folder = opendir(SOLVANE_PACKAGE_DIR)) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 9 && name.rfind("lang_", 0) == 0 && name.compare(name.size() - 4, 4, ".zip") == 0) {
                codes.push_back(name.substr(5, name.size() - 9));
            }
        }
        closedir(folder);
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

const char* const kCheckedLanguages[] = {"en", "fr", "ja"};

std::string collapse(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

// What no player should read: the reason, or "" for a clean text.
std::string placeholderIn(const std::string& text) {
    static const std::regex translationId("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_]+)+$");
    static const std::regex pageLabel("^([a-z][A-Za-z]*|Vyr[A-Za-z]*|[A-Z][a-z]+[A-Z][A-Za-z]*)(Popup|Page|Scene)$");
    static const std::regex installed("installed [0-9]+ files");
    if (text.find("[x]") != std::string::npos || text.find("[X]") != std::string::npos) return "placeholder-[x]";
    if (text.find("12:34.56") != std::string::npos) return "placeholder-12:34.56";
    if (!text.empty() && text[0] == '!') return "raw-marker-!";
    if (std::regex_match(text, translationId)) return "translation-id";
    if (std::regex_match(text, pageLabel) || std::regex_search(text, installed)) return "development-label";
    return "";
}

class AllScreensGl : public WiredGameFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        setUpWiredGame();
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        languageIds_ = DebugManager::DEBUG_LANGUAGE_IDS;
        // The player's flavour: no development switches on the screens.
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        DebugManager::DEBUG_LANGUAGE_IDS = false;
        // The first quest pays diamonds, as many do, so the quest screens show their reward.
        if (JSONObject* quest = VyrObjectivesManager::sharedManager()->getObjectiveById(1)) {
            quest->setIntValueForKey(5, "reward");
        }
        // A returning player with the first hero, who answered the privacy popup and holds a
        // crate to open.
        setHeroLevel(1, 3);
        VyrUserManager::sharedManager()->setPrivacyPopupTriggered();
        VyrUserManager::sharedManager()->setSeenPrivacySettingsMenu();
        VyrUserManager::sharedManager()->setCrates({CrateTypeNS::STEEL});
        engine::GLView* view = gltest::view();
        ASSERT_NE(view, nullptr);
        view->setWidestAspect(720.0f / 1280.0f);
        view->setFrameSize(static_cast<float>(GetParam().size.width), static_cast<float>(GetParam().size.height));
        band_ = view->frameRect();
        // The margins the battle's HUD records at this size, which every screen opens with in play.
        VyrHud::LIGHTWEIGHT = false;
        engine::RefPtr<VyrHud> hud(VyrHud::create());
        if (hud) hud->onResize();
        hudTopMargin_ = VyrHud::TOP_MARGIN;
        hudBottomMargin_ = VyrHud::BOTTOM_MARGIN;
        view->setFrameEndHandler([this, view] {
            shot_ = view->readPixels(static_cast<int>(band_.origin.x), static_cast<int>(band_.origin.y),
                                     static_cast<int>(band_.size.width), static_cast<int>(band_.size.height));
        });
    }
    void TearDown() override {
        engine::GLView* view = gltest::view();
        if (view) {
            view->setFrameEndHandler(nullptr);
            engine::Director::shared().setDrawEvery(1);
            view->setWidestAspect(0.0f);
            view->setFrameSize(720, 1280);
        }
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        DebugManager::DEBUG_LANGUAGE_IDS = languageIds_;
        ApplicationUtil::resetForTesting();
        LanguageManager::destroyForTesting();
        PlanetEngine::INSTANCE = nullptr;
        tearDownWiredGame();
    }

    int width() const { return static_cast<int>(band_.size.width); }
    int height() const { return static_cast<int>(band_.size.height); }

    static std::string& spoken() {
        static std::string code;
        return code;
    }
    void speak(const std::string& code) {
        spoken() = code;
        ApplicationUtil::resetForTesting();
        ApplicationUtil::setQueries([] { return spoken(); }, [] { return std::string("GB"); });
        LanguageManager::destroyForTesting();
        LanguageManager::sharedManager();
    }

    // The running scene drawn once more without a tick, so that nothing but what the test changed differs.
    void drawAgain() {
        engine::Director& director = engine::Director::shared();
        engine::Scene* scene = director.runningScene();
        if (!scene || !director.view()) return;
        const engine::Size points = director.winSize();
        director.view()->beginFrame(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        engine::MatrixStack::projection().reset();
        engine::MatrixStack::projection().load(
            engine::Mat4::orthographic(0, points.width, 0, points.height, -1024, 1024));
        engine::MatrixStack::modelView().reset();
        scene->visit(engine::Mat4::identity());
        director.view()->endFrame();
    }

    // The node's rectangle in frame pixels (y down).
    Box boxOf(const engine::Node* node, float x0, float y0, float x1, float y1) const {
        Box box;
        const float scale = engine::Director::shared().contentScaleFactor();
        for (const engine::Point& corner : {engine::Point(x0, y0), engine::Point(x1, y0), engine::Point(x0, y1),
                                            engine::Point(x1, y1)}) {
            const engine::Point world = node->nodeToWorld(corner);
            box.add(static_cast<int>(world.x * scale), height() - 1 - static_cast<int>(world.y * scale));
        }
        return box;
    }

    // Visible, not faded out, and not shrunk to nothing (a timeline keeps texts it has not
    // brought in yet at scale 0).
    static bool shows(const engine::Node* node) { return spotlight::shows(node); }

    void collect(engine::Node* node, std::vector<ShownText>& texts) const {
        if (!node || !node->isVisible()) return;
        if (auto* label = dynamic_cast<TextLabel*>(node)) {
            if (shows(label)) {
                ShownText text;
                text.label = label;
                text.name = label->name().empty() ? std::string("(unnamed)") : label->name();
                const engine::Size size = label->contentSize();
                text.placedBox = boxOf(label, 0, 0, size.width, size.height);
                const float w = label->dimensions().width > 0.0f ? label->dimensions().width : size.width;
                const float h = label->shrinkHeight > 0.0f ? label->shrinkHeight : size.height;
                // Top-aligned texts hang from their frame's top; centred ones sit in its middle.
                const float top = label->anchorPoint().y > 0.75f ? size.height : size.height / 2.0f + h / 2.0f;
                text.layoutBox = boxOf(label, 0, top - h, w, top);
                texts.push_back(text);
            }
        }
        for (const auto& child : node->children()) collect(child.get(), texts);
    }

    // Texts shown empty although their layout gives them words.
    void blanks(engine::Node* node, const std::string& id, const std::string& language) {
        if (!node || !node->isVisible()) return;
        if (auto* menu = dynamic_cast<QuillanMenuScene*>(node)) {
            for (const auto& entry : menu->getItemInfosByName()) {
                auto* label = entry.second ? dynamic_cast<TextLabel*>(entry.second->getObject()) : nullptr;
                if (!label || !shows(label) || !isBlank(label->string())) continue;
                const auto& texts = entry.second->textsByFrame;
                // A lone no-translate marker is the layout's way of giving an empty text.
                if (std::any_of(texts.begin(), texts.end(), [](const auto& t) { return !isBlank(t.second) && t.second != "!"; })) {
                    fault(id, language, "blank", entry.first);
                }
            }
        }
        for (const auto& child : node->children()) blanks(child.get(), id, language);
    }

    // The pixels of the band that differ between two shots, as a box.
    Box changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) const {
        Box box;
        if (a.size() != b.size()) return box;
        const int w = width();
        for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
            const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
            if (d > 24) box.add(static_cast<int>((i / 4) % w), static_cast<int>((i / 4) / w));
        }
        return box;
    }

    // The share of the band's pixels of its commonest colour (4 bits a channel).
    double flatShare(const std::vector<unsigned char>& shot) const {
        std::map<int, long> counts;
        for (std::size_t i = 0; i + 3 < shot.size(); i += 4) ++counts[(shot[i] >> 4) << 8 | (shot[i + 1] >> 4) << 4 | shot[i + 2] >> 4];
        long most = 0;
        for (const auto& entry : counts) most = std::max(most, entry.second);
        return shot.empty() ? 0.0 : static_cast<double>(most) / static_cast<double>(shot.size() / 4);
    }

    // A popup, announcement or card shows over the battle, which the stripes stand for; every
    // other screen fills the window.
    static bool isOverlay(const std::string& id) {
        for (const char* word : {"Popup", "Announcement", "DropDown"}) {
            if (id.find(word) != std::string::npos) return true;
        }
        return false;
    }

    // The HUD's news ticker scrolls in at one edge of the window and out at the other.
    static bool isTicker(const TextLabel* label) {
        for (const engine::Node* node = label; node; node = node->parent()) {
            if (const auto* hud = dynamic_cast<const VyrHud*>(node)) return hud->getTickerLabel() == label;
        }
        return false;
    }

    // The pixels the text changes against the shot `whole`: drawn once more without it.
    Box inkOf(TextLabel* label, const std::vector<unsigned char>& whole) {
        label->setVisible(false);
        redrawFlattened(label);
        drawAgain();
        label->setVisible(true);
        redrawFlattened(label);
        return changed(whole, shot_);
    }

    // The page under `root` whose strip scrolls vertically, if any.
    static AbstractScrollableScene* scrollableIn(engine::Node* root) {
        if (!root) return nullptr;
        if (auto* list = dynamic_cast<AbstractScrollableScene*>(root)) {
            if (list->scrollsVertically && list->stripNode && list->scrollMax.y > list->scrollMin.y) return list;
        }
        for (const auto& child : root->children()) {
            if (AbstractScrollableScene* list = scrollableIn(child.get())) return list;
        }
        return nullptr;
    }

    // A flattened group keeps its picture until told to draw again; hiding one of its texts must show.
    static void redrawFlattened(engine::Node* node) {
        for (; node; node = node->parent()) {
            if (auto* flat = dynamic_cast<KFlatNode*>(node)) flat->invalidate();
        }
    }

    // With SOLVANE_SCREENSHOT_DIR set, the look is kept there as SIZE-LANGUAGE-PAGE.png.
    void save(const std::string& id, const std::string& language) const {
        const char* folder = std::getenv("SOLVANE_SCREENSHOT_DIR");
        if (!folder || shot_.empty()) return;
        const std::string path = std::string(folder) + "/" + GetParam().size.name + "-" + language + "-" + id + ".png";
        engine::Image::createWithPixels(shot_.data(), width(), height(), true)->savePNG(path);
    }

    // One fault: five words to match the known list with, and what the text read, for the reader.
    void fault(const std::string& page, const std::string& language, const std::string& check, const std::string& object,
               const std::string& shown = "") {
        std::string line = page + " " + check + " " + object + " " + GetParam().size.name + " " + language;
        if (!shown.empty()) line += "  # \"" + collapse(shown) + "\"";
        found_.push_back(line);
    }

    // Builds the page over a striped backdrop (so a popup's dimming is no flat colour), lets its
    // entrance play, and looks at it.
    // What the walk looks at: a screen built as the game builds it, and, for a screen that shows
    // over another (a tutorial's steps over the battle), what opens it and shows each of its
    // looks; `show` gets a function that looks at the running scene's texts under a node.
    using Looker = std::function<void(const std::string& id, engine::Node* texts)>;
    struct Screen {
        std::string id;
        std::function<engine::Scene*()> build;
        std::function<void(const Looker&)> show;
        int settle = kSettleFrames;
    };

    void lookAt(const Screen& screen, const std::string& language) {
        const std::string& id = screen.id;
        // Not the margins of the page looked at before, so that a screen looks the same whatever
        // part of the walk it falls in.
        VyrHud::TOP_MARGIN = hudTopMargin_;
        VyrHud::BOTTOM_MARGIN = hudBottomMargin_;
        engine::Scene* scene = screen.build();
        if (!scene) {
            fault(id, language, "unbuilt", "-");
            return;
        }
        const float w = static_cast<float>(width()), h = static_cast<float>(height());
        const engine::Color4B stripes[] = {{40, 120, 60, 255}, {150, 90, 40, 255}, {60, 80, 160, 255}, {130, 130, 130, 255}};
        std::vector<engine::RefPtr<engine::Node>> backdrop;
        for (int i = 0; i < 4; ++i) {
            engine::ColorLayer* stripe = engine::ColorLayer::create(stripes[i], w, h / 4.0f);
            stripe->setPosition(engine::Point(0.0f, h / 4.0f * static_cast<float>(i)));
            scene->addChild(stripe, INT_MIN / 2);
            backdrop.emplace_back(stripe);
        }
        engine::Director::shared().runScene(scene);
        settle(screen.settle);
        engine::Scene* running = engine::Director::shared().runningScene();
        if (!running) return;
        if (!screen.show) {
            inspect(id, language, running, isOverlay(id) ? std::vector<engine::RefPtr<engine::Node>>() : backdrop);
        } else {
            screen.show([&](const std::string& look, engine::Node* texts) {
                if (engine::Director::shared().runningScene() == running) inspect(look, language, texts, {});
            });
        }
        PlanetEngine::INSTANCE = nullptr;
        // What the screen left pending (a scene switch, a popup it adds a moment later) lands in
        // an empty scene, not in the next screen of the walk.
        engine::Director& director = engine::Director::shared();
        director.runScene(engine::Scene::create());
        director.setDrawEvery(kUndrawn);
        steps(kInterludeFrames);
        director.setDrawEvery(1);
    }

    // Looks at the running scene and the texts under `root`; `backdrop` is hidden for a second
    // look at what the screen leaves undrawn.
    void inspect(const std::string& id, const std::string& language, engine::Node* root,
                 const std::vector<engine::RefPtr<engine::Node>>& backdrop) {
        drawAgain();
        const std::vector<unsigned char> whole = shot_;
        save(id, language);
        if (flatShare(whole) > 0.5) {
            fault(id, language, "flat", "screen");
        } else if (!backdrop.empty()) {
            // A page fills the window itself: what it leaves undrawn shows the window's black, not
            // the stripes, as in the game.
            for (const auto& stripe : backdrop) stripe->setVisible(false);
            drawAgain();
            if (flatShare(shot_) > 0.5) fault(id, language, "flat", "screen");
            for (const auto& stripe : backdrop) stripe->setVisible(true);
            drawAgain();
        }

        std::vector<ShownText> texts;
        collect(root, texts);
        blanks(root, id, language);
        std::vector<ShownText*> inked;
        std::vector<ShownText*> unseen;
        for (ShownText& text : texts) {
            const std::string& shown = text.label->string();
            if (isBlank(shown)) continue;
            const std::string bad = placeholderIn(shown);
            if (!bad.empty()) fault(id, language, bad, text.name, shown);
            text.ink = inkOf(text.label, whole);
            if (text.ink.empty()) {
                // Drawn, yet nothing of it shows: under a picture, or in its background's colour.
                if (text.placedBox.right >= 0 && text.placedBox.left < width() && text.placedBox.bottom >= 0 &&
                    text.placedBox.top < height()) {
                    unseen.push_back(&text);
                }
                continue;
            }
            inked.push_back(&text);
            const Box& p = text.placedBox;
            if ((p.left < -2 || p.top < -2 || p.right > width() + 1 || p.bottom > height() + 1) && !isTicker(text.label)) {
                // The label reaches past the window; a fault when its letters do.
                if (text.ink.left <= 0 || text.ink.top <= 0 || text.ink.right >= width() - 1 || text.ink.bottom >= height() - 1) {
                    fault(id, language, "outside-window", text.name);
                }
            }
            const Box& l = text.layoutBox;
            const int slack = std::max(4, (l.bottom - l.top) / 4);
            if (!l.empty() && (text.ink.left < l.left - slack || text.ink.right > l.right + slack ||
                               text.ink.top < l.top - slack || text.ink.bottom > l.bottom + slack)) {
                fault(id, language, "outside-frame", text.name);
            }
        }
        // A list the player scrolls brings up what its start leaves under the HUD's bars.
        if (!unseen.empty()) {
            if (AbstractScrollableScene* list = scrollableIn(root)) {
                const engine::Point start = list->stripNode->position();
                list->stripNode->setPosition(engine::Point(start.x, list->scrollMax.y));
                drawAgain();
                const std::vector<unsigned char> scrolled = shot_;
                unseen.erase(std::remove_if(unseen.begin(), unseen.end(),
                                            [&](ShownText* text) { return !inkOf(text->label, scrolled).empty(); }),
                             unseen.end());
                list->stripNode->setPosition(start);
                drawAgain();
            }
        }
        for (const ShownText* text : unseen) fault(id, language, "hidden", text->name);
        for (const auto& finding : AllScreensLayoutChecks::findings(root)) fault(id, language, finding.first, finding.second);
        drawAgain();
        AllScreensTapChecks::tapEveryControl(root, engine::Director::shared().runningScene(),
                                             [&](const std::string& check, const std::string& object) {
                                                 fault(id, language, check, object);
                                             });
        for (std::size_t i = 0; i < inked.size(); ++i) {
            for (std::size_t j = i + 1; j < inked.size(); ++j) {
                const Box meet = Box::meet(inked[i]->ink, inked[j]->ink);
                const long smaller = std::min(inked[i]->ink.area(), inked[j]->ink.area());
                if (meet.area() > 40 && meet.area() * 5 > smaller) {
                    const bool ordered = inked[i]->name < inked[j]->name;
                    const ShownText& first = ordered ? *inked[i] : *inked[j];
                    const ShownText& second = ordered ? *inked[j] : *inked[i];
                    fault(id, language, "overlap", first.name + "+" + second.name,
                          first.label->string() + " / " + second.label->string());
                }
            }
        }
        std::vector<std::pair<TextLabel*, std::string>> placed;
        for (const ShownText* text : inked) placed.emplace_back(text->label, text->name);
        AllScreensTextChecks(width(), height(), [this] { drawAgain(); return shot_; },
                             [&](const std::string& check, const std::string& object, const std::string& note) {
                                 fault(id, language, check, object, note);
                             }).look(root, placed, whole);
    }

    // Lets the screen's entrance play, drawn only at its end, where the look begins.
    static void settle(int frames) {
        engine::Director& director = engine::Director::shared();
        director.setDrawEvery(kUndrawn);
        steps(frames - kDrawnFrames);
        director.setDrawEvery(1);
        steps(kDrawnFrames);
    }
    static engine::Scene* sceneWith(engine::Node* node) {
        if (!node) return nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        return scene;
    }
    static engine::Scene* layoutScene(const std::string& layout) {
        QuillanMenuScene* menu = QuillanMenuScene::create();
        if (menu) menu->useZippedMenu(layout);
        return sceneWith(menu);
    }
    // The battle as the game first shows it, for what opens over it.
    static engine::Scene* battleScene() { return AbstractScene::createAbstractSceneByName(PageIdNS::ENGINE); }
    static VyrTutorial* shownTutorial(PlanetEngine* battle) {
        engine::Node* overlay = battle->getOverlayNode();
        if (!overlay) return nullptr;
        for (auto child = overlay->children().rbegin(); child != overlay->children().rend(); ++child) {
            if (auto* tutorial = dynamic_cast<VyrTutorial*>(child->get())) return tutorial;
        }
        return nullptr;
    }
    // The tutorial opened over the battle as the battle opens one, each step with a new message
    // looked at, then driven to its end.
    static void showTutorial(int type, const Looker& look) {
        PlanetEngine* battle = PlanetEngine::INSTANCE;
        if (!battle) return;
        battle->doShowTutorialPopup(type);
        engine::RefPtr<VyrTutorial> tutorial(shownTutorial(battle));
        std::string last;
        const std::string id = "tutorial" + std::to_string(type);
        for (int step = 0; tutorial && tutorial->parent() && step < kTutorialLooks; ++step) {
            settle(kSettleFrames);
            if (!tutorial->parent()) break;
            if (tutorial->getShownMessage() != last) {
                last = tutorial->getShownMessage();
                look(id + "." + std::to_string(tutorial->getStep()), tutorial.get());
            }
            if (tutorial->gotoNextState()) break;
        }
        settle(kSettleFrames);
        if (tutorial && tutorial->parent()) tutorial->removeFromParentAndCleanup(true);
        // A tutorial that leaves for a page ends the battle it came from.
        if (PlanetEngine::INSTANCE == battle) battle->setState(PlanetEngineStateNS::NORMAL);
    }
    // The final fight opens its info popup over itself, so the player reads the popup first and
    // the page once the popup has gone.
    static void lookAtPrestige(const Looker& look) {
        engine::Scene* scene = engine::Director::shared().runningScene();
        VyrPrestigePage* page = running<VyrPrestigePage>();
        engine::RefPtr<VyrInfoPopup> popup(page ? page->getInfoPopup() : nullptr);
        if (popup && popup->parent()) {
            look("prestige.infoPopup", popup.get());
            popup->doClose();
            settle(kSettleFrames);
        }
        look(PageIdNS::PRESTIGE, scene);
        // And with the reward tiers reached, each showing its share under its badge.
        QuillanMenuScene* totalizer = page ? page->getTotalizer() : nullptr;
        if (!totalizer) return;
        for (const std::string tier : {"1", "2", "3"}) {
            totalizer->hideChildByName("bubble_" + tier);
            totalizer->showChildrenByName({"bg_" + tier, "item_" + tier, "item_" + tier + "_txt"});
        }
        look(PageIdNS::PRESTIGE + std::string(".tiers"), scene);
    }

    // The quiz as it asks, then after a wrong answer, where it waits with its panel and OK.
    static void lookAtQuiz(const Looker& look) {
        engine::Scene* scene = engine::Director::shared().runningScene();
        look(PageIdNS::CRATE_QUIZ_POPUP, scene);
        VyrCrateQuizPopup* quiz = running<VyrCrateQuizPopup>();
        if (!quiz) return;
        const auto& answers = quiz->getAnswers();
        for (std::size_t i = 0; i < answers.size(); ++i) {
            if (answers[i].key == quiz->getCorrectAnswer().key) continue;
            const std::string button = "answer" + std::to_string(i + 1) + "_btn";
            if (auto* item = dynamic_cast<engine::MenuItem*>(quiz->getChildByName(button))) item->activate();
            break;
        }
        for (int frame = 0; frame < 400 && quiz->currentFrameLabel() != "stop_for_continue"; ++frame) steps(1);
        settle(kSettleFrames);
        look(PageIdNS::CRATE_QUIZ_POPUP + std::string(".wrongAnswer"), scene);
    }

    // The tutorial types the overlay knows, as the language checker lists them.
    static std::vector<int> tutorialTypes() {
        std::vector<int> types;
        VyrTutorial::TYPE = 101;
        engine::RefPtr<VyrTutorial> probe(VyrTutorial::create());
        if (probe) {
            for (const auto& entry : probe->getTutorialIdList()) types.push_back(entry.first);
        }
        VyrTutorial::TYPE = 0;
        return types;
    }

    // The language checker's walk: the registered screens it builds, then those outside the
    // registry and the story's announcements.
    static std::vector<Screen> walkedScreens() {
        std::vector<Screen> screens;
        const auto& skipped = VyrLanguageCheckerPage::skippedPageIds();
        for (const std::string& id : AbstractScene::getAbstractSceneNames()) {
            if (std::find(skipped.begin(), skipped.end(), id) != skipped.end()) continue;
            if (id == PageIdNS::EVENT_START_POPUP || id == PageIdNS::EVENT_END_POPUP) continue;
            // The battle is looked at once its entrance has played.
            screens.push_back({id, [id] {
                                   VyrLanguageCheckerPage::prepareInputs(id);
                                   return AbstractScene::createAbstractSceneByName(id);
                               }, id == PageIdNS::PRESTIGE ? lookAtPrestige
                                  : id == PageIdNS::CRATE_QUIZ_POPUP ? lookAtQuiz
                                  : id == PageIdNS::PRE_RUN_POPUP ? [id](const Looker& look) { AllScreensLayoutChecks::lookAtWithTutorial(id, look, settle); }
                                  : std::function<void(const Looker&)>(),
                               id == PageIdNS::ENGINE ? kBattleSettleFrames : kSettleFrames});
        }
        const auto add = [&screens](const std::string& id, std::function<engine::Scene*()> build) {
            screens.push_back({id, std::move(build), nullptr});
        };
        add("VyrAddCrateFullPopup", [] {
            VyrAddCrateFullPopup::CRATE_TYPE = static_cast<CrateTypeNS::CrateType>(3);
            return sceneWith(VyrAddCrateFullPopup::create());
        });
        add("VyrAddGladionPopup", [] { return sceneWith(VyrAddGladionPopup::create()); });
        add("VyrCarbonBankPopup", [] { return sceneWith(VyrCarbonBankPopup::create()); });
        add("VyrBuyWithIAPPopup", [] { return sceneWith(VyrBuyWithIAPPopup::open(nullptr, IAPPopupSourceTypeNS::CRATE, "", 5)); });
        add("VyrConnectionWarningPopup", [] { return layoutScene(AbstractScene::CONNECTION_WARNING_LAYOUT); });
        for (const char* dialogue : {"VyrPrePrestigeAnnouncement", "VyrPostPrestigeAnnouncement", "VyrMurkhulAnnouncement"}) {
            add(dialogue, [dialogue] {
                VyrDialoguePage::DIALOGUE = dialogue;
                return AbstractScene::createAbstractSceneByName(PageIdNS::DIALOGUE);
            });
        }
        // Screens the player reaches some way in: the page after a prestige with its tutorial, and
        // the island's card of an item under the top bar.
        screens.push_back({"sunmere.prestigeComplete", AllScreensLayoutChecks::prestigeCompletePage,
                           [](const Looker& look) { AllScreensLayoutChecks::lookAtPrestigeTutorial(look, settle); }});
        screens.push_back({"islandEngine.itemCard", AllScreensLayoutChecks::islandPage,
                           [](const Looker& look) { AllScreensLayoutChecks::lookAtTopItemCard(look, settle); }});
        // The battle's own popups over it: the quest card where the battle drops it, and every
        // tutorial step by step.
        screens.push_back({"VyrQuestDropDown", battleScene, [](const Looker& look) {
                               PlanetEngine* battle = PlanetEngine::INSTANCE;
                               engine::Node* overlay = battle ? battle->getOverlayNode() : nullptr;
                               QuillanMenuScene* card = overlay ? VyrQuestCard::createForSlot(1) : nullptr;
                               if (!card) return;
                               // Placed once it has entered, which lays a menu out at the origin,
                               // just below the HUD's top bar where the battle drops it.
                               overlay->addChild(card);
                               card->setPosition(battle->questDropDownTarget(6.0f));
                               card->setScale(battle->getEffectiveScale());
                               settle(kSettleFrames);
                               look("VyrQuestDropDown", card);
                           }, kBattleSettleFrames});
        // A few tutorials to a battle, one after the other, so that no part of the walk runs long.
        const std::vector<int> types = tutorialTypes();
        for (std::size_t first = 0; first < types.size(); first += kTutorialsPerBattle) {
            const std::vector<int> group(types.begin() + static_cast<long>(first),
                                         types.begin() + static_cast<long>(std::min(types.size(), first + kTutorialsPerBattle)));
            screens.push_back({"tutorial" + std::to_string(group.front()), battleScene,
                               [group](const Looker& look) {
                                   for (int type : group) showTutorial(type, look);
                               }, kBattleSettleFrames});
        }
        // The island's tutorials over the island, last: each leaves the player further on.
        for (int type : AllScreensLayoutChecks::islandTutorials()) {
            screens.push_back({"islandEngine." + std::to_string(type), [type] { return AllScreensLayoutChecks::islandTutorialPage(type); },
                               [type](const Looker& look) { AllScreensLayoutChecks::lookAtIslandTutorial(type, look, settle); }});
        }
        return screens;
    }

    // The reviewed known faults: "PAGE CHECK OBJECT SIZE LANGUAGE", where SIZE and LANGUAGE may be "*".
    static std::vector<std::vector<std::string>> knownFaults() {
        std::vector<std::vector<std::string>> known;
        std::ifstream in(std::string(SOLVANE_SOURCE_DIR) + "/tests/devtools/AllScreensKnownFaults.txt");
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::vector<std::string> fields;
            for (std::string word; words >> word && word[0] != '#';) fields.push_back(word);
            if (fields.size() == 5) known.push_back(fields);
        }
        return known;
    }
    static bool isKnown(const std::string& fault, const std::vector<std::vector<std::string>>& known) {
        std::istringstream words(fault);
        std::vector<std::string> fields;
        for (std::string word; fields.size() < 5 && words >> word;) fields.push_back(word);
        for (const auto& entry : known) {
            bool same = fields.size() == 5;
            for (std::size_t i = 0; same && i < 5; ++i) same = entry[i] == "*" || entry[i] == fields[i];
            if (same) return true;
        }
        return false;
    }

    static constexpr int kSettleFrames = 40;
    // A screen settles undrawn but for its last frames, which its first pictures and flattened groups need.
    static constexpr std::uint32_t kUndrawn = 0xffffffffu;
    static constexpr int kDrawnFrames = 2;
    // Frames of an empty scene between two screens.
    static constexpr int kInterludeFrames = 10;
    // A tutorial's steps looked at, at the most.
    static constexpr int kTutorialLooks = 12;
    static constexpr std::size_t kTutorialsPerBattle = 6;
    // The battle's entrance: its fast-forward clip has played and the field shows.
    static constexpr int kBattleSettleFrames = 240;
    engine::Rect band_;
    float hudTopMargin_ = 0.0f;
    float hudBottomMargin_ = 0.0f;
    std::vector<unsigned char> shot_;
    std::vector<std::string> found_;
    bool devTools_ = false;
    bool languageIds_ = false;
};

TEST_P(AllScreensGl, EveryScreenShowsOnlyCleanTextsInPlace) {
    const Look& look = GetParam();
    const std::vector<std::string> languages = packagedLanguages();
    ASSERT_FALSE(languages.empty()) << "the package ships at least English";
    if (std::find(languages.begin(), languages.end(), look.language) == languages.end()) {
        SKIP_FOR_MISSING_ENVIRONMENT(std::string("the package ships no ") + look.language);
    }
    const std::vector<Screen> screens = walkedScreens();
    ASSERT_GT(screens.size(), 40u) << "the walk reaches the registered screens and the others";
    speak(look.language);
    // Every parts-th screen, so that the slow battle screens spread over the parts.
    std::size_t looked = 0;
    for (std::size_t i = static_cast<std::size_t>(look.part); i < screens.size(); i += static_cast<std::size_t>(look.parts)) {
        lookAt(screens[i], look.language);
        ++looked;
    }

    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    // Every fault, known or not, for review.
    const std::string report = std::string(SOLVANE_BINARY_DIR) + "/all-screens/" + look.size.name + "-" + look.language +
                               "-" + std::to_string(look.part) + ".txt";
    std::system(("mkdir -p '" + std::string(SOLVANE_BINARY_DIR) + "/all-screens'").c_str());
    if (FILE* out = std::fopen(report.c_str(), "w")) {
        for (const std::string& line : found_) std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
    const auto known = knownFaults();
    std::vector<std::string> fresh;
    for (const std::string& fault : found_) {
        if (!isKnown(fault, known)) fresh.push_back(fault);
    }
    std::printf("[ AllScreens ] %zu of %zu screens in %s at %s: %zu faults, %zu of them known (all in %s)\n", looked,
                screens.size(), look.language, look.size.name, found_.size(), found_.size() - fresh.size(), report.c_str());
    std::ostringstream list;
    for (const std::string& fault : fresh) list << "\n  " << fault;
    EXPECT_TRUE(fresh.empty()) << fresh.size() << " new screen fault(s), PAGE CHECK OBJECT SIZE LANGUAGE:" << list.str();
}

// The flat-colour check on made-up screens: a page that draws only its top third (as the power
// gallery once did, two-thirds black with no list) is flat, though the stripes behind it are not;
// a page that fills the window with its own colours is not, nor a popup's small panel over the
// battle.
class AllScreensFlatGl : public AllScreensGl {
protected:
    // A scene holding one bar of four colours per rectangle, top to bottom, each as wide as the window.
    engine::Scene* bars(float fromTop, float share) const {
        engine::Scene* scene = engine::Scene::create();
        const float w = static_cast<float>(width()), h = static_cast<float>(height());
        const engine::Color4B colours[] = {{200, 60, 60, 255}, {60, 200, 60, 255}, {60, 60, 200, 255}, {200, 200, 60, 255}};
        for (int i = 0; i < 4; ++i) {
            const float tall = h * share / 4.0f;
            engine::ColorLayer* bar = engine::ColorLayer::create(colours[i], w, tall);
            bar->setPosition(engine::Point(0.0f, h * (1.0f - fromTop) - tall * static_cast<float>(i + 1)));
            scene->addChild(bar);
        }
        return scene;
    }
    bool flagged(const std::string& id) const {
        return std::find(found_.begin(), found_.end(), id + " flat screen " + GetParam().size.name + " en") != found_.end();
    }
};

TEST_P(AllScreensFlatGl, APageLeavingTwoThirdsOfTheWindowUndrawnIsFlat) {
    speak("en");
    lookAt({"topThirdPage", [this] { return bars(0.0f, 1.0f / 3.0f); }, nullptr}, "en");
    lookAt({"wholePage", [this] { return bars(0.0f, 1.0f); }, nullptr}, "en");
    lookAt({"smallPanelPopup", [this] { return bars(0.4f, 0.2f); }, nullptr}, "en");
    EXPECT_TRUE(flagged("topThirdPage"));
    EXPECT_FALSE(flagged("wholePage"));
    EXPECT_FALSE(flagged("smallPanelPopup"));
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AllScreensFlatGl, ::testing::Values(Look{{"720x1280", 720, 1280}, "en", 0, 1}), lookName);

// The hidden-text check on a made-up page: a text under an opaque panel is hidden; one the page
// keeps at scale 0 until its moment (as timelines do) is not on the screen at all, so not a fault.
class AllScreensHiddenGl : public AllScreensFlatGl {
protected:
    engine::Scene* page(float textScale, bool covered) const {
        engine::Scene* scene = bars(0.0f, 1.0f);
        TextLabel* text = TextLabel::create("CONTINUE", "Futura Std Condensed", 40.0f);
        if (!text) return scene;
        text->setName("ok_txt");
        text->setPosition(engine::Point(static_cast<float>(width()) * 0.5f, static_cast<float>(height()) * 0.5f));
        text->setScale(textScale);
        scene->addChild(text, 1);
        if (covered) {
            engine::ColorLayer* panel = engine::ColorLayer::create(engine::Color4B(20, 20, 20, 255), 400.0f, 200.0f);
            panel->setPosition(engine::Point(static_cast<float>(width()) * 0.5f - 200.0f, static_cast<float>(height()) * 0.5f - 100.0f));
            scene->addChild(panel, 2);
        }
        return scene;
    }
    bool hidden(const std::string& id) const {
        return std::find(found_.begin(), found_.end(), id + " hidden ok_txt " + GetParam().size.name + " en") != found_.end();
    }
};

TEST_P(AllScreensHiddenGl, ATextUnderAPanelIsHiddenButOneAtScaleZeroIsNotShown) {
    speak("en");
    lookAt({"plainPage", [this] { return page(1.0f, false); }, nullptr}, "en");
    lookAt({"coveredPage", [this] { return page(1.0f, true); }, nullptr}, "en");
    lookAt({"notYetInPage", [this] { return page(0.0f, false); }, nullptr}, "en");
    EXPECT_FALSE(hidden("plainPage"));
    EXPECT_TRUE(hidden("coveredPage"));
    EXPECT_FALSE(hidden("notYetInPage"));
}

// A list that starts with a text under the tab bar shows it once the player scrolls; a text under
// the bar outside the list stays hidden.
TEST_P(AllScreensHiddenGl, AListReadsAsThePlayerScrollsIt) {
    speak("en");
    lookAt({"listPage", [this] {
                engine::Scene* scene = bars(0.0f, 1.0f);
                AbstractScrollableScene* list = AbstractScrollableScene::create();
                if (!list) return scene;
                list->scrollMin = engine::Point(0.0f, 0.0f);
                list->scrollMax = engine::Point(0.0f, 400.0f);
                const float middle = static_cast<float>(width()) * 0.5f;
                for (const auto& text : {std::make_pair("below_txt", true), std::make_pair("ok_txt", false)}) {
                    TextLabel* label = TextLabel::create("LAST PACK", "Futura Std Condensed", 40.0f);
                    if (!label) continue;
                    label->setName(text.first);
                    label->setPosition(engine::Point(middle, 60.0f));
                    if (text.second) {
                        list->stripNode->addChild(label);
                    } else {
                        label->setPositionX(middle / 2.0f);
                        scene->addChild(label, 1);
                    }
                }
                scene->addChild(list, 1);
                scene->addChild(engine::ColorLayer::create(engine::Color4B(20, 20, 20, 255), static_cast<float>(width()), 150.0f), 2);
                return scene;
            }, nullptr}, "en");
    const auto flagged = [this](const std::string& name) {
        return std::find(found_.begin(), found_.end(), "listPage hidden " + name + " " + GetParam().size.name + " en") != found_.end();
    };
    EXPECT_FALSE(flagged("below_txt"));
    EXPECT_TRUE(flagged("ok_txt"));
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AllScreensHiddenGl, ::testing::Values(Look{{"720x1280", 720, 1280}, "en", 0, 1}), lookName);

// The HUD's BACK caption, as the pages under the light HUD show it, in every language: it ends
// before the planetoid icon beside it on the bar (a longer word shrinks into the room between
// them), and English keeps its full size.
class AllScreensBackCaptionGl : public AllScreensGl {
protected:
    static VyrHud* hudIn(engine::Node* node) {
        if (!node) return nullptr;
        if (auto* hud = dynamic_cast<VyrHud*>(node)) return hud;
        for (const auto& child : node->children()) {
            if (VyrHud* hud = hudIn(child.get())) return hud;
        }
        return nullptr;
    }
};

TEST_P(AllScreensBackCaptionGl, TheHudsBackCaptionEndsBeforeTheIconBesideItInEveryLanguage) {
    const std::vector<Screen> screens = walkedScreens();
    const auto settings = std::find_if(screens.begin(), screens.end(), [](const Screen& s) { return s.id == "settings"; });
    ASSERT_NE(settings, screens.end());
    for (const char* language : kCheckedLanguages) {
        SCOPED_TRACE(language);
        speak(language);
        VyrHud::TOP_MARGIN = hudTopMargin_;
        VyrHud::BOTTOM_MARGIN = hudBottomMargin_;
        engine::Director::shared().runScene(settings->build());
        settle(settings->settle);
        VyrHud* hud = hudIn(engine::Director::shared().runningScene());
        ASSERT_NE(hud, nullptr);
        auto* caption = dynamic_cast<TextLabel*>(hud->getChildByName("back_txt"));
        engine::Node* icon = hud->getChildByName("planetoid_icon");
        ASSERT_TRUE(caption && icon && shows(caption) && shows(icon));
        drawAgain();
        const std::vector<unsigned char> whole = shot_;
        const Box ink = inkOf(caption, whole);
        const Box iconBox = boxOf(icon, 0, 0, icon->contentSize().width, icon->contentSize().height);
        ASSERT_FALSE(ink.empty()) << "the caption shows";
        EXPECT_LT(ink.right, iconBox.left) << caption->string() << " runs into the icon";
        if (std::string(language) == "en") {
            EXPECT_EQ(caption->renderedFontSize(), caption->fontSize()) << "BACK keeps its full size";
        }
        engine::Director::shared().runScene(engine::Scene::create());
        steps(kInterludeFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AllScreensBackCaptionGl, ::testing::Values(Look{{"720x1280", 720, 1280}, "fr", 0, 1}), lookName);

TEST(AllScreensLanguages, TheCheckRunsInEveryLanguageThePackageShips) {
    std::vector<std::string> checked(std::begin(kCheckedLanguages), std::end(kCheckedLanguages));
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(packagedLanguages(), checked);
}

std::vector<Look> everyLook() {
    const WindowSize sizes[] = {{"720x1280", 720, 1280}, {"1080x2220", 1080, 2220}, {"1280x720", 1280, 720}, {"800x600", 800, 600}};
    std::vector<Look> looks;
    for (const WindowSize& size : sizes) {
        for (const char* language : kCheckedLanguages) {
            const int parts = size.width * size.height > 1000000 ? 16 : 6;
            for (int part = 0; part < parts; ++part) looks.push_back({size, language, part, parts});
        }
    }
    return looks;
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AllScreensGl, ::testing::ValuesIn(everyLook()), lookName);

}  // namespace
