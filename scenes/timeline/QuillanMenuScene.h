#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Point.h"
#include "engine/base/Size.h"
#include "engine/core/Layer.h"
#include "engine/render/Texture.h"
#include "scenes/timeline/ItemInfo.h"
#include "scenes/timeline/KCallable.h"
#include "scenes/timeline/KCommand.h"
#include "scenes/timeline/QuillanLayoutLoader.h"

namespace engine {
class Menu;
class MenuItem;
class Scene;
class Sprite;
class ImageButton;
class TTFLabel;
}  // namespace engine
class JSONObject;
class TextLabel;

/// The timeline menu scene: builds a screen from a zipped layout, plays its timeline and gives
/// code its objects by name. Base of every page, popup, HUD, transition and clip.
///
/// `useZippedMenu` reads the archive (images into the shared texture cache, the layout JSON),
/// makes one display object and one `ItemInfo` per layout object and registers both under the
/// object's name. While playing, every engine frame moves the timeline one frame on and applies
/// it: keyframes, frame labels, frame scripts (`KCommand`) and a loop counter, with
/// `onAnimationComplete` at the end. Button presses arrive at `onMenuItemPressed` with the
/// button (named after its layout object) as sender.
///
/// Lookups by a missing name answer none, or a shared placeholder of the right kind for the
/// NotNull forms; operations by a missing name do nothing. The menu retains what its name tables
/// hold; it does not own its delegate.
class QuillanMenuScene : public engine::Layer, public KCallable {
public:
    /// The face of texts whose layout names no known font.
    static const std::string DEFAULT_FONT_NAME;
    /// The timeline-depth value that marks a depth as not set.
    static constexpr int DEPTH_NOT_SET = ItemInfo::DEPTH_NOT_SET;
    /// Written by `init`; a menu without it was never initialised.
    static constexpr int INIT_MARKER = 34063;
    /// Entries above this size are skipped like empty ones.
    static constexpr unsigned long long MAX_ENTRY_SIZE = QuillanLayoutLoader::MAX_ENTRY_SIZE;

    /// Page-state hooks of the page base class: run by every menu's `init` and when a menu's
    /// entering transition has finished (in-app-message polling and tap-block state).
    static void setPageStateHooks(std::function<void()> onMenuInit, std::function<void()> onMenuEntered);
    /// The node that `createWrapper` makes (the kit's sprite node); a plain node until set.
    static void setWrapperFactory(std::function<engine::Node*()> factory);

    static QuillanMenuScene* create();
    /// An engine scene holding a new menu.
    static engine::Scene* scene();

    QuillanMenuScene();
    ~QuillanMenuScene() override;
    bool init() override;
    /// Back to the state after `init`: tables, timeline, labels and children gone; frame scripts
    /// stay registered.
    void closeMenu();

    // Loading
    virtual void useZippedMenu(const std::string& name);
    virtual void doSearchZip();
    virtual bool shouldUseFile(const std::string& entryName);
    static std::string removeHDSuffix(const std::string& name);
    void useJSON();
    void usePList();
    const std::string& getCurrentZippedMenu() const { return zippedMenuName_; }
    /// An older translation step: "menus.mainMenu." + the item's name.
    void onTextFieldAddedWithLanguage(ItemInfo* item);

    // Timeline
    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(const std::string& label);
    /// The pointer's value is the frame number.
    void gotoAndPlay(void* frame);
    void nextFrame();
    void prevFrame();
    virtual void setCurrentFrame(int frame);
    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    bool isPlaying() const { return playing; }
    std::string currentFrameLabel() const;
    std::string getLabelByFrame(int frame) const;
    /// -1 when no frame has the label.
    int getFrameByLabel(const std::string& label) const;
    const std::map<int, std::string>& getFrameLabels() const { return frameLabels_; }
    /// Refused (development assertion) for a frame outside 1..total: add scripts after loading.
    void addFrameScript(int frame, const KCommand& command, bool runOnce);
    /// Convenience: a script calling an int(int) member of a target.
    template <class T, class C>
    void addFrameScript(int frame, T* target, int (C::*member)(int), int argument, bool runOnce) {
        addFrameScript(frame, KCommand(target, member, argument), runOnce);
    }
    bool hasFrameScript(int frame) const { return frameScripts_.count(frame) != 0; }
    virtual void applyFrame();
    void applyFrameScript();
    virtual void onEnterFrame();
    virtual void onAnimationComplete() {}
    int precache();
    void fixDepth();
    void prepareToSortDepthForLayer(engine::Node* layer);
    void sortDepthForLayer(engine::Node* layer);
    const std::vector<engine::RefPtr<ItemInfo>>& getTimeline() const { return timeline_; }

    // Timeline control by name or node
    virtual void disableTimelineControlForChild(const std::string& name);
    virtual void enableTimelineControlForChild(const std::string& name);
    virtual void disableTimelineControlForChild(engine::Node* node);
    virtual void enableTimelineControlForChild(engine::Node* node);
    virtual void disableTimelineOpacityControlForChild(const std::string& name);
    virtual void enableTimelineOpacityControlForChild(const std::string& name);

    // Showing, hiding and texts
    virtual void hideChildByName(const std::string& name);
    virtual void showChildByName(const std::string& name);
    virtual void toggleChildByName(const std::string& name, bool show);
    virtual void hideChild(engine::Node* node);
    virtual void showChild(engine::Node* node);
    virtual void hideChildrenByName(const std::vector<std::string>& names);
    virtual void showChildrenByName(const std::vector<std::string>& names);
    /// The text first, the object's name second; the timeline stops changing that text.
    virtual void setStringForText(const std::string& text, const std::string& name);
    virtual std::string getStringForText(const std::string& name);
    void commitLabels();

    // Named objects
    void addToChildrenByName(engine::Node* node, const std::string& name);
    void removeFromChildrenByName(const std::string& name);
    engine::Node* getChildByName(const std::string& name) const;
    engine::Sprite* getSpriteByName(const std::string& name) const;
    engine::TTFLabel* getTextByName(const std::string& name) const;
    engine::ImageButton* getButtonByName(const std::string& name) const;
    ItemInfo* getItemInfoByName(const std::string& name) const;
    engine::Node* getChildByNameNotNull(const std::string& name) const;
    engine::Sprite* getSpriteByNameNotNull(const std::string& name) const;
    engine::TTFLabel* getTextByNameNotNull(const std::string& name) const;
    engine::ImageButton* getButtonByNameNotNull(const std::string& name) const;
    const std::map<std::string, engine::RefPtr<engine::Node>>& getChildrenByName() const { return childrenByName_; }
    const std::map<std::string, engine::RefPtr<ItemInfo>>& getItemInfosByName() const { return itemsByName_; }
    static QuillanMenuScene* getParentMenu(engine::Node* node);
    static std::string getParentName(engine::Node* node);
    const std::string& getCurrentPageName() const { return pageName_; }
    void setCurrentPageName(const std::string& name) { pageName_ = name; }
    /// The engine node's removal, as an int(int) member so frame scripts can store it.
    int removeFromParentAndCleanup(int cleanup);

    // Placement
    virtual void universallyPosition();
    virtual void fixPositionForNode(engine::Node* node);
    int getTargetWidth() const { return targetWidth_; }
    int getTargetHeight() const { return targetHeight_; }
    void setTargetHeight(float height) { targetHeight_ = static_cast<int>(height); }
    int getSafeWidth() const { return safeWidth_; }
    int getSafeHeight() const { return safeHeight_; }
    const engine::Size& getStageSize() const { return stageSize_; }
    /// The window size last seen by `universallyPosition` (0 before).
    const engine::Size& getLastWindowSize() const { return windowSize_; }

    // Wrappers and clips
    engine::Node* createWrapper(const std::string& name, bool atDepth);
    engine::Node* createWrapperWithPrefix(const std::string& prefix, const std::string& pivotName);
    virtual void animify(const std::string& pivotName);

    // Layout objects
    virtual engine::Sprite* createSpriteWithDictionary(engine::Dictionary* dictionary, JSONObject* object);
    virtual engine::ImageButton* createButtonWithDictionary(engine::Dictionary* dictionary, JSONObject* object);
    virtual TextLabel* createTextWithDictionary(engine::Dictionary* dictionary, JSONObject* object);
    virtual engine::Sprite* createOverrideSprite(const std::string& name);
    engine::Sprite* createOverrideSpriteWithLanguage(const std::string& name);
    static std::string getFontFileForFontName(const std::string& fontName);
    void convertChildToLabel(const std::string& name, const std::string& fontName, float fontSize, int alignment,
                             int ignored, const std::string& text);
    void convertChildToBitmapFont(const std::string& name, int alignment, float scale);
    void calculateFontFix(ItemInfo* item, engine::Dictionary* dictionary);
    void calculateFontFixOld(engine::Dictionary* dictionary);
    void beforeCreateObjectOfType(const std::string& type);
    engine::Node* createObjectWithJSONObject(JSONObject* object);
    engine::Node* createObjectWithDictionary(engine::Dictionary* dictionary);
    ItemInfo* parseFrames(const std::string& name, const std::string& type, engine::Node* node,
                          engine::Dictionary* dictionary, JSONObject* object);
    void afterCreateObject(ItemInfo* item, const std::string& type, engine::Dictionary* dictionary, JSONObject* object);
    virtual void onTextFieldAdded(ItemInfo* item) {}
    long getPixelArea() const { return pixelArea_; }
    engine::Layer* getFirstLayer() const { return firstLayer_; }
    /// Leaves the first layer's large opaque pictures (a popup's plate, a bar's background) out
    /// under the opaque parts drawn over them in the layer, then draws.
    void visit(const engine::Mat4& parentModelView) override;
    engine::Layer* getCurrentLayer() const { return currentLayer_; }

    // Buttons
    virtual void _onMenuItemPressed(engine::Node* sender);
    virtual void onMenuItemPressed(engine::Node* sender);
    /// The delegate receives this menu's presses; it is not retained, and a destroyed delegate
    /// is forgotten at the next press. None changes nothing.
    void setDelegate(QuillanMenuScene* menu);
    /// The delegate while it is alive; null otherwise.
    QuillanMenuScene* getDelegate() { return liveDelegate(); }
    int getFramesBetweenUserInput() const { return pageFrameCounter - lastUserInputFrame; }

    // Development aids
    void setDevTouchFollower(engine::Node* node, int mode, bool flag);
    void updateDevTouchFollower();
    /// The touch point (menu coordinates) the follower reads, as a moved touch would store it.
    void setDevTouchPointForTesting(const engine::Point& point) { devTouch_ = point; }
    void debugLabels() {}
    void debugChildren() {}
    static void logGlobalCount() {}
    static long liveMenus() { return liveCount_; }

    // Engine hooks
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onTouchesMoved(engine::TouchSet* touches) override;

    bool universalPositioning = true;
    bool loadsImages = true;
    bool autoUpdate = true;
    int loopCount = 0;
    bool playing = false;
    /// JSON layouts; cleared by a subclass after `init` to read the property-list form.
    bool useJSONLayouts = false;
    bool fontFix = false;
    int pageFrameCounter = 0;
    int lastUserInputFrame = 0;
    /// The base scale the next timeline item takes (set by the object builders).
    float objectScale = 1.0f;

protected:
    int currentFrame_ = 1;
    int totalFrames_ = 0;

    /// Adds the node to the reference's parent, drawn directly above the reference.
    static void insertAbove(engine::Node* reference, engine::Node* node);

private:
    struct LayoutSource;

    void buildObject(const LayoutSource& source);
    void readFrameLabels(const std::string& text);
    ItemInfo* findItemForNode(engine::Node* node) const;
    void replaceObjectOfItem(ItemInfo* item, engine::Node* replacement, bool atDepth, const std::string& name);
    engine::Sprite* spriteForImage(const std::string& image) const;
    TextLabel* makeLabel(const std::string& text, const std::string& font, float size, const engine::Size& box,
                         engine::TextAlignH hAlign, engine::TextAlignV vAlign) const;
    static void moveNode(engine::Node* node, engine::Node* newParent);
    static void sortByTimelineDepth(std::vector<engine::Node*>& nodes, bool allPasses);
    QuillanMenuScene* liveDelegate();
    void leaveOutCoveredPlates(const engine::Mat4& parentModelView);
    /// Pictures drawing fewer window pixels than this are drawn whole.
    static constexpr long PLATE_PIXELS = 16384;

    int initMarker_ = 0;
    std::string zippedMenuName_;
    std::string zippedMenuPath_;
    QuillanLayoutLoader layout_;
    long pixelArea_ = 0;
    engine::Layer* firstLayer_ = nullptr;
    engine::Layer* currentLayer_ = nullptr;
    engine::Menu* currentButtonMenu_ = nullptr;

    std::map<int, std::string> frameLabels_;
    std::map<int, KCommand> frameScripts_;
    std::map<int, bool> frameScriptRunOnce_;
    int lastScriptFrame_ = -1;
    std::vector<engine::RefPtr<ItemInfo>> timeline_;
    std::map<std::string, engine::RefPtr<engine::Node>> childrenByName_;
    std::map<std::string, engine::RefPtr<ItemInfo>> itemsByName_;
    std::map<int, std::vector<engine::RefPtr<ItemInfo>>> precacheBlocks_;
    int lastAppliedFrame_ = -1;
    int lastAppliedBlock_ = -1;

    int targetWidth_ = 720;
    int targetHeight_ = 1140;
    int safeWidth_ = 640;
    int safeHeight_ = 960;
    float aspectLimit_ = 0.6666667f;
    engine::Size windowSize_;
    engine::Size stageSize_;
    std::string pageName_;

    QuillanMenuScene* delegate_ = nullptr;
    std::uint64_t delegateSerial_ = 0;
    std::uint64_t serial_ = 0;

    engine::RefPtr<engine::Node> devFollower_;
    int devFollowerMode_ = 0;
    bool devFollowerFlag_ = false;
    engine::Point devTouch_;

    static long liveCount_;
};
