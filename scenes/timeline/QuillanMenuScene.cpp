/*
 * Builds a menu from a zipped layout and plays its timeline. useZippedMenu reads the archive and
 * turns each layout object into a node plus an ItemInfo with its keyframes; update then advances
 * the frame, and applyFrame lets the items write it to their nodes. Nodes and items are found
 * through two separate name maps, so replacing a node has to update both, as replaceObjectOfItem
 * does. init must run before loading, because text is rasterised for the scale it sets. Live menus
 * are registered by serial number, which lets delegates and button callbacks notice that a menu is
 * gone.
 */
#include "scenes/timeline/QuillanMenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <set>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/base/GeometryText.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/ZipArchive.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSet.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/VertexDrawer.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Menu.h"
#include "foundation/DebugManager.h"
#include "foundation/DictionaryUtil.h"
#include "foundation/FileUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/JSONObject.h"
#include "foundation/JSONUtil.h"
#include "foundation/JSONValue.h"
#include "foundation/LanguageManager.h"
#include "foundation/PerformanceConfig.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/ColorUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"

const std::string QuillanMenuScene::DEFAULT_FONT_NAME = GameConfig::DEFAULT_FONT_NAME;
long QuillanMenuScene::liveCount_ = 0;

namespace {

constexpr int kPrecacheMinimum = 120;
constexpr int kBlockFrames = 60;
constexpr int kParentSearchDepth = 256;
constexpr unsigned kPlaceholderRetains = 1024;
constexpr unsigned kPlaceholderRetainLimit = 10240;
constexpr float kMinTextScale = 0.75f;
constexpr float kMaxTextScale = 1.75f;
constexpr float kMaxTextBox = 1024.0f;

std::function<void()>& menuInitHook() {
    // A function-local static exists from the first call on, so a hook can be set even while other
    // files' globals are still being initialised.
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& menuEnteredHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<engine::Node*()>& wrapperFactory() {
    static std::function<engine::Node*()> factory;
    return factory;
}

// Live menus by serial number, so a delegate can be found gone without being touched. Never
// destroyed: a menu released during static destruction still unregisters.
std::map<std::uint64_t, QuillanMenuScene*>& liveMenusBySerial() {
    static auto* menus = new std::map<std::uint64_t, QuillanMenuScene*>();
    return *menus;
}

std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    // Numbers start at 1, which leaves 0 to mean "no delegate". Unlike an address, a number is not
    // handed out again to a later menu.
    return ++serial;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Keeps a placeholder alive for the process: retained 1024 times at creation and once more at
// each request while the count stays below 10240, so code may change it freely.
template <class T>
T* keepPlaceholder(T*& slot, T* (*make)()) {
    // When make fails the slot stays null, so the next request tries again.
    if (!slot) {
        slot = make();
        if (!slot) return nullptr;
        for (unsigned i = 0; i < kPlaceholderRetains; ++i) slot->retain();
    }
    if (slot->retainCount() < kPlaceholderRetainLimit) slot->retain();
    return slot;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// One layout object, from either form: a JSON object or an engine dictionary. The keys are the same.
struct QuillanMenuScene::LayoutSource {
    // The callers here set one of the two pointers; the getters prefer the JSON object when both
    // are set.
    engine::Dictionary* dictionary = nullptr;
    JSONObject* object = nullptr;

    std::string text(const char* key) const {
        if (object) return object->stringValueForKey(key);
        return DictionaryUtil::stringValueForKey(key, dictionary);
    }
    float number(const char* key) const {
        if (object) return object->floatValueForKey(key);
        return DictionaryUtil::floatValueForKey(key, dictionary);
    }
    void remove(const char* key) const {
        // Changes the parsed layout itself, not a copy, so whoever reads the same object later
        // finds the key gone.
        if (object) object->removeValueForKey(key);
        if (dictionary) dictionary->remove(key);
    }
    std::map<int, std::string> texts(const char* key) const {
        if (!object) return DictionaryUtil::dictionaryOfStringsValueForKey(key, dictionary);
        std::map<int, std::string> result;
        const JSONObject* contents = object->objectValueForKey(key);
        if (!contents) return result;
        for (const auto& entry : *contents) {
            // The keys are frame numbers written as text. A key that is not a number counts as
            // frame 0, and a null value becomes an empty text.
            result[std::atoi(entry.first.c_str())] = entry.second ? entry.second->stringValue() : std::string();
        }
        return result;
    }
};

void QuillanMenuScene::setPageStateHooks(std::function<void()> onMenuInit, std::function<void()> onMenuEntered) {
    // The hooks are shared by all menus, and setting them replaces the earlier pair; an empty
    // function turns a hook off.
    menuInitHook() = std::move(onMenuInit);
    menuEnteredHook() = std::move(onMenuEntered);
}

void QuillanMenuScene::setWrapperFactory(std::function<engine::Node*()> factory) {
    wrapperFactory() = std::move(factory);
}

QuillanMenuScene* QuillanMenuScene::create() {
    return engine::create(new (std::nothrow) QuillanMenuScene,
                          [](QuillanMenuScene* menu) { return menu->init(); });
}

engine::Scene* QuillanMenuScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    QuillanMenuScene* menu = create();
    // When the menu cannot be made, the scene is still returned, without it.
    if (scene && menu) scene->addChild(menu);
    return scene;
}

QuillanMenuScene::QuillanMenuScene() : serial_(nextSerial()) {
    ++liveCount_;
    // Registered from construction to destruction, so a lookup by serial finds the menu exactly
    // while the object exists.
    liveMenusBySerial()[serial_] = this;
}

QuillanMenuScene::~QuillanMenuScene() {
    --liveCount_;
    liveMenusBySerial().erase(serial_);
}

bool QuillanMenuScene::init() {
    if (!engine::Layer::init()) return false;
    firstLayer_ = nullptr;
    currentLayer_ = nullptr;
    // useZippedMenu looks for this value to notice a menu on which this method never ran.
    initMarker_ = INIT_MARKER;
    timeline_.clear();
    currentFrame_ = 1;
    totalFrames_ = 0;
    pageFrameCounter = 0;
    if (menuInitHook()) menuInitHook()();
    playing = true;
    fontFix = false;
    stageSize_ = engine::Size();
    targetWidth_ = 720;
    targetHeight_ = 1140;
    safeWidth_ = 640;
    safeHeight_ = 960;
    // Equals 640 / 960, the proportions of the inner area. universallyPosition uses it to decide
    // which window side sets the scale.
    aspectLimit_ = 0.6666667f;
    useJSONLayouts = true;
    // Reads the sizes and the limit set above, so it has to come after them.
    universallyPosition();
    lastUserInputFrame = 0;
    return true;
}

void QuillanMenuScene::closeMenu() {
    // The maps and the pointers into the child tree are emptied before the children are removed,
    // so that nothing here still refers to a node that is gone.
    childrenByName_.clear();
    itemsByName_.clear();
    timeline_.clear();
    precacheBlocks_.clear();
    frameLabels_.clear();
    firstLayer_ = nullptr;
    currentLayer_ = nullptr;
    currentButtonMenu_ = nullptr;
    devFollower_.reset();
    removeAllChildren(true);
    currentFrame_ = 0;
    totalFrames_ = 0;
    unscheduleUpdate();
    setTouchEnabled(false);
    // Leaves the menu empty but usable again: the next useZippedMenu starts with a new first layer
    // and a timeline of length 0.
    init();
}

// ---------------------------------------------------------------------------------------------
// Loading

void QuillanMenuScene::useZippedMenu(const std::string& name) {
    if (initMarker_ != INIT_MARKER) {
        DebugManager::check(false, "useZippedMenu on a menu that was never initialised");
        init();
    }
    pixelArea_ = 0;
    // Makes the first button of this archive open a menu in the new layer instead of joining the
    // last one of the previous archive.
    currentButtonMenu_ = nullptr;
    zippedMenuName_ = name;

    engine::Layer* layer = engine::Layer::create();
    currentLayer_ = layer;
    // Each archive gets a layer of its own. firstLayer_ stays with the first, while currentLayer_
    // moves on and receives the new objects.
    if (!firstLayer_) firstLayer_ = layer;
    addChild(layer);

    zippedMenuPath_ = FileUtil::fullPathFromRelativePath(name);
    // Reading comes first because the sheet's texture is itself an image of the archive, and the
    // sheet's frames must be registered before objects are built, since spriteForImage looks them
    // up by name.
    doSearchZip();

    if (engine::Dictionary* sheet = layout_.spriteSheet()) {
        engine::Texture* texture = engine::TextureCache::shared().find(layout_.spriteSheetTexture());
        if (DebugManager::check(texture != nullptr, "sprite sheet texture missing")) {
            engine::FrameCache::shared().addSheet(sheet, texture);
        }
    }
    if (useJSONLayouts) {
        useJSON();
    } else if (!layout_.layoutPlist().empty()) {
        usePList();
    }
    // The objects have been built by now, and they keep nothing from the raw layout text.
    layout_.clearLayout();
}

bool QuillanMenuScene::shouldUseFile(const std::string& entryName) {
    // The order of the tests matters: a property list is read even with "-hd" in its name, while
    // other "-hd" entries are left out. The rest is read unless the texture cache already holds
    // its key, so opening a layout again does not load its images twice.
    if (contains(entryName, "plist")) return true;
    if (contains(entryName, "-hd")) return false;
    return engine::TextureCache::shared().find(removeHDSuffix(entryName)) == nullptr;
}

std::string QuillanMenuScene::removeHDSuffix(const std::string& name) {
    return QuillanLayoutLoader::removeHDSuffix(name);
}

void QuillanMenuScene::doSearchZip() {
    layout_.readArchive(zippedMenuPath_, loadsImages, useJSONLayouts,
                        [this](const std::string& entryName) { return shouldUseFile(entryName); });
}

void QuillanMenuScene::readFrameLabels(const std::string& text) {
    if (text.empty()) return;
    const std::vector<std::string> parts = StringUtil::splitToStrings(text, ',');
    if (parts.size() == 1) return;
    // Labels come in pairs of frame and name: "1,intro,40,loop" labels frames 1 and 40. A trailing
    // part without a partner is ignored, and a repeated frame takes the later name.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        frameLabels_[std::atoi(parts[i].c_str())] = parts[i + 1];
    }
}

void QuillanMenuScene::useJSON() {
    const std::string& layoutText = layout_.layoutText();
    if (layoutText.size() <= 1) {
        DebugManager::check(false, StringUtil::formatString("re-export: %s", zippedMenuName_.c_str()).c_str());
        return;
    }
    // Owns the whole parsed tree. The objects handed to buildObject point into it, so they must
    // not be kept beyond this method.
    std::unique_ptr<JSONValue> root(JSONUtil::getJSONFromString(layoutText, true));
    JSONObject* layout = root ? root->objectValue() : nullptr;
    if (!layout) return;
    stageSize_ = engine::parseSize(layout->stringValueForKey("stageSize"));
    readFrameLabels(layout->stringValueForKey("frame_labels"));
    for (JSONValue* element : layout->arrayValueForKey("objects")) {
        JSONObject* object = element ? element->objectValue() : nullptr;
        if (!object) continue;
        LayoutSource source;
        source.object = object;
        buildObject(source);
    }
}

void QuillanMenuScene::usePList() {
    engine::Dictionary* layout =
        DictionaryUtil::createWithData(layout_.layoutPlist().data(), layout_.layoutPlist().size());
    if (!layout) return;
    stageSize_ = engine::parseSize(layout->text("stageSize"));
    readFrameLabels(layout->text("frame_labels"));
    engine::Array* objects = layout->arrayValue("objects");
    if (!objects) return;
    for (std::size_t i = 0; i < objects->count(); ++i) {
        // Array elements that are not dictionaries are skipped, as non-objects are in the JSON
        // form.
        auto* dictionary = dynamic_cast<engine::Dictionary*>(objects->at(i));
        if (!dictionary) continue;
        LayoutSource source;
        source.dictionary = dictionary;
        buildObject(source);
    }
}

void QuillanMenuScene::buildObject(const LayoutSource& source) {
    const std::string type = source.text("type");
    const std::string name = source.text("name");
    if (type.empty()) return;
    // The order is fixed: the button menu must be ready before the node is made, the node before
    // its item, and the item before frame 1 can be applied. That first frame puts the object in
    // place before the timeline runs.
    beforeCreateObjectOfType(type);
    engine::Node* node = source.object ? createObjectWithJSONObject(source.object)
                                       : createObjectWithDictionary(source.dictionary);
    // Runs even when no node was made. Such an item moves nothing, but its frames still count
    // towards the length of the timeline.
    ItemInfo* item = parseFrames(name, type, node, source.dictionary, source.object);
    afterCreateObject(item, type, source.dictionary, source.object);
    if (item) item->applyFrame(1);
    if (source.dictionary && item) calculateFontFix(item, source.dictionary);
}

// Buttons that follow each other in the layout share one menu, and an object of another type ends
// the run. Sprite, button, button, text, button therefore gives two menus, which keeps the text
// between them in the layer's child order.
void QuillanMenuScene::beforeCreateObjectOfType(const std::string& type) {
    if (type != "button") {
        currentButtonMenu_ = nullptr;
        return;
    }
    if (currentButtonMenu_ || !currentLayer_) return;
    currentButtonMenu_ = engine::Menu::create();
    currentButtonMenu_->setPosition(engine::Point());
    currentLayer_->addChild(currentButtonMenu_);
}

engine::Node* QuillanMenuScene::createObjectWithJSONObject(JSONObject* object) {
    // Reset for each object, because the create methods leave their scale here and parseFrames
    // takes it over as the item's base scale.
    objectScale = 1.0f;
    const std::string type = object ? object->stringValueForKey("type") : std::string();
    if (type == "button") return createButtonWithDictionary(nullptr, object);
    if (type == "sprite") return createSpriteWithDictionary(nullptr, object);
    if (type == "text") return createTextWithDictionary(nullptr, object);
    return nullptr;
}

engine::Node* QuillanMenuScene::createObjectWithDictionary(engine::Dictionary* dictionary) {
    objectScale = 1.0f;
    const std::string type = DictionaryUtil::stringValueForKey("type", dictionary);
    if (type == "button") return createButtonWithDictionary(dictionary, nullptr);
    if (type == "sprite") return createSpriteWithDictionary(dictionary, nullptr);
    if (type == "text") return createTextWithDictionary(dictionary, nullptr);
    return nullptr;
}

ItemInfo* QuillanMenuScene::parseFrames(const std::string& name, const std::string& type, engine::Node* node,
                                        engine::Dictionary* dictionary, JSONObject* object) {
    LayoutSource source;
    source.dictionary = dictionary;
    source.object = object;
    const std::string frames = source.text("frames");
    const float resolution = source.number("resolution");
    const std::string content = source.text("content");
    // Names and frame lists shorter than two characters are refused. The node then stays in the
    // layer without an item, so the timeline does not touch it.
    if (name.size() < 2 || frames.size() < 2) {
        DebugManager::check(false, "layout object without a name or frames");
        return nullptr;
    }
    ItemInfo* item = ItemInfo::create();
    item->setObject(node);
    item->name = name;
    item->baseScale = objectScale;
    if (type == "text") {
        item->textsByFrame = source.texts("contents");
        item->optimiseStrings();
        // Also reached when all listed texts were "!" and optimiseStrings dropped them; "content"
        // then serves as the text from frame 1 on.
        if (item->textsByFrame.empty()) item->textsByFrame[1] = content;
    }
    // An image exported at resolution 2 is drawn at half its size: an object scale of 1 becomes a
    // base scale of 0.5. Zero or less leaves the scale alone.
    if (resolution > 0.0f) item->baseScale /= resolution;

    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= frames.size()) {
        std::size_t bar = frames.find('|', start);
        if (bar == std::string::npos) bar = frames.size();
        // Empty pieces are not frames: "a||b" has two, not three.
        if (bar > start) pieces.push_back(frames.substr(start, bar - start));
        start = bar + 1;
    }
    item->reserve(pieces.size());
    for (const std::string& piece : pieces) item->addFrameWithString(piece);

    // When two objects share a name, the later one takes over the lookup, but both stay in
    // timeline_ and go on being animated.
    itemsByName_[name] = item;
    timeline_.push_back(item);
    // The longest object sets the length. Shorter ones hold their last keyframe for the remaining
    // frames.
    totalFrames_ = std::max(totalFrames_, static_cast<int>(pieces.size()));
    return item;
}

void QuillanMenuScene::afterCreateObject(ItemInfo* item, const std::string& type, engine::Dictionary*, JSONObject*) {
    if (type == "text") onTextFieldAdded(item);
}

void QuillanMenuScene::onTextFieldAddedWithLanguage(ItemInfo* item) {
    if (!item || !LanguageManager::ENABLED) return;
    auto chosen = item->textsByFrame.find(1);
    // The text of frame 1 is preferred. If it is missing or empty, the first text longer than one
    // character is used, which passes over a lone "!".
    if (chosen == item->textsByFrame.end() || chosen->second.empty()) {
        chosen = std::find_if(item->textsByFrame.begin(), item->textsByFrame.end(),
                              [](const auto& entry) { return entry.second.size() > 1; });
    }
    if (chosen == item->textsByFrame.end()) return;
    const std::string& text = chosen->second;
    // A text beginning with "!" is reduced to that mark and not looked up for translation.
    chosen->second = text[0] == '!' ? std::string("!")
                                    : LanguageManager::sharedManager()->getText("menus.mainMenu." + item->name, text);
    // applyFrame sets a text when it differs from currentText, so clearing this makes the new text
    // reach the label.
    item->currentText.clear();
    item->applyFrame(currentFrame_);
}

// ---------------------------------------------------------------------------------------------
// Timeline

void QuillanMenuScene::play() {
    // A menu that is already playing keeps its schedule untouched.
    if (playing) return;
    playing = true;
    unscheduleUpdate();
    // With autoUpdate off nothing is scheduled, and the owner has to drive the ticks itself.
    if (autoUpdate) scheduleUpdate();
}

// Clears the flag and leaves the update scheduled, so update keeps being called but no longer
// advances the frame.
void QuillanMenuScene::stop() { playing = false; }

void QuillanMenuScene::gotoAndPlay(int frame) {
    setCurrentFrame(frame);
    // Shows the target frame without running its script. In this class the next tick already moves
    // on, so after a jump to frame 5 the first script looked for is that of frame 6.
    applyFrame();
    play();
}

void QuillanMenuScene::gotoAndStop(int frame) {
    setCurrentFrame(frame);
    applyFrame();
    playing = false;
}

void QuillanMenuScene::gotoAndPlay(const std::string& label) {
    const int frame = getFrameByLabel(label);
    // An unknown label gives -1, and the menu stays where it is.
    if (frame >= 1) gotoAndPlay(frame);
}

void QuillanMenuScene::gotoAndStop(const std::string& label) {
    const int frame = getFrameByLabel(label);
    if (frame >= 1) gotoAndStop(frame);
}

void QuillanMenuScene::gotoAndPlay(void* frame) {
    // The pointer itself carries the frame number, as callbacks with an untyped argument pass it;
    // it is not dereferenced.
    gotoAndPlay(static_cast<int>(reinterpret_cast<std::intptr_t>(frame)));
}

void QuillanMenuScene::nextFrame() {
    // The clamp makes this stop at the last frame instead of wrapping; prevFrame stops at frame 1
    // in the same way.
    setCurrentFrame(currentFrame_ + 1);
    applyFrame();
}

void QuillanMenuScene::prevFrame() {
    setCurrentFrame(currentFrame_ - 1);
    applyFrame();
}

void QuillanMenuScene::setCurrentFrame(int frame) {
    if (frame <= 0) frame = 1;
    // The upper limit comes second, so an empty timeline ends up at frame 0, which applyFrame
    // ignores.
    if (frame > totalFrames_) frame = totalFrames_;
    currentFrame_ = frame;
}

std::string QuillanMenuScene::currentFrameLabel() const { return getLabelByFrame(currentFrame_); }

std::string QuillanMenuScene::getLabelByFrame(int frame) const {
    auto found = frameLabels_.find(frame);
    return found == frameLabels_.end() ? std::string() : found->second;
}

int QuillanMenuScene::getFrameByLabel(const std::string& label) const {
    // The map is ordered by frame, so a label used several times gives its lowest frame.
    for (const auto& entry : frameLabels_) {
        if (entry.second == label) return entry.first;
    }
    return -1;
}

void QuillanMenuScene::addFrameScript(int frame, const KCommand& command, bool runOnce) {
    // The timeline must be loaded first: while totalFrames_ is 0 no frame is accepted.
    if (!DebugManager::check(frame >= 1 && frame <= totalFrames_, "frame script outside the timeline")) return;
    DebugManager::check(frameScripts_.count(frame) == 0, "frame already has a script");
    // A frame holds one script. Adding another is reported by the check above and replaces the
    // first, together with its run-once flag.
    frameScripts_[frame] = command;
    frameScriptRunOnce_[frame] = runOnce;
}

void QuillanMenuScene::applyFrame() {
    const int n = currentFrame_;
    if (n < 1 || n > totalFrames_) return;
    const int block = n / kBlockFrames;
    // Without blocks all items are applied. With blocks the short list is enough while frames
    // advance by one or stay inside a block. A jump into another block, say from 30 to 200, needs
    // the full pass, because items missing from the new list may still show their state from frame
    // 30.
    if (precacheBlocks_.empty() || (block != lastAppliedBlock_ && n != lastAppliedFrame_ + 1)) {
        // A copy: applying may run code that changes the timeline.
        const std::vector<engine::RefPtr<ItemInfo>> items = timeline_;
        for (const auto& item : items) item->applyFrame(n);
    } else {
        auto found = precacheBlocks_.find(block);
        if (DebugManager::check(found != precacheBlocks_.end(), "precache block missing")) {
            const std::vector<engine::RefPtr<ItemInfo>> items = found->second;
            for (const auto& item : items) item->applyFrame(n);
        }
    }
    // Recorded after the items have run, so that the test above compares with the last frame that
    // was really applied.
    lastAppliedFrame_ = n;
    lastAppliedBlock_ = block;
}

void QuillanMenuScene::applyFrameScript() {
    // Stops a frame that is shown for several ticks from repeating its script. Frames without a
    // script are recorded too, so a frame reached again in a later loop runs its script again.
    if (currentFrame_ == lastScriptFrame_) return;
    lastScriptFrame_ = currentFrame_;
    auto found = frameScripts_.find(currentFrame_);
    if (found == frameScripts_.end()) return;
    // Copied, and for run-once scripts erased, before the call: the script may change these maps,
    // for instance by adding a new script to the same frame.
    KCommand command = found->second;
    auto once = frameScriptRunOnce_.find(currentFrame_);
    if (once != frameScriptRunOnce_.end() && once->second) {
        frameScripts_.erase(found);
        frameScriptRunOnce_.erase(once);
    }
    command.execute();
}

void QuillanMenuScene::onEnterFrame() {
    engine::RefPtr<engine::Node> self(this);  // a frame script may remove this menu
    if (currentFrame_ < totalFrames_) {
        ++currentFrame_;
    } else {
        // With no loops left, the frame goes one past the end, where nothing is applied and no
        // script can be registered, and the code below sets it back. Calling play() on a finished
        // menu therefore completes again on the next tick without redrawing the last frame.
        currentFrame_ = loopCount != 0 ? 1 : totalFrames_ + 1;
    }
    if (playing) {
        applyFrame();
        applyFrameScript();
    }
    // Checked after the script, so a script on the last frame can jump back and keep the timeline
    // going. If it stops the menu instead, the loop counter stays and no completion is reported.
    if (currentFrame_ < totalFrames_) return;
    currentFrame_ = totalFrames_;
    if (!playing) return;
    // The counter drops when the last frame is reached. 2 plays the timeline twice, 1 and 0 both
    // play it once, and a negative value is left alone, so it loops until stopped.
    if (loopCount >= 1) --loopCount;
    if (loopCount == 0) {
        // Cleared before the callback, because play() does nothing while the flag is set and the
        // callback may want to start again.
        playing = false;
        onAnimationComplete();
    }
}

int QuillanMenuScene::precache() {
    // Short timelines build no blocks and answer their frame count; longer ones answer the number
    // of blocks. Items added after this call are in no block until it is called again.
    if (totalFrames_ < kPrecacheMinimum) return totalFrames_;
    precacheBlocks_.clear();
    const int blocks = totalFrames_ / kBlockFrames;
    // The upper bound is included for the partial block at the end: 150 frames give blocks 0, 1
    // and 2.
    for (int b = 0; b <= blocks; ++b) {
        std::vector<engine::RefPtr<ItemInfo>>& list = precacheBlocks_[b];
        for (const auto& item : timeline_) {
            // The range reaches past the block on both sides: block 1 holds frames 60 to 119 and
            // tests 59 to 120. An item last seen on frame 59 is therefore still in the list at
            // frame 60 and gets hidden there. Block 0 starts at -1, which resolves to the last
            // keyframe, so items visible at the end are listed as well.
            if (item->isVisibleInRange(kBlockFrames * b - 1, kBlockFrames * b + kBlockFrames)) list.push_back(item);
        }
    }
    return static_cast<int>(precacheBlocks_.size());
}

void QuillanMenuScene::fixDepth() {
    if (!currentLayer_) return;
    // Marks all children as unset before the items write their depths, so a depth left over from
    // an earlier sort cannot pass for a current one.
    prepareToSortDepthForLayer(currentLayer_);
    for (const auto& item : timeline_) item->updateDepth(currentFrame_);
    sortDepthForLayer(currentLayer_);
}

void QuillanMenuScene::prepareToSortDepthForLayer(engine::Node* layer) {
    if (!layer) return;
    for (const auto& child : layer->children()) child->setTimelineDepth(DEPTH_NOT_SET);
}

void QuillanMenuScene::sortDepthForLayer(engine::Node* layer) {
    if (!layer) return;
    std::vector<engine::RefPtr<engine::Node>>& children = layer->children();
    const std::size_t n = children.size();
    for (std::size_t pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (std::size_t j = 1; j < n; ++j) {
            engine::Node* before = children[j - 1].get();
            DebugManager::check(before->timelineDepth() != DEPTH_NOT_SET || !before->isVisible(),
                                "a visible child has no timeline depth");
            // The comparison is strict and swaps neighbours alone, so children of equal depth keep
            // their order.
            if (children[j]->timelineDepth() < before->timelineDepth()) {
                children[j].swap(children[j - 1]);
                swapped = true;
                // Moves on past the pair just swapped, so a child moves by one place per pass: 3,
                // 1, 2 becomes 1, 3, 2 and then 1, 2, 3. The outer loop repeats until a pass swaps
                // nothing, or for at most n passes.
                ++j;
            }
        }
        if (!swapped) break;
    }
}

void QuillanMenuScene::sortByTimelineDepth(std::vector<engine::Node*>& nodes, bool allPasses) {
    const std::size_t n = nodes.size();
    for (std::size_t pass = 0; pass < n; ++pass) {
        bool swapped = false;
        for (std::size_t j = 1; j < n; ++j) {
            if (nodes[j]->timelineDepth() < nodes[j - 1]->timelineDepth()) {
                std::swap(nodes[j], nodes[j - 1]);
                swapped = true;
                ++j;
            }
        }
        // Once a pass swaps nothing, further passes change nothing either; allPasses affects the
        // work done, not the resulting order.
        if (!swapped && !allPasses) break;
    }
}

void QuillanMenuScene::update(float) {
    // onEnterFrame holds a reference of its own, but it ends on return, and the line after the
    // call still reads members.
    engine::RefPtr<engine::Node> self(this);
    if (playing) onEnterFrame();
    // When a menu follows the touch by frame and is its own follower, updateDevTouchFollower sets
    // the frame without applying it. This is where it gets shown.
    if (!playing && devFollower_ && devFollowerMode_ == 3) applyFrame();
}

void QuillanMenuScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (menuEnteredHook()) menuEnteredHook()();
    // The window may have changed since init placed the menu.
    universallyPosition();
    // The timeline starts once the transition is over. A menu with fewer than two frames has
    // nothing to advance and is not scheduled here.
    if (totalFrames_ >= 2) {
        unscheduleUpdate();
        if (autoUpdate) scheduleUpdate();
    }
}

void QuillanMenuScene::onExit() {
    unscheduleUpdate();
    engine::Layer::onExit();
}

// ---------------------------------------------------------------------------------------------
// Timeline control, showing and hiding

ItemInfo* QuillanMenuScene::findItemForNode(engine::Node* node) const {
    if (!node) return nullptr;
    // Compares with the node each item drives at present, so after a replacement the new node is
    // found and the old one is not.
    for (const auto& entry : itemsByName_) {
        if (entry.second->getObject() == node) return entry.second.get();
    }
    return nullptr;
}

void QuillanMenuScene::disableTimelineControlForChild(const std::string& name) {
    if (ItemInfo* item = getItemInfoByName(name)) item->timelineControl = false;
}

void QuillanMenuScene::enableTimelineControlForChild(const std::string& name) {
    if (ItemInfo* item = getItemInfoByName(name)) {
        item->timelineControl = true;
        // Brings the object up to the current frame at once, instead of leaving it as it was until
        // the next applied frame.
        item->applyFrame(currentFrame_);
    }
}

void QuillanMenuScene::disableTimelineControlForChild(engine::Node* node) {
    if (ItemInfo* item = findItemForNode(node)) item->timelineControl = false;
}

void QuillanMenuScene::enableTimelineControlForChild(engine::Node* node) {
    if (ItemInfo* item = findItemForNode(node)) {
        item->timelineControl = true;
        item->applyFrame(currentFrame_);
    }
}

void QuillanMenuScene::disableTimelineOpacityControlForChild(const std::string& name) {
    if (ItemInfo* item = getItemInfoByName(name)) item->opacityControl = false;
}

void QuillanMenuScene::enableTimelineOpacityControlForChild(const std::string& name) {
    if (ItemInfo* item = getItemInfoByName(name)) {
        item->opacityControl = true;
        item->applyFrame(currentFrame_);
    }
}

void QuillanMenuScene::hideChildByName(const std::string& name) {
    // Control goes off first, because an applied frame would otherwise make the object visible
    // again. With an unknown name, the shared placeholder is what gets hidden.
    disableTimelineControlForChild(name);
    getChildByNameNotNull(name)->setVisible(false);
}

void QuillanMenuScene::showChildByName(const std::string& name) {
    enableTimelineControlForChild(name);
    // Shows the object even if its current keyframe has opacity 0; control is on again, so the
    // next applied frame decides anew.
    getChildByNameNotNull(name)->setVisible(true);
}

void QuillanMenuScene::toggleChildByName(const std::string& name, bool show) {
    if (!show) {
        hideChildByName(name);
        return;
    }
    ItemInfo* item = getItemInfoByName(name);
    // An object still under timeline control just becomes visible. Re-enabling control, which
    // applies the current frame again, is needed only after it was hidden this way.
    if (item && item->timelineControl) {
        getChildByNameNotNull(name)->setVisible(true);
    } else {
        showChildByName(name);
    }
    if (auto* label = dynamic_cast<TextLabel*>(getChildByName(name))) label->commitTexture();
}

void QuillanMenuScene::hideChild(engine::Node* node) {
    if (!node) return;
    disableTimelineControlForChild(node);
    node->setVisible(false);
}

void QuillanMenuScene::showChild(engine::Node* node) {
    if (!node) return;
    enableTimelineControlForChild(node);
    node->setVisible(true);
}

void QuillanMenuScene::hideChildrenByName(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // An empty name ends the list, and names after it are ignored.
        if (name.empty()) break;
        hideChildByName(name);
    }
}

void QuillanMenuScene::showChildrenByName(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty()) break;
        showChildByName(name);
    }
}

void QuillanMenuScene::setStringForText(const std::string& text, const std::string& name) {
    engine::Node* node = getChildByName(name);
    if (auto* label = dynamic_cast<engine::TTFLabel*>(node)) {
        label->setString(text);
    } else if (auto* bitmapLabel = dynamic_cast<engine::BitmapFontLabel*>(node)) {
        bitmapLabel->setString(text);
    }
    // From here on the timeline leaves the text alone; without this, the next listed text would
    // replace the one just set.
    if (ItemInfo* item = getItemInfoByName(name)) item->textControl = false;
}

std::string QuillanMenuScene::getStringForText(const std::string& name) {
    engine::TTFLabel* label = getTextByName(name);
    return label ? label->string() : std::string();
}

void QuillanMenuScene::commitLabels() {
    for (const auto& entry : childrenByName_) {
        if (auto* label = dynamic_cast<TextLabel*>(entry.second.get())) label->commitTexture();
    }
}

// ---------------------------------------------------------------------------------------------
// Named objects

void QuillanMenuScene::addToChildrenByName(engine::Node* node, const std::string& name) {
    // Registering null removes the name, so lookups do not meet an entry without a node.
    if (!node) {
        childrenByName_.erase(name);
        return;
    }
    childrenByName_[name] = node;
}

void QuillanMenuScene::removeFromChildrenByName(const std::string& name) { childrenByName_.erase(name); }

engine::Node* QuillanMenuScene::getChildByName(const std::string& name) const {
    auto found = childrenByName_.find(name);
    return found == childrenByName_.end() ? nullptr : found->second.get();
}

engine::Sprite* QuillanMenuScene::getSpriteByName(const std::string& name) const {
    // A child of another type gives null, just like a missing one; the text and button lookups
    // work the same way.
    return dynamic_cast<engine::Sprite*>(getChildByName(name));
}

engine::TTFLabel* QuillanMenuScene::getTextByName(const std::string& name) const {
    return dynamic_cast<engine::TTFLabel*>(getChildByName(name));
}

engine::ImageButton* QuillanMenuScene::getButtonByName(const std::string& name) const {
    return dynamic_cast<engine::ImageButton*>(getChildByName(name));
}

ItemInfo* QuillanMenuScene::getItemInfoByName(const std::string& name) const {
    auto found = itemsByName_.find(name);
    return found == itemsByName_.end() ? nullptr : found->second.get();
}

engine::Node* QuillanMenuScene::getChildByNameNotNull(const std::string& name) const {
    // One placeholder serves all menus and is never added to a parent here. Changes made to it
    // stay, so a position set through one missing name is seen through the next. Code that needs
    // to know whether a child exists must use the plain lookup.
    if (engine::Node* node = getChildByName(name)) return node;
    static engine::Node* placeholder = nullptr;
    return keepPlaceholder<engine::Node>(placeholder, [] { return engine::Node::create(); });
}

engine::Sprite* QuillanMenuScene::getSpriteByNameNotNull(const std::string& name) const {
    if (engine::Sprite* sprite = getSpriteByName(name)) return sprite;
    static engine::Sprite* placeholder = nullptr;
    return keepPlaceholder<engine::Sprite>(placeholder, [] {
        engine::Sprite* sprite = engine::Sprite::create("blocks.png");
        // Falls back to a sprite without an image, so a missing file does not by itself leave the
        // caller with null.
        return sprite ? sprite : engine::Sprite::create();
    });
}

engine::TTFLabel* QuillanMenuScene::getTextByNameNotNull(const std::string& name) const {
    if (engine::TTFLabel* label = getTextByName(name)) return label;
    static engine::TTFLabel* placeholder = nullptr;
    return keepPlaceholder<engine::TTFLabel>(placeholder,
                                             [] { return static_cast<engine::TTFLabel*>(TextLabel::create(" ", "Verdana", 12)); });
}

engine::ImageButton* QuillanMenuScene::getButtonByNameNotNull(const std::string& name) const {
    if (engine::ImageButton* button = getButtonByName(name)) return button;
    static engine::ImageButton* placeholder = nullptr;
    return keepPlaceholder<engine::ImageButton>(placeholder, [] {
        engine::ImageButton* button = engine::ImageButton::create("blocks.png", "blocks.png", "blocks.png");
        return button ? button : engine::ImageButton::create(engine::Sprite::create(), nullptr, nullptr);
    });
}

QuillanMenuScene* QuillanMenuScene::getParentMenu(engine::Node* node) {
    // The search starts at the parent, so a menu passed in gets the menu around it, not itself. It
    // gives up after 256 levels.
    engine::Node* current = node ? node->parent() : nullptr;
    for (int level = 0; current && level < kParentSearchDepth; ++level, current = current->parent()) {
        if (auto* menu = dynamic_cast<QuillanMenuScene*>(current)) return menu;
    }
    return nullptr;
}

std::string QuillanMenuScene::getParentName(engine::Node* node) {
    QuillanMenuScene* menu = getParentMenu(node);
    return menu ? menu->getCurrentPageName() : std::string();
}

int QuillanMenuScene::removeFromParentAndCleanup(int cleanup) {
    // The int parameter and result give this method the shape that KCommand stores directly, so a
    // frame script can remove the menu. onEnterFrame holds a reference for exactly that case.
    engine::Node::removeFromParentAndCleanup(cleanup != 0);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Placement

void QuillanMenuScene::universallyPosition() {
    if (!universalPositioning) return;
    const engine::Size window = engine::Director::shared().winSize();
    // The negated comparisons also reject NaN, and the menu then keeps its former placement.
    if (!(window.width > 0.0f) || !(window.height > 0.0f)) return;
    const float ratio = window.width / window.height;
    const bool portrait = targetWidth_ <= targetHeight_;
    const bool narrow = portrait ? ratio <= aspectLimit_ : ratio < aspectLimit_;
    // The inner area is fitted to the tighter window side, and the larger target area is centred
    // and may reach beyond the edges. A 1080 x 1920 window has ratio 0.5625, so the scale is 1080
    // / 640 = 1.6875. The target is then 1215 wide, which gives x = -67.5, rounded to -68.
    const float scale = narrow ? window.width / static_cast<float>(safeWidth_)
                               : window.height / static_cast<float>(safeHeight_);
    setScale(scale);
    setAnchorPoint(engine::Point());
    setPosition(engine::Point(static_cast<float>(roundHalfAway((window.width - targetWidth_ * scale) / 2.0f)),
                              static_cast<float>(roundHalfAway((window.height - targetHeight_ * scale) / 2.0f))));
    // Kept for createTextWithDictionary, which uses it to choose the texture limit for labels.
    windowSize_ = window;
}

void QuillanMenuScene::fixPositionForNode(engine::Node* node) { ItemInfo::fixPositionForNode(node); }

// ---------------------------------------------------------------------------------------------
// Wrappers and clips

void QuillanMenuScene::insertAbove(engine::Node* reference, engine::Node* node) {
    engine::Node* parent = reference ? reference->parent() : nullptr;
    // The reference must be in a tree and the new node must not be; otherwise nothing happens and
    // the caller has to add the node itself.
    if (!parent || !node || node->parent()) return;
    parent->addChild(node, reference->zOrder());
    // Directly above the reference in the drawing order: move it from the end to after it.
    std::vector<engine::RefPtr<engine::Node>>& list = parent->children();
    // Sorted first, so that the list is in its final order before positions in it are looked up.
    parent->sortAllChildren();
    auto at = std::find_if(list.begin(), list.end(), [node](const auto& c) { return c.get() == node; });
    auto ref = std::find_if(list.begin(), list.end(), [reference](const auto& c) { return c.get() == reference; });
    if (at == list.end() || ref == list.end()) return;
    // Keeps the node alive between the erase and the insert.
    engine::RefPtr<engine::Node> held = *at;
    list.erase(at);
    // Erasing invalidates the iterators into the list, so the reference is looked up again.
    ref = std::find_if(list.begin(), list.end(), [reference](const auto& c) { return c.get() == reference; });
    list.insert(ref + 1, held);
}

void QuillanMenuScene::moveNode(engine::Node* node, engine::Node* newParent) {
    if (!node || !newParent) return;
    // Leaving the old parent may drop the last other reference, so this one carries the node over
    // to the new parent.
    engine::RefPtr<engine::Node> held(node);
    node->removeFromParentAndCleanup(false);
    newParent->addChild(node);
}

void QuillanMenuScene::replaceObjectOfItem(ItemInfo* item, engine::Node* replacement, bool atDepth,
                                           const std::string& name) {
    engine::Node* old = item->getObject();
    if (old) {
        // The new node takes its place from the old one and must go in before the old one leaves.
        // For a button, that place is inside the button's menu.
        if (atDepth) insertAbove(old, replacement);
        if (getChildByName(name) == old) removeFromChildrenByName(name);
        // The item's own reference keeps the old node valid until setObject replaces it.
        old->removeFromParentAndCleanup(true);
    }
    // Reached when no place was taken from the old node, because atDepth is off or the old node
    // had no parent.
    if (!replacement->parent() && currentLayer_) currentLayer_->addChild(replacement);
    item->setObject(replacement);
    item->applyFrame(currentFrame_);
    addToChildrenByName(replacement, name);
}

engine::Node* QuillanMenuScene::createWrapper(const std::string& name, bool atDepth) {
    ItemInfo* item = getItemInfoByName(name);
    if (!item) return nullptr;
    // The old factors belonged to the replaced image or text, such as a division by its
    // resolution. They are reset before the replacement, since that applies the current frame.
    item->baseScale = 1.0f;
    item->extraScaleX = 1.0f;
    item->extraScaleY = 1.0f;
    engine::Node* wrapper = wrapperFactory() ? wrapperFactory()() : nullptr;
    if (!wrapper) wrapper = engine::Node::create();
    // Holds the wrapper until a parent and the item have taken it over.
    engine::RefPtr<engine::Node> keep(wrapper);
    replaceObjectOfItem(item, wrapper, atDepth, name);
    return wrapper;
}

engine::Node* QuillanMenuScene::createWrapperWithPrefix(const std::string& prefix, const std::string& pivotName) {
    engine::Node* group = engine::Node::create();
    // The pivot starts as the middle of the target area, (360, 570) for 720 x 1140. A named child
    // replaces it, and an empty pivot name selects the matching node of lowest depth further down.
    engine::Point pivot(targetWidth_ / 2.0f, targetHeight_ / 2.0f);
    if (engine::Node* pivotNode = getChildByName(pivotName)) pivot = pivotNode->position();
    std::vector<engine::Node*> nodes;
    for (const auto& entry : childrenByName_) {
        // Compares the start of the name; an empty prefix matches all named children.
        if (entry.first.compare(0, prefix.size(), prefix) == 0) nodes.push_back(entry.second.get());
    }
    // The map yields names alphabetically, so the nodes are put in depth order before they are
    // added to the group one after another.
    sortByTimelineDepth(nodes, true);
    if (pivotName.empty() && !nodes.empty()) pivot = nodes.front()->position();
    for (engine::Node* node : nodes) {
        // The group is placed at the pivot later, so a node at (100, 50) with pivot (80, 40)
        // becomes (20, 10) and keeps its place.
        node->setPosition(node->position() - pivot);
        engine::Node* moved = node;
        // A button leaves the menu it shared with its neighbours, so it gets one of its own and
        // still has a Menu as its parent.
        if (dynamic_cast<engine::ImageButton*>(node)) {
            engine::Menu* menu = engine::Menu::create();
            menu->setPosition(engine::Point());
            menu->setAnchorPoint(engine::Point());
            moveNode(node, menu);
            moved = menu;
        }
        moveNode(moved, group);
    }
    group->setPosition(pivot);
    addChild(group);
    return group;
}

void QuillanMenuScene::animify(const std::string& pivotName) {
    // Turned off first, so that entering the stage does not scale and place the menu by the window
    // again. This is for a menu used as a clip inside another node.
    universalPositioning = false;
    setAnchorPoint(engine::Point());
    setContentSize(engine::Size());
    setPosition(engine::Point());
    setScale(1.0f);
    // Puts the middle of the stage at the menu's origin: a 720 x 1140 stage shifts its layers by
    // (-360, -570). The stage size comes from the layout, so this must run after loading. A pivot
    // name that is not found leaves this offset in place.
    engine::Point offset(-stageSize_.width / 2.0f, -stageSize_.height / 2.0f);
    if (pivotName.size() >= 2) {
        if (engine::Node* pivot = getChildByName(pivotName)) offset = -pivot->position();
    }
    for (const auto& child : children()) {
        // Affects the layers present now; one added by a later useZippedMenu is not shifted.
        if (dynamic_cast<engine::Layer*>(child.get())) child->setPosition(offset);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

void QuillanMenuScene::_onMenuItemPressed(engine::Node* sender) { onMenuItemPressed(sender); }

QuillanMenuScene* QuillanMenuScene::liveDelegate() {
    if (!delegate_) return nullptr;
    // The stored pointer may be stale, so it is compared but not followed. The serial decides,
    // since a new menu could occupy the old address.
    auto found = liveMenusBySerial().find(delegateSerial_);
    if (found == liveMenusBySerial().end() || found->second != delegate_) {
        delegate_ = nullptr;  // destroyed since: forget it
        delegateSerial_ = 0;
    }
    return delegate_;
}

void QuillanMenuScene::onMenuItemPressed(engine::Node* sender) {
    lastUserInputFrame = pageFrameCounter;
    // The press goes on to the delegate, which by default passes it to its own delegate in turn.
    // The delegates must therefore form a chain without a loop.
    if (QuillanMenuScene* target = liveDelegate()) target->_onMenuItemPressed(sender);
}

void QuillanMenuScene::setDelegate(QuillanMenuScene* menu) {
    // Null is ignored, so this method cannot clear a delegate that is already set.
    if (!menu) return;
    delegate_ = menu;
    delegateSerial_ = menu->serial_;
}

// ---------------------------------------------------------------------------------------------
// Development aids

void QuillanMenuScene::setDevTouchFollower(engine::Node* node, int mode, bool flag) {
    // No node clears the binding.
    if (!node) {
        devFollower_.reset();
        return;
    }
    devFollower_ = node;
    devFollowerMode_ = mode;
    devFollowerFlag_ = flag;
    setTouchEnabled(false);
    setTouchEnabled(true);
}

void QuillanMenuScene::onTouchesMoved(engine::TouchSet* touches) {
    lastUserInputFrame = pageFrameCounter;
    if (!devFollower_ || !touches || touches->empty()) return;
    // With several fingers down, one of them is taken, converted to this menu's coordinates.
    devTouch_ = touchToNode(touches->any());
    updateDevTouchFollower();
}

void QuillanMenuScene::updateDevTouchFollower() {
    engine::Node* follower = devFollower_.get();
    if (!follower) return;
    const float x = devTouch_.x, y = devTouch_.y;
    switch (devFollowerMode_) {
        case 1:
            // A touch at y = 100 gives the content scale itself, and y = 200 twice that.
            follower->setScale(y / 100.0f * DirectorUtil::contentScale());
            break;
        case 2:
            if (auto* sprite = dynamic_cast<engine::Sprite*>(follower)) {
                // The height of the touch becomes an opacity from 0 to 255; on a 1140-high target,
                // y = 570 gives 127.
                const float v = y <= 0.0f ? 0.0f : std::min(y / static_cast<float>(targetHeight_), 1.0f);
                sprite->setOpacity(static_cast<std::uint8_t>(255.0f * v));
            }
            break;
        case 3:
            if (auto* menu = dynamic_cast<QuillanMenuScene*>(follower)) {
                // Maps the width of the inner area to 0..1 and stretches it by 5% around the
                // middle, so both ends are reached slightly before the edge. With the default
                // sizes, x = 40 gives -0.025, which is clamped to 0.
                float v = ((x - (targetWidth_ - safeWidth_) / 2.0f) / safeWidth_ - 0.5f) * 1.05f + 0.5f;
                v = std::max(0.0f, std::min(v, 1.0f));
                // The factor just below 1 keeps the right end inside the timeline: with 10 frames,
                // v = 1 gives frame 10 instead of 11, and v = 0 gives frame 1.
                const int frame = static_cast<int>(std::floor(v * menu->totalFrames() * 0.999999f + 1.0f));
                menu->setCurrentFrame(frame);
                // When the menu follows itself, update applies the frame instead.
                if (menu != this) menu->applyFrame();
                menu->stop();
            }
            break;
        case 4: {
            // The middle of the target area means no rotation, and two layout units make one
            // degree.
            float rotation = (y - targetHeight_ / 2.0f) / 2.0f;
            while (rotation > 180.0f) rotation -= 360.0f;
            follower->setRotation(rotation);
            break;
        }
        case 5:
            if (auto* rgba = dynamic_cast<engine::RGBA*>(follower)) {
                float c = (y - targetHeight_ / 2.0f) / 2.0f;
                while (c > 255.0f) c -= 255.0f;
                while (c < 0.0f) c += 255.0f;
                // The loops above bring the value into 0..255 first, so the conversion to a byte
                // is well defined.
                const auto grey = static_cast<std::uint8_t>(c);
                rgba->setColor(engine::Color3B(grey, grey, grey));
            }
            break;
        default:
            follower->setPosition(devTouch_);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Layout objects

std::string QuillanMenuScene::getFontFileForFontName(const std::string& fontName) {
    static const std::map<std::string, std::string> table = {
        {"Trebuchet MS", "trebuc.ttf"},
        {"Futura Std Condensed", "FuturaStd-CondensedBold.ttf"},
        {"Futura Std Bold Condensed", "FuturaStd-CondensedBold.ttf"},
        {"FuturaStd-CondensedBold", "FuturaStd-CondensedBold.ttf"},
        {"Helvetica Neue", "HelveticaNeue"},
        {"Helvetica Neue Light", "HelveticaNeue"},
        {"Motter Corpus Cond OS ITC TT", "MotterCorpusCondOSITCTTSL.ttf"},
        {"MotterCorpusCondOSITCTTSL", "MotterCorpusCondOSITCTTSL.ttf"},
        {"Motter Corpus Cond OS ITC TT SL", "MotterCorpusCondOSITCTTSL.ttf"},
        {"Verdana Bold", "Verdana-Bold.ttf"},
        {"Chalkduster", "Chalkduster.ttf"},
        {"Adobe Devanagari Bold", "AdobeDevanagari-Bold"},
        {"Adobe Devanagari", "AdobeDevanagari-Bold"},
        {"Freckle Face", "FreckleFace-Regular"},
        {"LondrinaSolid-Regular", "LondrinaSolid-Regular.ttf"},
        {"Londrina Solid", "LondrinaSolid-Regular.ttf"},
        {"LCD Bold", "LCD-Bold.ttf"},
        {"Menlo Regular", "Menlo"},
        {"Orbitron-Black", "Orbitron-Black.ttf"},
        {"Orbitron Black", "Orbitron-Black.ttf"},
        {"Orbitron-Bold", "Orbitron-Bold.ttf"},
        {"Orbitron-Medium", "Orbitron-Medium.ttf"},
        {"Playtime With Hot Toddies", "playtime.ttf"},
        {"playtime", "playtime.ttf"},
        {"Exo 2 Bold", "Exo2-Bold.ttf"},
        {"Exo 2 Italic", "Exo2-Italic.ttf"},
    };
    auto found = table.find(fontName);
    // A name not in the table is passed on unchanged.
    std::string file = found == table.end() ? fontName : found->second;
    if (file.size() < 2) file = DEFAULT_FONT_NAME;
    // Comes last so that a configured override replaces every other choice, the default font
    // included.
    if (GameConfig::getShouldOverrideFont()) file = GameConfig::getOverrideFontName();
    return file;
}

engine::Sprite* QuillanMenuScene::spriteForImage(const std::string& image) const {
    // The frame cache is shared by all menus. It is searched only when this menu brought a sheet,
    // so that a menu without one does not pick up another's frame of the same name.
    if (layout_.spriteSheet()) {
        if (engine::SpriteFrame* frame = engine::FrameCache::shared().frame(image)) {
            return engine::Sprite::createFromFrame(frame);
        }
    }
    return image.empty() ? nullptr : engine::Sprite::create(image);
}

engine::Sprite* QuillanMenuScene::createSpriteWithDictionary(engine::Dictionary* dictionary, JSONObject* object) {
    LayoutSource source;
    source.dictionary = dictionary;
    source.object = object;
    const std::string name = source.text("name");
    const std::string image = source.text("sprite");
    const std::string overrideName = source.text("overrideName");
    const float scaleX = source.number("scaleX");
    const float scaleY = source.number("scaleY");
    const float resolution = source.number("resolution");
    // parseFrames takes this over as the item's base scale, so it must be set even though the
    // sprite is scaled directly below.
    objectScale = DirectorUtil::contentScale();

    engine::Sprite* sprite = nullptr;
    if (loadsImages && overrideName.size() >= 2) {
        sprite = createOverrideSprite(overrideName);
        // Removes the key from the layout object, so parseFrames finds no resolution to divide by.
        // A value of 0.5 would otherwise draw the override image at twice its size.
        if (sprite && resolution < 1.0f) source.remove("resolution");
    }
    // With image loading off, sprites use a fixed image, so the timeline still has nodes to move.
    if (!sprite) sprite = loadsImages ? spriteForImage(image) : engine::Sprite::create("anchor.png");
    // A missing image still gives the object its node, so the timeline and lookups work.
    if (!sprite) sprite = engine::Sprite::create();
    if (!sprite) return nullptr;

    sprite->setAnchorPoint(engine::parsePoint(source.text("anchor")));
    sprite->setPosition(engine::parsePoint(source.text("position")));
    sprite->setUserObject(engine::String::create(name));
    sprite->setName(name);
    // A scale of 0 counts as not given. These values hold until frame 1 is applied, which writes
    // the keyframe's scale times the base scale.
    sprite->setScaleX((scaleX == 0.0f ? 1.0f : scaleX) * objectScale);
    sprite->setScaleY((scaleY == 0.0f ? 1.0f : scaleY) * objectScale);
    if (loadsImages && sprite->texture()) sprite->texture()->setUserObject(engine::String::create(image));
    pixelArea_ += static_cast<long>(sprite->contentSize().width * sprite->contentSize().height);
    if (currentLayer_) currentLayer_->addChild(sprite);
    sprite->setOpacity(255);
    addToChildrenByName(sprite, name);
    return sprite;
}

engine::ImageButton* QuillanMenuScene::createButtonWithDictionary(engine::Dictionary* dictionary, JSONObject* object) {
    LayoutSource source;
    source.dictionary = dictionary;
    source.object = object;
    const std::string name = source.text("name");
    const std::string up = loadsImages ? source.text("up") : std::string("finger_glow.png");
    const std::string down = loadsImages ? source.text("down") : std::string("finger_glow_down.png");
    const float scaleX = source.number("scaleX");
    const float scaleY = source.number("scaleY");
    objectScale = DirectorUtil::contentScale();

    engine::Sprite* normal = spriteForImage(up);
    engine::Sprite* selected = spriteForImage(down);
    // The down image is also used for the disabled state, as a second sprite, because each state
    // needs a node of its own.
    engine::Sprite* disabled = spriteForImage(down);
    // The down image is required, whereas a missing up image is replaced by an empty sprite.
    // parseFrames still makes an item for the refused button, one without a node.
    if (!selected) {
        DebugManager::check(false, StringUtil::formatString("Button has no selected image: %s\n", name.c_str()).c_str());
        return nullptr;
    }
    if (!normal) normal = engine::Sprite::create();
    // Presses reach this menu only while it lives: the button may be retained elsewhere.
    const std::uint64_t serial = serial_;
    engine::ImageButton* button = engine::ImageButton::create(normal, selected, disabled, [serial](engine::MenuItem* item) {
        auto found = liveMenusBySerial().find(serial);
        if (found != liveMenusBySerial().end()) found->second->_onMenuItemPressed(item);
    });
    if (!button) return nullptr;
    button->setAnchorPoint(engine::parsePoint(source.text("anchor")));
    button->setPosition(engine::parsePoint(source.text("position")));
    button->setUserObject(engine::String::create(name));
    button->setName(name);
    button->setScaleX((scaleX == 0.0f ? 1.0f : scaleX) * objectScale);
    button->setScaleY((scaleY == 0.0f ? 1.0f : scaleY) * objectScale);
    button->setRotation(source.number("rotation"));
    normal->setName(name);
    selected->setName(name);
    // Covers calls that do not come through buildObject. Without a current layer no menu can be
    // opened, and the button is registered by name but has no parent.
    if (!currentButtonMenu_) beforeCreateObjectOfType("button");
    if (currentButtonMenu_) currentButtonMenu_->addChild(button, 0);
    pixelArea_ += static_cast<long>(button->contentSize().width * button->contentSize().height);
    addToChildrenByName(button, name);
    return button;
}

TextLabel* QuillanMenuScene::makeLabel(const std::string& text, const std::string& font, float size,
                                       const engine::Size& box, engine::TextAlignH hAlign,
                                       engine::TextAlignV vAlign) const {
    TextLabel* label = TextLabel::create(text, font, size, box, hAlign, vAlign, true);
    // The height of 0 matches the box that convertChildToLabel passes, whose height is left open
    // as well.
    if (label) label->setTextureRect(engine::Rect(0, 0, box.width, 0));
    return label;
}

TextLabel* QuillanMenuScene::createTextWithDictionary(engine::Dictionary* dictionary, JSONObject* object) {
    LayoutSource source;
    source.dictionary = dictionary;
    source.object = object;
    const std::string name = source.text("name");
    const float fontSize = source.number("fontSize");
    const std::string align = source.text("fontAlign");
    const std::string alignV = source.text("fontAlignV");
    const std::string colourText = source.text("color");
    const engine::Rect frame = engine::parseRect(source.text("frame"));
    const int outlineType = static_cast<int>(source.number("outlineType"));
    const float csf = DirectorUtil::contentScale();

    // Text is rasterised at the menu's own scale, kept between 0.75 and 1.75, and scaled back by 1
    // / t, so it keeps its layout size on screen. A font size of 20 in a menu scaled by 1.6875 is
    // drawn at 33.75, rounded to 34.
    float t = std::min(std::max(scale(), kMinTextScale), kMaxTextScale);
    float w = frame.size.width * t;
    float h = frame.size.height * t;
    if (w > kMaxTextBox || h > kMaxTextBox) {
        // A larger box is shrunk in both directions, and t with it: 1225 x 350 at t = 1.75 gives a
        // width of 1024 and t of about 1.46, so the final scale still restores the layout size.
        const float k = 1.0f / std::max(w / kMaxTextBox, h / kMaxTextBox);
        w *= k;
        h *= k;
        t *= k;
    }
    const engine::Color3B colour = colourText.size() >= 3 ? ColorUtil::fromString(colourText) : engine::Color3B::white();
    const engine::TextAlignH hAlign = align == "center"  ? engine::TextAlignH::Center
                                      : align == "right" ? engine::TextAlignH::Right
                                                         : engine::TextAlignH::Left;
    const std::string font = getFontFileForFontName(source.text("fontName"));

    // The configured font scale only shrinks, and never below 10 layout units.
    const float shrink = fontSize > 0.0f
                             ? std::min(std::max(fontSize * GameConfig::getFontScale(), 10.0f) / fontSize, 1.0f)
                             : 1.0f;
    // With a font scale of 0.8, size 20 shrinks to 16. Size 11 would fall to 8.8, so it stops at
    // 10, and size 8 is left as it is because the factor is capped at 1.
    const float size = std::round(fontSize * t * shrink);

    float limit = std::max(csf * 1024.0f, 2048.0f);
    if (std::max(windowSize_.width, windowSize_.height) * csf > limit) limit *= 2.0f;
    limit = std::min(limit, static_cast<float>(engine::Texture::maxTextureSize()));
    // The box is at most 1024 wide and the limit starts at no less than 1024 times the content
    // scale, so this trims just when the device's maximum texture size is the smaller bound.
    if (w * csf > limit) w = std::min(std::max(w, 16.0f), limit / csf);

    // The dash is temporary: the first applied frame sets the text from the item's texts.
    TextLabel* label = TextLabel::create("-", font, size, engine::Size(w, 0), hAlign, engine::TextAlignV::Top, true);
    if (!label) return nullptr;
    // A frame about two lines high allows wrapping: height 60 at size 30 gives 2.0 and several
    // lines, height 50 gives 1.67 and a single line.
    label->shrinkMode = fontSize > 0.0f && frame.size.height / fontSize > 1.987f ? TextLabel::SHRINK_MULTI_LINE
                                                                                 : TextLabel::SHRINK_SINGLE_LINE;
    label->shrinkHeight = frame.size.width > 0.0f ? w / frame.size.width * frame.size.height : h;
    label->reshapeAlways = GameConfig::getShouldOverrideFont();
    label->oneLine = source.number("oneLine") > 0.0f;
    label->setTextureRect(engine::Rect(0, 0, w, 0));
    label->setScale(1.0f / t);
    // Without a vertical alignment the label hangs from its top left corner, which matches the
    // position below, at the frame's upper edge. Otherwise it is anchored at its middle.
    label->setAnchorPoint(alignV.size() < 2 ? engine::Point(0, 1) : engine::Point(0.5f, 0.5f));
    label->setPosition(engine::Point(frame.origin.x, frame.origin.y + frame.size.height));
    label->setUserObject(engine::String::create(name));
    label->setName(name);
    label->setColor(colour);

    if (outlineType > 0) {
        const std::string outlineColour = source.text("outlineColor");
        const float outlineSize = source.number("outlineSize");
        label->outlineType = outlineType;
        label->outlineColor = engine::Color4B(
            outlineColour.size() >= 3 ? ColorUtil::fromString(outlineColour) : engine::Color3B::black(), 255);
        if (outlineType == 1) {
            // For this type the outline shrinks as the font grows: size 5 gives 2 at font size 28
            // and 1 at 56. A font size of 0 gives no outline instead of a division by zero.
            label->outlineSize = fontSize > 0.0f ? outlineSize * (28.0f / fontSize) * 0.4f : 0.0f;
        } else if (outlineType == 2) {
            label->outlineSize = outlineSize * 0.125f;
        } else {
            label->outlineSize = outlineSize;
        }
        // Degrees become radians with the sign reversed: 90 gives about -1.57.
        label->outlineAngle = -(source.number("outlineAngle") / 180.0f) * 3.1415927f;
    }
    if (currentLayer_) currentLayer_->addChild(label);
    addToChildrenByName(label, name);
    // Each applied frame overwrites the scale set above, so the factor that undoes the enlarged
    // rasterising has to live in the item's base scale too.
    objectScale = 1.0f / t;
    return label;
}

engine::Sprite* QuillanMenuScene::createOverrideSprite(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // The two file names tried are built from the part before the last dot, so the name needs an
    // extension.
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string png = stem + ".png";
    const std::string jpg = stem + ".jpg";
    const bool jpegFirst = StringUtil::isJPEGPath(name, true);
    const std::string first = jpegFirst ? jpg : png;
    const std::string second = jpegFirst ? png : jpg;
    // The form named in the layout is tried first, then the other one. The writable folder is
    // searched afterwards, so it supplies a file when neither form could be loaded here.
    for (const std::string& form : {first, second}) {
        if (FileUtil::getHasFile(form)) {
            if (engine::Sprite* sprite = engine::Sprite::create(form)) return sprite;
        }
    }
    const std::string cache = FileUtil::getWritablePath(false);
    for (const std::string& form : {first, second}) {
        long size = 0;
        if (FileUtil::hasFileData((cache + form).c_str(), "rb", &size)) {
            if (engine::Sprite* sprite = engine::Sprite::create(cache + form)) return sprite;
        }
    }
    return nullptr;
}

engine::Sprite* QuillanMenuScene::createOverrideSpriteWithLanguage(const std::string& name) {
    const std::size_t at = name.find("-en");
    if (LanguageManager::ENABLED && !LanguageManager::FORCE_BUNDLE_ONLY && at != std::string::npos) {
        // "title-en.png" becomes "title-fr.png" when the preferred language is "fr". If no such
        // file loads, the name is tried as written.
        const std::string localised =
            name.substr(0, at) + "-" + LanguageManager::sharedManager()->getPreferredLanguage() + name.substr(at + 3);
        if (engine::Sprite* sprite = createOverrideSprite(localised)) return sprite;
    }
    return createOverrideSprite(name);
}

void QuillanMenuScene::convertChildToLabel(const std::string& name, const std::string& fontName, float fontSize,
                                           int alignment, int, const std::string& text) {
    float b = scale();
    // The text is drawn b times larger and scaled back by 1 / b, as in createTextWithDictionary,
    // but without a lower bound on the scale except that zero or less counts as 1.
    if (b <= 0.0f) b = 1.0f;
    if (b > kMaxTextScale) b = kMaxTextScale;
    const engine::TextAlignH hAlign = alignment == 0  ? engine::TextAlignH::Center
                                      : alignment < 0 ? engine::TextAlignH::Left
                                                      : engine::TextAlignH::Right;
    const std::string font = getFontFileForFontName(fontName);
    ItemInfo* item = getItemInfoByName(name);
    // A child that already is a text label is left as it is, so calling this twice changes nothing
    // the second time.
    if (!item || dynamic_cast<engine::TTFLabel*>(item->getObject())) return;

    // Measured on the old object, before it is replaced and its base scale overwritten. An object
    // narrower than 10 units gets a text width of 600.
    float width = item->getObject() ? item->getObject()->contentSize().width * item->baseScale : 0.0f;
    if (width < 10.0f) width = 600.0f;
    const engine::Size box(b * width, 0);
    TextLabel* label = makeLabel(text, font, b * fontSize, box, hAlign, engine::TextAlignV::Center);
    if (!label) return;
    engine::RefPtr<engine::Node> keep(label);
    label->setScale(1.0f / b);
    label->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // A starting position: the replacement below applies the current frame, which moves the label
    // while the timeline controls its position.
    label->setPosition(engine::Point(targetWidth_ / 2.0f, targetHeight_ / 2.0f));
    label->setColor(engine::Color3B::black());
    label->setName(name);
    label->setUserObject(engine::String::create(name));
    item->extraScaleX = 1.0f;
    item->extraScaleY = 1.0f;
    // Must be set before the replacement, which applies the current frame with this scale.
    item->baseScale = 1.0f / b;
    replaceObjectOfItem(item, label, true, name);
}

void QuillanMenuScene::convertChildToBitmapFont(const std::string& name, int alignment, float scaleFactor) {
    ItemInfo* item = getItemInfoByName(name);
    if (!item) return;
    const float csf = DirectorUtil::contentScale();
    item->extraScaleX = 1.0f;
    item->extraScaleY = 1.0f;
    // This value decides the final size, because applying the frame overwrites the scale set on
    // the label further down. A factor of 1 at content scale 2 gives 1.
    item->baseScale = scaleFactor * 0.5f * csf;
    const engine::BitmapFontLabel::Align align = alignment == 0  ? engine::BitmapFontLabel::Align::Center
                                                 : alignment < 0 ? engine::BitmapFontLabel::Align::Left
                                                                 : engine::BitmapFontLabel::Align::Right;
    engine::BitmapFontLabel* label = engine::BitmapFontLabel::create("-", "exo2_fnt.fnt", 200, align);
    if (!label) return;
    engine::RefPtr<engine::Node> keep(label);
    // The anchor follows the alignment, so a longer text grows away from the aligned edge and a
    // centred one grows to both sides.
    label->setAnchorPoint(alignment == 0  ? engine::Point(0.5f, 0.5f)
                          : alignment < 0 ? engine::Point(0.0f, 0.5f)
                                          : engine::Point(1.0f, 0.5f));
    label->setScale(csf * 0.5f);
    label->setName(name);
    label->setUserObject(engine::String::create(name));
    replaceObjectOfItem(item, label, true, name);
}

void QuillanMenuScene::calculateFontFix(ItemInfo* item, engine::Dictionary* dictionary) {
    // Depends on fontFix, which init clears, so an owner has to set the flag after init and before
    // loading the layout.
    if (!fontFix || !item || DictionaryUtil::stringValueForKey("type", dictionary) != "text") return;
    // Compares the resolved file, so a configured override font normally switches the adjustment
    // off.
    if (getFontFileForFontName(DictionaryUtil::stringValueForKey("fontName", dictionary)) != "trebuc.ttf") return;
    const std::string align = DictionaryUtil::stringValueForKey("fontAlign", dictionary);
    // Left-aligned text moves 2 units right, right-aligned text 2 units left, and centred text
    // stays. The offsets are added to each keyframe position, so frame 1 is applied again to make
    // them visible.
    item->offsetX = align == "left" ? 2.0f : align == "right" ? -2.0f : 0.0f;
    item->offsetY = -2.0f;
    item->applyFrame(1);
}

void QuillanMenuScene::calculateFontFixOld(engine::Dictionary* dictionary) {
    calculateFontFix(getItemInfoByName(DictionaryUtil::stringValueForKey("name", dictionary)), dictionary);
}

void QuillanMenuScene::visit(const engine::Mat4& parentModelView) {
    // The parent test leaves the work out when the first layer has been moved to another node,
    // since its transform is derived from this menu's.
    if (isVisible() && isDrawEnabled() && firstLayer_ && firstLayer_->parent() == this) {
        // Has to run before the base class draws, because the cuts are meant for the draw that
        // follows.
        leaveOutCoveredPlates(parentModelView);
    }
    engine::Layer::visit(parentModelView);
}

void QuillanMenuScene::leaveOutCoveredPlates(const engine::Mat4& parentModelView) {
    // One frame's scratch, shared: layouts draw one at a time.
    static engine::CoverCuller culler;
    // Static, so the memory is reused from frame to frame; it must be emptied before each use.
    static std::vector<engine::CoverCuller::Drawn> occluders;
    engine::Mat4 layerModelView;
    bool placed = false;
    for (const engine::RefPtr<engine::Node>& child : firstLayer_->children()) {
        engine::Sprite* sprite = child->asSprite();
        // A location's own culler may have cut it already.
        if (!sprite || !sprite->isVisible() || sprite->hasPiecesForNextDraw() || !sprite->texture() ||
            sprite->texture()->opaqueSlabs().empty()) {
            continue;
        }
        // The layer's transform is the same for all its children, so it is worked out once, and
        // not at all when no sprite qualifies.
        if (!placed) {
            layerModelView = firstLayer_->transform(transform(parentModelView));
            placed = true;
        }
        const engine::Mat4 modelView = sprite->transform(layerModelView);
        int box[4] = {0, 0, 0, 0};
        // A sprite without a window box, or one covering less than PLATE_PIXELS on screen, is
        // drawn whole.
        if (!sprite->quadWindowBox(engine::VertexDrawer::mvpFor(modelView), box) ||
            static_cast<long>(box[2]) * box[3] < PLATE_PIXELS) {
            continue;
        }
        occluders.clear();
        // Gathers the opaque sprites that follow this one, which can cover it; cutBefore then uses
        // them to reduce what this sprite draws.
        engine::CoverCuller::opaqueSpritesAfter(*sprite, layerModelView, occluders);
        culler.cutBefore(*sprite, modelView, occluders);
    }
}
