#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Color4B.h"
#include "engine/base/Size.h"
#include "engine/core/Scene.h"
#include "scenes/pages/PageId.h"
#include "scenes/pages/PageRegistry.h"
#include "scenes/timeline/QuillanMenuScene.h"

namespace engine {
class ColorLayer;
class Node;
class RenderTexture;
class Sprite;
class Touch;
class TouchSet;
class TTFLabel;
}  // namespace engine

class TextLabel;

/// A new engine scene holding a new page of class T: the registry's factory for T's ids.
template <class T>
engine::Scene* createAbstractScene() {
    return T::scene();
}

/// The `create()` of every page class: a new page of class T, initialised and released at the
/// end of the frame; null when its initialisation fails.
template <class T>
T* createInitialisedPage() {
    T* page = new T;
    if (!page->init()) {
        // Released, not deleted: the failed initialisation may have left it with the scheduler.
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

/// The `scene()` of every page class: a new engine scene holding a new page of class T (the
/// scene stays empty when the page cannot be made).
template <class T>
engine::Scene* sceneWithPage() {
    engine::Scene* scene = engine::Scene::create();
    T* page = T::create();
    if (scene && page) scene->addChild(page);
    return scene;
}

/// The base of every page and popup and of the battle, island and recycling scenes.
///
/// Life cycle: `init` → entered → entrance finished (`started`, per-frame update running) →
/// replacement pending (selectors stopped, presses dropped) → replaced and destroyed by the
/// engine. A replacement is deferred by one scheduler tick, so a page never replaces the running
/// scene from inside its own handler. Pages open one another by `PageId` through the page
/// registry (`PageRegistry`). Popups and the HUD are siblings of the page in its engine scene:
/// its overlays.
///
/// The page base sits below the HUD, the battle, the reload page and the in-app-message manager;
/// what it needs of them arrives through `setPeers`, registered by their owners. A missing peer
/// answers the neutral value listed beside it.
class AbstractScene : public QuillanMenuScene {
public:
    /// What the page base asks of the classes above it.
    struct Peers {
        /// `VyrReloadScenePage::setLastKnownLocation`; missing: nothing is recorded.
        std::function<void(const PageId&)> setLastKnownLocation;
        /// `VyrHud::HUD_CURRENT_PAGE`; missing: empty.
        std::function<PageId()> hudCurrentPage;
        /// `VyrHud::SCENE_TRANSITIONING = value`; missing: nothing.
        std::function<void(bool)> setHudSceneTransitioning;
        /// `InAppMessageManagerBridge::IAMRemainingOnStack`; missing: 0.
        std::function<int()> iamRemainingOnStack;
        /// `InAppMessageManager::canShowCurrentPage`; missing: false.
        std::function<bool()> iamCanShowCurrentPage;
        /// Whether `InAppMessageManager::displayPreferenceCurrentPage` is the bridge's NOW; missing: false.
        std::function<bool()> iamShowNowPreferred;
        /// `InAppMessageManagerBridge::showNext`; missing: nothing.
        std::function<void()> iamShowNext;
        /// `InAppMessageManager::IAM_BLOCKED = false`; missing: nothing.
        std::function<void()> clearIamBlocked;
        /// `VyrReloadScenePage::LAST_KNOWN_PAGE`; missing: empty.
        std::function<PageId()> lastKnownPage;
        /// Whether the advert service has a video to show (`!VyrAdvertisementManager::isNoAdvert`);
        /// missing: false.
        std::function<bool()> advertAvailable;
        /// `VyrAdvertisementManager::poke`; missing: nothing.
        std::function<void()> pokeAdverts;
        /// Reads and clears `VyrWatchVideoPage::DID_FAIL_TO_START`; missing: false.
        std::function<bool()> takeVideoStartFailure;
        /// `VyrLocationManager::createByType`: a new location background scene; missing: none.
        std::function<engine::Node*(int location)> createLocationBackground;
        /// `PlanetEngine::TIMESCALE`, read and written; missing: 1 and nothing.
        std::function<float()> battleTimeScale;
        std::function<void(float)> setBattleTimeScale;
    };

    // Class-wide state
    static bool FADE_TO_BLACK_COMPLETE;
    /// When set, the next `addFadeInFromBlack` is skipped and clears it.
    static bool TEMP_DISABLE_FADE_FROM_BLACK;
    /// Set by the native glue after a surface loss; cleared by every `replaceScene`.
    static bool RENDER_ISSUE_FLAG;
    /// In-app-message pacing: a touch blocks messages until the frame count reaches the check frame.
    static bool IAM_TAP_BLOCKED;
    static int TAP_BLOCK_CHECK_FRAME;
    /// The next poll runs once the frame count passes it; every menu's `init` resets it to 0.
    static int BRAZE_IAM_POLLING_FRAME;
    /// Development builds: the translation page name of the last translated text.
    static std::string PAGE_TRANS_ID;
    /// Set by the social login; consumed by `updateDidLogInToFacebook`.
    static bool DID_LOG_IN_TO_FACEBOOK;
    static bool DID_LOG_IN_TO_FACEBOOK_FIRST_TIME;
    /// The connection warning holds at its "stop" frame for this many advert updates.
    static constexpr int CONNECTION_WARNING_HOLD = 120;
    static constexpr const char* CONNECTION_WARNING_LAYOUT = "VyrConnectionWarningPopup.zip";

    /// Replaces the peers; registers the page-state hooks of the menu scene.
    static void setPeers(Peers peers);
    static const Peers& peers();

    // Registry
    /// A new scene for a registered id, null for any other id (or a class not yet bound).
    static engine::Scene* createAbstractSceneByName(const PageId& id);
    static bool getHasAbstractSceneByName(const PageId& id);
    /// The registered ids in ascending byte order.
    static std::vector<PageId> getAbstractSceneNames();
    /// Written by `popAndGoToSceneByName`, consumed by the next page entrance.
    static const PageId& getPendingGoToId();
    /// The text of the last development alert (empty before the first).
    static const std::string& getLastDevAlert();

    static AbstractScene* create();
    static engine::Scene* scene();

    AbstractScene();
    ~AbstractScene() override;
    bool init() override;

    // Navigation by id
    /// Opens the id's page behind a fade; "" restarts the battle (one scene on the stack) or
    /// opens the settings (more); any other id that builds nothing shows the development alert
    /// (development builds, the page stays) or opens the reload page.
    void gotoSceneByName(const PageId& id);
    /// Pops the director's top scene; the uncovered page opens the id once its entrance finishes.
    void popAndGoToSceneByName(const PageId& id);

    // Per-frame update and entrance
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;

    // Scene replacement. Null is refused (the store is still saved).
    /// The first call wins; later calls before the replacement happens are ignored.
    virtual void replaceScene(engine::Scene* scene);
    /// The latest call wins; the scene is shown when the 0.3 s fade to black completes.
    virtual void replaceSceneWithFadeOut(engine::Scene* scene);
    virtual void onReplaceSceneFadeComplete();
    bool isReplacementPending() const { return replacementPending_; }
    engine::Scene* getPendingScene() const { return pendingScene_.get(); }
    /// The development translation-id label, once shown.
    engine::Node* getTranslationIdOverlay() const { return devIdLabel_.get(); }
    /// Whether the entrance transition has finished (presses are dispatched only after).
    bool isStarted() const { return started_; }

    // Fades
    /// A new colour layer in the fade colour, twice the design stage, centred on it (not added).
    engine::ColorLayer* createBlackFade();
    virtual void addFadeInFromBlack();
    virtual void onFadeInFromBlackComplete();
    virtual void addFadeOutToBlack();
    virtual void onFadeComplete();

    // Overlays among the pages of one scene
    /// The number of children of the page's parent; 0 without a parent.
    virtual int getSceneCount();
    /// The first page sibling (or this page) whose page name is the id; none otherwise.
    AbstractScene* getOverlay(const PageId& id);
    /// The first menu sibling showing "VyrTutorialTemplate.zip"; none otherwise.
    QuillanMenuScene* getTutorial();
    /// Presses the HUD's enabled "back_btn"; false when there is none.
    bool triggerHudBack();
    /// True when the HUD laid over this page shows its back button, which then is the page's one
    /// way back: the page keeps its own back button out of sight.
    bool hudShowsBack();

    // Resize
    /// Scheduled every 1/120 s: a changed window size is recorded, the layout re-positioned and
    /// `onResize` called.
    void checkResize(float dt);
    virtual void onResize() {}
    const engine::Size& getWindowSize() const { return windowSize_; }

    // Keys and game pads
    /// Scheduled every 1/30 s: while the page is alone in its scene, pads 0 to 3 become key events.
    virtual void updateKeys(float dt);
    /// One pad's rising edges become key calls; a player outside 0 to 3 does nothing.
    virtual void updateKeysForPlayer(int player);
    void keyBackClicked() override {}
    virtual void keyForwardClicked() {}
    virtual void keyLeftClicked() {}
    virtual void keyRightClicked() {}
    virtual void keyUpClicked() {}
    virtual void keyDownClicked() {}
    /// True while no popup or HUD shares the page's scene.
    virtual bool getCanUpdateKeys();
    /// Stops key polling, and starts it again every 1/30 s when enabled.
    void setKeysEnabled(bool enabled);
    /// The buttons the last key poll saw pressed.
    const std::set<int>& getPressedButtons() const { return pressedButtons_; }
    /// Tests: forgets every player's stored key states and repeat counts.
    static void resetKeyStatesForTesting();

    // Buttons
    /// Drops presses while a replacement is pending or before the entrance has finished.
    void _onMenuItemPressed(engine::Node* sender) override;
    /// "btn_dev_tools" pushes the developer page; pages dispatch on the sender's name.
    void onMenuItemPressed(engine::Node* sender) override;

    // Translations
    /// The page part of this page's translation ids: the page name while none (or "unknown") is set.
    const std::string& getTranslationName();
    void setTranslationName(const std::string& name) { translationName_ = name; }
    /// "menus." + translation name + "." + the object's name.
    std::string getTranslationIdForText(const std::string& name);

    /// Translates each text object as the layout creates it.
    void onTextFieldAdded(ItemInfo* item) override;
    /// Sets the item's default text to the id's translation; a default beginning with "!" becomes
    /// "!". Nothing for no item, with localisation off, or for the layout test page's ids.
    static void applyTranslation(ItemInfo* item, const std::string& id);
    /// The translation of the object's id; an empty default takes the object's current text.
    std::string gtft(const std::string& name, const std::string& defaultText);
    /// The object's text becomes the id's translation; nothing without the object.
    void setTranslationForText(const std::string& id, const std::string& name);

    // Layouts
    /// The menu scene's text setter, as pages call it.
    void setStringForText(const std::string& text, const std::string& name) override {
        QuillanMenuScene::setStringForText(text, name);
    }
    /// Loads the layout (the newest downloaded copy with `useRemoteLayout`), then lands a pending
    /// deep link that names this page.
    void useZippedMenu(const std::string& name) override;
    /// Deep-link arrival: the link is parsed and an in-app message asked for at once.
    virtual void onDeepLinkLanded();
    /// `VyrContentManager::getPath`; the name itself without the content manager.
    virtual std::string getPath(const std::string& name);
    /// With localisation on, a "-en" image is first tried in the current language.
    engine::Sprite* createOverrideSprite(const std::string& name) override;
    /// Set before loading to resolve the layout through `getPath`.
    bool useRemoteLayout = false;
    /// Set by a page when one of its buttons leaves the page; its press handler then keeps the
    /// pressed button in its pressed look.
    bool leaving = false;

    // Backgrounds
    /// A centred sprite of the image tinted (grey, grey, grey), stretched to the window and added;
    /// none when the image is missing.
    engine::Sprite* addBackgroundByName(const std::string& name, std::uint8_t grey);
    virtual engine::Sprite* addBackground(engine::Node* parent);
    /// Covers the window's aspect at least; a wider than tall stretch keeps some of the height's.
    void applySmartStretchToBackground(engine::Sprite* sprite);
    /// Black bars above and below the menu's design stage; nothing for no menu.
    static void addBlackBars(QuillanMenuScene* menu);
    /// Loads "black_frame.zip" into the page once.
    virtual void addBlackFrame();

    /// Base pages have no background menus: none.
    virtual engine::Node* addBackgroundMenu() { return nullptr; }
    virtual engine::Node* addBackgroundMenuBottom() { return nullptr; }
    virtual void onAfterBackgroundMenuAdded() {}
    virtual void onAfterBackgroundMenuBottomAdded() {}
    /// Schedules `updateCredits` every 1/30 s and runs it once with 1/60.
    virtual void scheduleCreditsUpdate();
    virtual void updateCredits(float) {}

    // Development overlay
    /// With `DebugManager::DEBUG_SHOW_DEV_TOOLS`: loads "LumoraDevOverlay.zip" and shows the address.
    virtual void addDevTools();
    /// The overlay's address texts: `GameConfig::IP_ADDRESS`, or "< dev tools >" in a release.
    void updateIPAddress(float dt);

    // Render-loss recovery
    /// After a surface loss: the update stops and the reload page replaces the scene at once.
    virtual void updateRenderFlag();

    // Music and sounds
    /// False (nothing) when the track is already the last one started.
    static bool playMusic(int track, bool loop);
    static void stopMusic();
    static int getLastMusic();
    static void preloadSound(int sound);
    /// The effect id; 0 without playing when the sound started fewer than minimumFrames frames ago.
    static int playSound(int sound, bool loop = false, float pitch = 1.0f, unsigned minimumFrames = 30);
    static void stopSound(int effectId);
    static void playMenuButtonSound();
    /// A current frame label "sound_<name>[_…]" plays <name> (the whole rest with keepSuffix).
    static void playTimelineSoundEffects(QuillanMenuScene* menu, bool keepSuffix);
    /// Tests: no last track, no sound started.
    static void resetSoundStateForTesting();

    /// Moves the effect's volume a hundredth of the way to the target (at least 0.0001) per call.
    void updateSoundVolume(int effectId, float target, float dt);
    /// Volume control is off: the music and effects volumes change at once; menu music has none.
    static constexpr bool DISABLE_VOL_CONTROL = true;
    static void setTargetBackgroundMusicVolume(float volume);
    static void setTargetEffectsVolume(float volume);
    static void setTargetMenuMusicVolume(float) {}

    // Adverts
    /// True when connected and a video is there (the warning, if shown, is hidden). Otherwise the
    /// advert service is poked and the connection warning plays, saying which of the two failed
    /// (a connected page without a video also retests the connection); answers false.
    bool attemptToShowAdvert();
    /// Every frame on pages that offer a video: connection tests on the 2nd call and every 60th
    /// from the 120th; the warning plays to "stop", holds about two seconds and plays out; a
    /// video that failed to start shows the not-connected warning.
    void updateAdverts();
    /// The connection warning once made, else none.
    QuillanMenuScene* getConnectionWarningPopup() const { return connectionWarning_.get(); }
    int getAdvertUpdateCount() const { return advertUpdateCount_; }

    // Location backgrounds
    /// Once per page: the location's animated background (location 1 for 1 or less) added to
    /// the scene, with its "parallaxSprite2" hidden. Nothing for no page or scene, or without a
    /// background maker.
    static void addLocationBackground(AbstractScene* page, engine::Node* scene, int location);
    /// Steps the background by 1/60 s at a tenth of the battle's time scale.
    void updateLocationBackground();
    engine::Node* getLocationBackground() const { return locationBackground_.get(); }

    // Screen captures
    /// A half-size capture of the running scene, smeared when `blur` is not 0, tinted grey and
    /// centred on the design stage, added to the parent (the page when none); none when no
    /// render texture can be made.
    engine::RenderTexture* addScreenshot(engine::Node* parent, int blur) { return addScreenshotOld(parent, blur); }
    engine::RenderTexture* addScreenshotNew(engine::Node* parent, int blur) { return addScreenshotOld(parent, blur); }
    engine::RenderTexture* addScreenshotOld(engine::Node* parent, int blur);

    // Utilities
    /// Frees what can be rebuilt before a heavy page: unused textures and frames, the file,
    /// particle and render-texture caches, three times over.
    static void onBeforeIntenseScene();
    /// A colour layer of the content scale factor's size centred on the point, scaled to width x
    /// height, added to the parent (not added without one).
    static engine::ColorLayer* addWhiteQuad(engine::Node* parent, const engine::Point& point, float width, float height,
                                            const engine::Color4B& colour);
    /// A new sprite on the same texture with the placement (the kit's copy); none for none.
    static engine::Sprite* duplicateSprite(engine::Sprite* sprite);
    /// A new label with the same text, font, size, width, alignments, placement, colour and
    /// user object; none for none.
    static engine::TTFLabel* duplicateText(engine::TTFLabel* label);
    /// The label's shadow copy, added to the label's parent just below it (not added when the
    /// label has no parent); none for none.
    static TextLabel* createShadowWithText(TextLabel* label);
    /// The translation id for the label's name ("noname" without one); empty for no label.
    std::string getTranslationIdForTextField(engine::Node* label);
    /// "location_%d.jpg" (or "location_thumb_%d.jpg") centred on the design stage and scaled to
    /// its height, added to the page; none when the picture is missing.
    engine::Sprite* addLocationSprite(int location, bool thumbnail);
    /// The collected-item flourish: spins in, holds, drops and fades, then removes the sprite.
    static void applyGotAnimation(engine::Sprite* sprite);
    /// Consumes the login flags: true once after a first login.
    static bool updateDidLogInToFacebook();
    /// The translation name the data file "translationNameByZipName.json" gives a layout; empty
    /// when it is not listed or the file is missing.
    static std::string getTranslationNameByZipName(const std::string& zipName);
    /// Tests: the table of `getTranslationNameByZipName` is read again.
    static void resetTranslationNamesForTesting();

    /// The product id of the last completed purchase, for the shop pages.
    static std::string PURCHASE_COMPLETE;
    static void purchaseComplete(const std::string& productId) { PURCHASE_COMPLETE = productId; }
    static bool getIsLowOnSpace();
    /// printf-style formatting.
    static std::string fs(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// The touch's view location in the node's space; (0, 0) without touch or node.
    static engine::Point convertTouchToPoint(engine::Touch* touch, engine::Node* node);
    /// Depth first, last child first: the node whose text user object is the name; none otherwise.
    static engine::Node* findChildByName(const std::string& name, engine::Node* node);
    void hideMenuBarClickblock() {}
    void showMenuBarClickblock() {}

    // Touches
    void onTouchesBegan(engine::TouchSet* touches) override;
    void onTouchesMoved(engine::TouchSet* touches) override;
    void onTouchesEnded(engine::TouchSet*) override {}
    void onTouchesCancelled(engine::TouchSet*) override {}

    /// Tests: forgets the pending go-to id, the last alert and the class-wide state.
    static void resetClassStateForTesting();

protected:
    void onReplaceSceneTick(float dt);
    void blockInAppMessagesForTouch();

    engine::Size windowSize_;
    void updateTranslationIdOverlay(float dt);

    engine::RefPtr<engine::Scene> pendingScene_;
    bool replacementPending_ = false;
    bool started_ = false;
    engine::RefPtr<engine::Node> fadeInNodes_[2];
    engine::Color4B fadeColour_{0, 0, 0, 255};
    std::set<int> pressedButtons_;
    // Development builds: the page's translation name, shown once the page has settled.
    engine::RefPtr<engine::Node> devIdLabel_;
    float devIdTimer_ = 0.0f;
    bool devIdShown_ = false;
    std::string devIdText_;
    std::string translationName_;
    bool blackFrameAdded_ = false;

private:
    /// The centre of the design stage, in the page's coordinates.
    engine::Point designCentre() const;
    QuillanMenuScene* createConnectionWarning();
    void showConnectionWarning(bool connected);

    engine::RefPtr<engine::Node> locationBackground_;
    engine::RefPtr<QuillanMenuScene> connectionWarning_;
    int warningHoldCount_ = 0;
    int advertUpdateCount_ = 0;
};
