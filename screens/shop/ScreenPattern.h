#pragma once

#include <string>

#include "engine/base/Point.h"
#include "scenes/pages/PageId.h"

namespace engine {
class MenuItem;
class Node;
class Scene;
}  // namespace engine
class AbstractScene;
class KSpriteNode;
class QuillanMenuScene;

/// What every screen and popup shares: how it is made, which scene holds it, how a popup wraps
/// its layout to scale and fade as one, how it animates in and out, and how the back key and the
/// battle's popup list reach it. Screens call these from their own `scene()`, `create()`, init,
/// `animateIn`, `animateOut` and key handlers; nothing here is virtual.
class ScreenPattern {
public:
    /// Allocates a T and runs its init: on success the screen is handed back scheduled for
    /// release at the end of the frame; on failure it is destroyed and null comes back.
    template <class T>
    static T* create() {
        T* screen = new T();
        if (!screen->init()) {
            screen->release();
            return nullptr;
        }
        screen->autorelease();
        return screen;
    }

    /// A new empty scene holding the screen as its only child; an empty scene for no screen.
    static engine::Scene* plainScene(engine::Node* screen);
    /// A HUD page: the location background under the screen, the HUD's page statics set to the
    /// page id, and a new light HUD on top told to re-lay itself (left out when none is made).
    static engine::Scene* hudPageScene(AbstractScene* screen, int location);
    /// The location background under the screen, no HUD.
    static engine::Scene* locationBackgroundScene(AbstractScene* screen, int location);

    /// A wrapped layout: the root (the node that scales about the panel's centre), the fader
    /// inside it holding every layout object, and the root's resting place.
    struct Wrapped {
        engine::Node* root = nullptr;
        KSpriteNode* fader = nullptr;
        engine::Point panelPosition;
    };
    /// Moves every child of the screen, in order and in place, into a new fader inside a new
    /// root node; the root sits at (width x 0.5, height x heightFactor) of the design stage and
    /// the fader at minus that, so nothing moves on screen, and the screen keeps fitting itself
    /// to the window. Scaling the root scales the popup about the panel's centre.
    static Wrapped wrapIntoFader(QuillanMenuScene* screen, float heightFactor);
    /// The popups' pop-in: scale 0.6, then 1.0 over 0.6 s under elastic-out with period 0.5.
    /// Nothing for no node.
    static void popIn(engine::Node* root);
    /// `popIn` of the root; the fader (when given) back at opacity 255.
    static void animateIn(engine::Node* root, KSpriteNode* fader);
    /// The fader from a clean visible state to opacity 0 in 0.1 s; the root to scale 0.5 in
    /// 0.1 s under sine-out.
    static void animateOut(engine::Node* root, KSpriteNode* fader);

    /// The back key of a popup: activates the named menu item of the screen as a tap would.
    /// False (nothing) when the layout has no such item.
    static bool activateButton(QuillanMenuScene* screen, const std::string& name);

    /// Hides the named objects parked off the left edge of the stage (x below -50): layouts keep
    /// spare parts there that are never meant to show. Nothing for no screen.
    static void hideParkedObjects(QuillanMenuScene* screen);

    /// Stretches the named stage-sized object (a popup's dim and click block) to twice the page's
    /// width and height about its place, out of the timeline's hands, so that a window taller or
    /// wider than the stage shows none of its edges. Nothing when the layout lacks it.
    static void coverWindow(QuillanMenuScene* screen, const std::string& name);

    /// The crate type's icon sprite, at the content scale, in a wrapper made for the named layout
    /// object; nothing when the layout lacks it.
    static void addCrateIcon(QuillanMenuScene* screen, const std::string& name, bool atDepth, int crateType);

    /// The placeholder button "ABC" of the plain pages: handled (true) by doing nothing but keep
    /// its pressed look while the page is leaving; any other sender is the caller's.
    static bool handlePlaceholderPress(AbstractScene* page, engine::Node* sender);

    static constexpr float ANIMATE_IN_SCALE = 0.6f;
    static constexpr float ANIMATE_IN_SECONDS = 0.6f;
    static constexpr float ANIMATE_IN_PERIOD = 0.5f;
    static constexpr float ANIMATE_OUT_SECONDS = 0.1f;
    static constexpr float ANIMATE_OUT_SCALE = 0.5f;
};
