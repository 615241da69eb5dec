#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "battle/BlurInputCuller.h"
#include "engine/base/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/ScissorNode.h"

namespace engine {
class Node;
class RenderTexture;
class ShaderProgram;
class Sprite;
}  // namespace engine
class PlanetEngine;
class QuillanMenuScene;

/// The scene that carries the battle: five layers back to front (background, battle page, HUD,
/// foreground, overlay). While a popup is open or the game is moved down it fades in a blur and a
/// loss of colour over the layers under the popups, drawn through two small render textures;
/// under a full-screen transition it stops drawing the covered layers; during a prestige it
/// draws nothing.
class VyrEngineScene : public engine::Scene {
public:
    /// Full effect of the blur ramp.
    static constexpr float BLUR_FULL = 60.0f;
    /// Frames a differing covered state must last before the layers hide, and before they show.
    static constexpr int HIDE_DELAY = 15;
    static constexpr int SHOW_DELAY = 1;
    /// A transition covers the battle until this many frames before its "clickblock_end".
    static constexpr int COVER_LEAD = 15;

    static VyrEngineScene* INSTANCE;
    /// True while the current frame draws the battle through the render textures.
    static bool IS_RENDERING_TO_TEXTURE;

    /// A new host scene with a new battle page, initialised, scheduled for release.
    static VyrEngineScene* create();
    /// The same around a given battle page (retained); tests hand in their own.
    static VyrEngineScene* createWithPage(PlanetEngine* page);

    ~VyrEngineScene() override;

    bool init() override;
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void visit(const engine::Mat4& parentModelView) override;
    /// The draw through the render textures.
    virtual void visitRT(const engine::Mat4& parentModelView);
    /// The blur amount drops to 0, so the next ramp starts from nothing.
    void restoreImmediately() { blurAmount_ = 0.0f; }

    /// One frame of the ramp: towards full by halves while covered by a popup, else 4 down.
    static float stepBlur(float amount, bool popped);
    /// One frame of the hide hysteresis; answers the new hidden state and updates the counter.
    static bool stepHidden(bool hidden, bool covered, int& counter);
    /// Whether a transition clip covers the battle on its current frame.
    static bool isCoveredBy(QuillanMenuScene* clip);

    void setSkipBlurCount(int frames) { skipBlurCount_ = frames; }
    int getSkipBlurCount() const { return skipBlurCount_; }
    float getBlurAmount() const { return blurAmount_; }
    bool areLayersHidden() const { return layersHidden_; }
    engine::Node* getBackgroundNode() const { return backgroundNode_.get(); }
    PlanetEngine* getPage() const { return page_.get(); }
    engine::Node* getHudNode() const { return hudNode_.get(); }
    engine::Node* getForegroundNode() const { return foregroundNode_.get(); }
    engine::Node* getOverlayNode() const { return overlayNode_.get(); }
    engine::RenderTexture* getBlurTexture() const { return blurTexture_.get(); }
    engine::RenderTexture* getColourTexture() const { return colourTexture_.get(); }
    /// The blurred layers with the colour treatment applied, small: what the window shows, stretched.
    engine::RenderTexture* getGradedTexture() const { return gradedTexture_.get(); }
    /// Frames drawn through the textures since the scene was made.
    int getBlurredDraws() const { return blurredDraws_; }
    /// Whether the last frame's blurred copy holds the popup's dim, which was then not drawn.
    bool isDimInCopy() const { return dimInCopy_; }
    /// Whether a blur whose taps lie at most a texel apart is graded in the same pass as it is
    /// blurred ("blur_graded.fsh"), straight into the graded texture; otherwise, and for wider
    /// blurs, the blur texture is blurred into the colour texture, which is graded into the
    /// graded texture. On by default; the two agree to a unit of colour.
    static void setOnePassGrading(bool enabled) { ONE_PASS_GRADING = enabled; }
    /// Whether a popup's dim over the whole window goes into the copy when it is made (then not
    /// drawn over the window) or is drawn over the window each frame: a switch for comparing
    /// pictures. On by default.
    static void setDimInCopy(bool enabled) { DIM_IN_COPY = enabled; }
    /// Whether what the copy shows nowhere (under a popup's plate) is left out of its drawing: the
    /// covered layers' sprites there and the blur's program: a switch for comparing pictures. On by
    /// default.
    static void setCullUnderCopy(bool enabled) { CULL_UNDER_COPY = enabled; }
    /// Sprites the last blurred frame left out of the copy's drawing.
    std::size_t getSpritesLeftOutOfCopy() const { return leftOutOfCopy_; }

protected:
    VyrEngineScene() = default;

private:
    static bool ONE_PASS_GRADING;
    static bool DIM_IN_COPY;
    static bool CULL_UNDER_COPY;

    bool makeTextures(float reduction);
    /// Draws the covered layers small and blurs and grades them into the graded texture, with the
    /// dim laid over when there is one. The battle plays on under a popup, so each frame.
    void makeCopy(const std::vector<engine::Node*>& treated, float reduction, float t, engine::Sprite* dim);
    /// Blurs the blur texture into the graded texture with the colour treatment of `t` (the
    /// blur's share of full) applied in the same pass; `taps` is the blur's tap distance in texels.
    void gradeInOnePass(float t, float taps);
    /// The boxes of the graded texture (pixels) the copy's drawn window boxes `shown` read, under
    /// the copy's `copyModelView`, into `gradedPieces_`.
    void piecesInCopy(const std::vector<std::array<int, 4>>& shown, const engine::Mat4& copyModelView);
    /// The HUD's bars are drawn opaque across the window after the location: the location is
    /// drawn only between them. Without such bars it is drawn whole.
    void clipBackgroundToHud(const engine::Mat4& parentModelView);
    /// The window band (x, y, width, height) between the HUD's opaque bars across the window as they
    /// are drawn now; false when no such bar is drawn.
    bool bandBetweenHudBars(const engine::Mat4& parentModelView, int band[4]) const;
    /// Whether the HUD is drawn, within `layers` (the background first), after the background.
    bool hudDrawnOverBackground(const std::vector<engine::Node*>& layers) const;
    /// While the fast-forward intro's opaque field fills the window, the location, the battle and
    /// the HUD drawn before it are left out of the drawing (their draw orders still taken, so the
    /// intro keeps their touches); drawn again as soon as any of the window shows through.
    void leaveOutWhatTheIntroCovers(const engine::Mat4& parentModelView);
    /// Whether `node`'s opaque sprites, drawn under its parent's `parentModelView`, replace every
    /// pixel of the viewport in force.
    static bool coversViewport(engine::Node& node, const engine::Mat4& parentModelView);

    int skipBlurCount_ = 0;
    engine::RefPtr<engine::ScissorNode> backgroundNode_;
    engine::RefPtr<PlanetEngine> page_;
    engine::RefPtr<engine::Node> hudNode_;
    engine::RefPtr<engine::Node> foregroundNode_;
    engine::RefPtr<engine::Node> overlayNode_;
    engine::RefPtr<engine::RenderTexture> blurTexture_;
    engine::RefPtr<engine::RenderTexture> colourTexture_;
    engine::RefPtr<engine::RenderTexture> gradedTexture_;
    engine::RefPtr<engine::ShaderProgram> gradingProgram_;
    /// Holds the graded texture: where sharp opaque bars cover the window, it is not drawn.
    engine::RefPtr<engine::ScissorNode> gradedClip_;
    /// Leaves the stretched copy out under the sharp layers' opaque parts (a popup's plate).
    engine::CoverCuller copyCuller_;
    std::vector<engine::CoverCuller::Drawn> sharpOccluders_;
    /// Whether the intro covered the window at the last visit.
    bool underIntro_ = false;
    float blurAmount_ = 0.0f;
    bool layersHidden_ = false;
    int hideCounter_ = 0;
    int blurredDraws_ = 0;
    bool dimInCopy_ = false;
    BlurInputCuller inputCuller_;
    /// Where the graded texture is shown, for the blur's program; empty for all of it.
    std::vector<std::array<int, 4>> gradedPieces_;
    std::size_t leftOutOfCopy_ = 0;
};
