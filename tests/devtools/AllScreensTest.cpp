// Every screen the language checker walks, built in every language the package ships at four
// window sizes, and looked at as a player would: texts inside the window and their frames, apart,
// filled, free of markers, placeholders and development labels, not hidden under a picture, and
// no screen left mostly one flat colour. Faults already known are listed in
// AllScreensKnownFaults.txt; a fault not listed there fails.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "battle/PlanetEngine.h"
#include "devtools/VyrLanguageCheckerPage.h"
#include "engine/base/Color4B.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/MatrixStack.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GLView.h"
#include "foundation/ApplicationUtil.h"
#include "foundation/DebugManager.h"
#include "foundation/LanguageManager.h"
#include "scenes/kit/TextLabel.h"
#include "scenes/pages/AbstractScene.h"
#include "scenes/pages/PageId.h"
#include "scenes/timeline/QuillanMenuScene.h"
#include "screens/progression/VyrAddGladionPopup.h"
#include "screens/progression/VyrDialoguePage.h"
#include "screens/progression/VyrTutorial.h"
#include "screens/shop/VyrAddCrateFullPopup.h"
#include "screens/shop/VyrBuyWithIAPPopup.h"
#include "screens/shop/VyrCarbonBankPopup.h"
#include "shell/LibraryStartup.h"
#include "tests/screens/ScreenTestSupport.h"
#include "tests/state/PlayerStateTestSupport.h"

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

class AllScreensGl : public PlayerStateFixture, public ScreenFixture, public ::testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        PlayerStateFixture::SetUp();
        setUpScreens();
        LibraryStartup::wireLayers();
        VyrTutorial::setEventSinkForTesting([](const std::string&, const std::map<std::string, std::string>&) {});
        devTools_ = DebugManager::DEBUG_SHOW_DEV_TOOLS;
        languageIds_ = DebugManager::DEBUG_LANGUAGE_IDS;
        // The player's flavour: no development switches on the screens.
        DebugManager::DEBUG_SHOW_DEV_TOOLS = false;
        DebugManager::DEBUG_LANGUAGE_IDS = false;
        engine::GLView* view = gltest::view();
        ASSERT_NE(view, nullptr);
        view->setWidestAspect(720.0f / 1280.0f);
        view->setFrameSize(static_cast<float>(GetParam().size.width), static_cast<float>(GetParam().size.height));
        band_ = view->frameRect();
        view->setFrameEndHandler([this, view] {
            shot_ = view->readPixels(static_cast<int>(band_.origin.x), static_cast<int>(band_.origin.y),
                                     static_cast<int>(band_.size.width), static_cast<int>(band_.size.height));
        });
    }
    void TearDown() override {
        engine::GLView* view = gltest::view();
        if (view) {
            view->setFrameEndHandler(nullptr);
            view->setWidestAspect(0.0f);
            view->setFrameSize(720, 1280);
        }
        DebugManager::DEBUG_SHOW_DEV_TOOLS = devTools_;
        DebugManager::DEBUG_LANGUAGE_IDS = languageIds_;
        VyrTutorial::setEventSinkForTesting(nullptr);
        ApplicationUtil::resetForTesting();
        LanguageManager::destroyForTesting();
        PlanetEngine::INSTANCE = nullptr;
        tearDownScreens();
        PlayerStateFixture::TearDown();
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

    static bool shows(const engine::Node* node) {
        for (; node; node = node->parent()) {
            if (!node->isVisible()) return false;
            if (const auto* rgba = dynamic_cast<const engine::RGBA*>(node)) {
                if (rgba->opacity() == 0) return false;
            }
        }
        return true;
    }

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
                if (std::any_of(texts.begin(), texts.end(), [](const auto& t) { return !isBlank(t.second); })) {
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

    // One fault: five words to match the known list with, and what the text read, for the reader.
    void fault(const std::string& page, const std::string& language, const std::string& check, const std::string& object,
               const std::string& shown = "") {
        std::string line = page + " " + check + " " + object + " " + GetParam().size.name + " " + language;
        if (!shown.empty()) line += "  # \"" + collapse(shown) + "\"";
        found_.push_back(line);
    }

    // Builds the page over a striped backdrop (so a popup's dimming is no flat colour), lets its
    // entrance play, and looks at it.
    void lookAt(const std::string& id, const std::function<engine::Scene*()>& build, const std::string& language) {
        engine::Scene* scene = build();
        if (!scene) {
            fault(id, language, "unbuilt", "-");
            return;
        }
        const float w = static_cast<float>(width()), h = static_cast<float>(height());
        const engine::Color4B stripes[] = {{40, 120, 60, 255}, {150, 90, 40, 255}, {60, 80, 160, 255}, {130, 130, 130, 255}};
        for (int i = 0; i < 4; ++i) {
            engine::ColorLayer* stripe = engine::ColorLayer::create(stripes[i], w, h / 4.0f);
            stripe->setPosition(engine::Point(0.0f, h / 4.0f * static_cast<float>(i)));
            scene->addChild(stripe, INT_MIN / 2);
        }
        engine::Director::shared().runScene(scene);
        steps(kSettleFrames);
        engine::Scene* running = engine::Director::shared().runningScene();
        if (!running) return;
        drawAgain();
        const std::vector<unsigned char> whole = shot_;
        if (flatShare(whole) > 0.5) fault(id, language, "flat", "screen");

        std::vector<ShownText> texts;
        collect(running, texts);
        blanks(running, id, language);
        std::vector<ShownText*> inked;
        for (ShownText& text : texts) {
            const std::string& shown = text.label->string();
            if (isBlank(shown)) continue;
            const std::string bad = placeholderIn(shown);
            if (!bad.empty()) fault(id, language, bad, text.name, shown);
            text.label->setVisible(false);
            drawAgain();
            text.label->setVisible(true);
            text.ink = changed(whole, shot_);
            if (text.ink.empty()) {
                // Drawn, yet nothing of it shows: under a picture, or in its background's colour.
                if (text.placedBox.right >= 0 && text.placedBox.left < width() && text.placedBox.bottom >= 0 &&
                    text.placedBox.top < height()) {
                    fault(id, language, "hidden", text.name);
                }
                continue;
            }
            inked.push_back(&text);
            const Box& p = text.placedBox;
            if (p.left < -2 || p.top < -2 || p.right > width() + 1 || p.bottom > height() + 1) {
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
        for (std::size_t i = 0; i < inked.size(); ++i) {
            for (std::size_t j = i + 1; j < inked.size(); ++j) {
                const Box meet = Box::meet(inked[i]->ink, inked[j]->ink);
                const long smaller = std::min(inked[i]->ink.area(), inked[j]->ink.area());
                if (meet.area() > 40 && meet.area() * 5 > smaller) {
                    const bool ordered = inked[i]->name < inked[j]->name;
                    fault(id, language, "overlap",
                          (ordered ? inked[i]->name : inked[j]->name) + "+" + (ordered ? inked[j]->name : inked[i]->name));
                }
            }
        }
        PlanetEngine::INSTANCE = nullptr;
    }

    using Screen = std::pair<std::string, std::function<engine::Scene*()>>;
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
    // The language checker's walk: the registered screens it builds, then those outside the
    // registry and the story's announcements.
    static std::vector<Screen> walkedScreens() {
        std::vector<Screen> screens;
        const auto& skipped = VyrLanguageCheckerPage::skippedPageIds();
        for (const std::string& id : AbstractScene::getAbstractSceneNames()) {
            if (std::find(skipped.begin(), skipped.end(), id) != skipped.end()) continue;
            if (id == PageIdNS::EVENT_START_POPUP || id == PageIdNS::EVENT_END_POPUP) continue;
            screens.emplace_back(id, [id] {
                VyrLanguageCheckerPage::prepareInputs(id);
                return AbstractScene::createAbstractSceneByName(id);
            });
        }
        screens.emplace_back("VyrAddCrateFullPopup", [] {
            VyrAddCrateFullPopup::CRATE_TYPE = static_cast<CrateTypeNS::CrateType>(3);
            return sceneWith(VyrAddCrateFullPopup::create());
        });
        screens.emplace_back("VyrAddGladionPopup", [] { return sceneWith(VyrAddGladionPopup::create()); });
        screens.emplace_back("VyrCarbonBankPopup", [] { return sceneWith(VyrCarbonBankPopup::create()); });
        screens.emplace_back("VyrBuyWithIAPPopup", [] {
            return sceneWith(VyrBuyWithIAPPopup::open(nullptr, IAPPopupSourceTypeNS::CRATE, "", 5));
        });
        screens.emplace_back("VyrQuestDropDown", [] { return layoutScene("VyrQuestDropDown.zip"); });
        screens.emplace_back("VyrConnectionWarningPopup", [] { return layoutScene(AbstractScene::CONNECTION_WARNING_LAYOUT); });
        for (const char* dialogue : {"VyrPrePrestigeAnnouncement", "VyrPostPrestigeAnnouncement", "VyrMurkhulAnnouncement"}) {
            screens.emplace_back(dialogue, [dialogue] {
                VyrDialoguePage::DIALOGUE = dialogue;
                return AbstractScene::createAbstractSceneByName(PageIdNS::DIALOGUE);
            });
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
    engine::Rect band_;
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
        GTEST_SKIP() << "the package ships no " << look.language;
    }
    const std::vector<Screen> screens = walkedScreens();
    ASSERT_GT(screens.size(), 40u) << "the walk reaches the registered screens and the others";
    speak(look.language);
    const std::size_t from = screens.size() * static_cast<std::size_t>(look.part) / static_cast<std::size_t>(look.parts);
    const std::size_t to = screens.size() * static_cast<std::size_t>(look.part + 1) / static_cast<std::size_t>(look.parts);
    for (std::size_t i = from; i < to; ++i) lookAt(screens[i].first, screens[i].second, look.language);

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
    std::printf("[ AllScreens ] %zu of %zu screens in %s at %s: %zu faults, %zu of them known (all in %s)\n", to - from,
                screens.size(), look.language, look.size.name, found_.size(), found_.size() - fresh.size(), report.c_str());
    std::ostringstream list;
    for (const std::string& fault : fresh) list << "\n  " << fault;
    EXPECT_TRUE(fresh.empty()) << fresh.size() << " new screen fault(s), PAGE CHECK OBJECT SIZE LANGUAGE:" << list.str();
}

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
            const int parts = size.width * size.height > 1000000 ? 4 : 2;
            for (int part = 0; part < parts; ++part) looks.push_back({size, language, part, parts});
        }
    }
    return looks;
}

INSTANTIATE_TEST_SUITE_P(AllScreens, AllScreensGl, ::testing::ValuesIn(everyLook()),
                         [](const ::testing::TestParamInfo<Look>& look) {
                             std::string language = look.param.language;
                             language.erase(std::remove(language.begin(), language.end(), '-'), language.end());
                             return std::string("At") + std::to_string(look.param.size.width) + "x" +
                                    std::to_string(look.param.size.height) + "In" + language + "Part" +
                                    std::to_string(look.param.part + 1);
                         });

}  // namespace
