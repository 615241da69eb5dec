/*
 * Walks through the packaged pages, popups and transitions one by one, each with a numbered
 * caption and a button leading to the next. `init` builds the list of names once and calls
 * `loadNext`, which clears the page, advances the index and rebuilds everything on screen; a press
 * on the button comes back to `loadNext` through `onMenuItemPressed`. The background, caption and
 * button are therefore made anew at each step.
 */
#include "devtools/VyrAllPages.h"

#include <cctype>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"
#include "screens/shop/ScreenPattern.h"

namespace {
constexpr int kScrubTimeline = 3;
}

VyrAllPages* VyrAllPages::create() { return ScreenPattern::create<VyrAllPages>(); }

engine::Scene* VyrAllPages::scene() { return ScreenPattern::plainScene(create()); }

// Keeps names that contain ".zip" and at least one of the three words, in their given order and
// with any duplicates: "VyrShopPage.zip" stays, "VyrHud.zip" goes.
std::vector<std::string> VyrAllPages::filterLayoutNames(const std::vector<std::string>& candidates) {
    std::vector<std::string> names;
    for (const std::string& name : candidates) {
        if (name.size() < 4 || name.find(".zip") == std::string::npos) continue;
        if (name.find("Page") == std::string::npos && name.find("Popup") == std::string::npos &&
            name.find("Transition") == std::string::npos) {
            continue;
        }
        names.push_back(name);
    }
    return names;
}

// Turns a file name into a translation key: "VyrShopPage.zip" becomes "ShopPage", then "shopPage",
// then "menus.shopPage". Without the "Vyr" prefix the capitals are left alone, and an existing
// "menus." is not doubled.
std::string VyrAllPages::translationNameFor(const std::string& fileName) {
    std::string name = StringUtil::replace(fileName, ".zip", "");
    if (name.compare(0, 3, "Vyr") == 0) {
        name = name.substr(3);
        if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    if (name.compare(0, 6, "menus.") != 0) name = "menus." + name;
    return name;
}

bool VyrAllPages::init() {
    // Stops the re-entry caused by `closeMenu` in `loadNext`; running on would set the index back
    // to -1 and start loading again.
    if (reloading_) return QuillanMenuScene::init();
    if (!AbstractScene::init()) return false;
    setCurrentPageName(PageIdNS::ALL);
    // `loadNext` advances before it loads, so -1 makes the first layout index 0, captioned "1.".
    layoutIndex = -1;
    const std::string blocks = FileUtil::fullPathFromRelativePath("blocks.png");
    // The folder is found by cutting the file name off the full path of a known picture. Its
    // listing is only the fallback: a readable file list replaces it entirely.
    std::vector<std::string> candidates = FileUtil::getContentsAtPath(StringUtil::replace(blocks, "blocks.png", ""));
    std::unique_ptr<JSONValue> list(JSONUtil::getJSONFromDisk(FileUtil::fullPathFromRelativePath("filelist.json")));
    if (list && list->IsObject()) candidates = list->AsObject().arrayOfStringsValueForKey("universal");
    layoutNames = filterLayoutNames(candidates);
    loadNext();
    return true;
}

void VyrAllPages::loadNext() {
    reloading_ = true;
    closeMenu();
    reloading_ = false;
    ++layoutIndex;
    // Stays in the caption once the index has passed the last name. No layout is loaded then, and
    // the index does not wrap round.
    std::string captionText = "unknown";
    addBackgroundByName("dev-ld.png", 135);
    if (layoutIndex >= 0 && static_cast<std::size_t>(layoutIndex) < layoutNames.size()) {
        const std::string& name = layoutNames[static_cast<std::size_t>(layoutIndex)];
        setTranslationName(translationNameFor(name));
        useZippedMenu(name);
        captionText = fs("%d. %s", layoutIndex + 1, name.c_str());
    }
    // Full-screen buttons (click blocks) would hide the layout.
    const int halfWidth = getTargetWidth() / 2;
    const int quarterHeight = getTargetHeight() / 4;
    // Must run before the next button is added, so that only the layout's own buttons are tested.
    // Both limits have to be exceeded: on a 640 by 960 stage a button is hidden when it is wider
    // than 320 and higher than 240.
    for (const auto& [name, node] : getChildrenByName()) {
        auto* button = dynamic_cast<engine::ImageButton*>(node.get());
        if (!button) continue;
        const engine::Rect box = button->boundingBox();
        if (box.size.width > static_cast<float>(halfWidth) && box.size.height > static_cast<float>(quarterHeight)) {
            button->setVisible(false);
        }
    }
    const engine::Point place(static_cast<float>(getTargetWidth()) * 0.5f, static_cast<float>(getTargetHeight()) * 0.1f);
    caption_ = TextLabel::create(captionText, GameConfig::getFontName(), 24.0f);
    if (caption_) {
        caption_->setPosition(place);
        caption_->outlineType = TextLabel::OUTLINE_RING;
        caption_->outlineSize = 1.0f;
        caption_->outlineColor = engine::Color4B(0, 0, 0, 255);
        caption_->updateTexture();
        addChild(caption_);
    }
    engine::Menu* menu = engine::Menu::create();
    engine::ImageButton* next = engine::ImageButton::create("finger_glow.png", "finger_glow_down.png");
    if (menu && next) {
        // With position and anchor at zero, the menu's children can use page coordinates, which
        // puts the button at the same point as the caption.
        menu->setPosition(engine::Point());
        menu->setAnchorPoint(engine::Point());
        const float factor = DirectorUtil::contentScale();
        next->setPosition(place);
        next->setScaleX(3.0f * factor);
        next->setScaleY(0.5f * factor);
        next->setName("nextMenu_btn");
        next->setCallback([this](engine::MenuItem* sender) { _onMenuItemPressed(sender); });
        menu->addChild(next);
        addChild(menu);
        addToChildrenByName(next, "nextMenu_btn");
    }
    scheduleUpdate();
    setTouchEnabled(true);
    setDevTouchFollower(this, kScrubTimeline, true);
}

void VyrAllPages::onMenuItemPressed(engine::Node* sender) {
    if (sender && sender->name() == "nextMenu_btn") {
        // The step removes the pressed button; it stays alive until its press is over.
        engine::RefPtr<engine::Node> keep(sender);
        loadNext();
        return;
    }
    AbstractScene::onMenuItemPressed(sender);
}

// The page follows its own drags; the binding holds the page, so it goes while the page is off
// screen, or the page would never be freed.
void VyrAllPages::onEnter() {
    AbstractScene::onEnter();
    setDevTouchFollower(this, kScrubTimeline, true);
}

// Passing null for the same timeline undoes the binding made by `onEnter` or by the latest
// `loadNext`.
void VyrAllPages::onExit() {
    setDevTouchFollower(nullptr, kScrubTimeline, false);
    AbstractScene::onExit();
}
