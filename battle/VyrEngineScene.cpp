/*
 * Stacks the battle's layers and decides each frame how they reach the window. update steps the
 * blur amount and hides the layers behind a transition clip; visit then either draws the scene
 * directly or, while the blur is above zero, hands over to visitRT. That path draws the covered
 * layers small into one texture, blurs and colours them into another, stretches the result over
 * the window and draws the remaining layers sharp on top. Along the way, parts that opaque sprites
 * hide are left out, using the same transforms as the final draw. Visibility flags and the scene's
 * position are changed during a draw and have to be put back before it ends.
 */
#include "battle/VyrEngineScene.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "battle/BlurInputCuller.h"
#include "battle/PlanetEngine.h"
#include "battle/PopupDim.h"
#include "battle/VyrHud.h"
#include "engine/base/Blend.h"
#include "engine/base/Color4F.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/render/CoverCuller.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexDrawer.h"
#include "foundation/DebugManager.h"
#include "foundation/PerformanceConfig.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KShaderUtil.h"
#include "scenes/kit/NodeUtil.h"
#include "scenes/timeline/AnimatedMenuScene.h"
#include "scenes/timeline/QuillanMenuScene.h"

VyrEngineScene* VyrEngineScene::INSTANCE = nullptr;
bool VyrEngineScene::IS_RENDERING_TO_TEXTURE = false;

namespace {
const char* const COLOUR_SHADER = "slomo_c.fsh";
const char* const BLUR_SHADER = "blur_slow.fsh";
const char* const GRADING_SHADER = "blur_graded.fsh";
// The colour shader's wash, as set when its texture is made.
constexpr float COLOUR_WASH = 0.05f;
}  // namespace

// Turned off, each switch falls back to a longer way: blur and colour as two passes, the dim drawn
// over the window at full size, and the covered layers drawn and graded whole.
bool VyrEngineScene::ONE_PASS_GRADING = true;
bool VyrEngineScene::DIM_IN_COPY = true;
bool VyrEngineScene::CULL_UNDER_COPY = true;

VyrEngineScene* VyrEngineScene::create() { return createWithPage(nullptr); }

VyrEngineScene* VyrEngineScene::createWithPage(PlanetEngine* page) {
    auto* scene = new VyrEngineScene;
    // The page has to be in place before init, which makes a new one only when page_ is empty.
    if (page) scene->page_ = page;
    scene->init();
    scene->autorelease();
    return scene;
}

VyrEngineScene::~VyrEngineScene() {
    blurTexture_.reset();
    colourTexture_.reset();
    gradedClip_.reset();
    gradedTexture_.reset();
    gradingProgram_.reset();
    page_.reset();
    if (INSTANCE == this) INSTANCE = nullptr;
}

bool VyrEngineScene::init() {
    engine::Scene::init();
    INSTANCE = this;
    backgroundNode_ = engine::ScissorNode::create();
    if (!page_) page_ = engine::RefPtr<PlanetEngine>::adopt(new PlanetEngine);
    hudNode_ = engine::Node::create();
    foregroundNode_ = engine::Node::create();
    overlayNode_ = engine::Node::create();
    // The scene normally opens fully blurred, and stepBlur then clears it unless something is
    // popped up.
    blurAmount_ = DebugManager::DEBUG_SKIP_INTRO > 1 ? 0.0f : BLUR_FULL;
    // The page is given its nodes before its own init, so that init can already fill them.
    page_->setBackgroundNode(backgroundNode_.get());
    page_->setHudNode(hudNode_.get());
    page_->setForegroundNode(foregroundNode_.get());
    page_->setOverlayNode(overlayNode_.get());
    page_->init();
    // The order of adding is the drawing order from back to front, and visitRT lists its treated
    // layers in the same order.
    addChild(backgroundNode_.get());
    addChild(page_.get());
    addChild(hudNode_.get());
    addChild(foregroundNode_.get());
    addChild(overlayNode_.get());
    return true;
}

void VyrEngineScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    unscheduleUpdate();
    scheduleUpdate();
}

// While popped, the amount closes half its gap to BLUR_FULL each frame, so it starts fast and
// settles. Otherwise it falls by a steady 4 and stops at exactly 0, which visit needs to return to
// the direct path: 10 goes to 6, 2, 0.
float VyrEngineScene::stepBlur(float amount, bool popped) {
    if (popped) return amount + (BLUR_FULL - amount) * 0.5f;
    if (amount <= 0.0f) return amount;
    amount -= 4.0f;
    return amount <= 0.0f ? 0.0f : amount;
}

// Holds back a change of visibility until the wish for it has lasted. The test uses the count from
// before the increment, so a delay of 2 flips on the third frame of disagreement. The counter goes
// back to zero only on a flip.
bool VyrEngineScene::stepHidden(bool hidden, bool covered, int& counter) {
    if (covered == hidden) return hidden;
    const int before = counter++;
    if (before >= (covered ? HIDE_DELAY : SHOW_DELAY)) {
        counter = 0;
        return covered;
    }
    return hidden;
}

// A clip covers the scene until COVER_LEAD frames before its end. With an end of 40 and a lead of
// 5 it covers up to frame 34. A label frame of 1 or less counts as no label, and the clip's last
// frame is used.
bool VyrEngineScene::isCoveredBy(QuillanMenuScene* clip) {
    if (!clip) return false;
    int end = clip->getFrameByLabel("clickblock_end");
    if (end <= 1) end = clip->totalFrames();
    return clip->currentFrame() < end - COVER_LEAD;
}

void VyrEngineScene::update(float) {
    blurAmount_ = stepBlur(blurAmount_, PlanetEngine::POPPED || PlanetEngine::GAME_IS_DOWN);
    if (!PlanetEngine::INSTANCE || !page_) return;
    const bool covered = isCoveredBy(page_->getTransitionClip());
    layersHidden_ = stepHidden(layersHidden_, covered, hideCounter_);
    backgroundNode_->setVisible(!layersHidden_);
    page_->setVisible(!layersHidden_);
    hudNode_->setVisible(!layersHidden_);
    // A blurred draw ends by making its treated layers visible, which would undo the hiding, so
    // the blur has to be zero while the layers are hidden.
    if (layersHidden_) blurAmount_ = 0.0f;
}

void VyrEngineScene::visit(const engine::Mat4& parentModelView) {
    IS_RENDERING_TO_TEXTURE = false;
    dimInCopy_ = false;
    leftOutOfCopy_ = 0;
    if (PlanetEngine::DID_PRESTIGE) return;
    // This is settled before the HUD's update and any drawing, so code that reads the flag during
    // the frame sees this frame's path.
    IS_RENDERING_TO_TEXTURE = blurAmount_ > 0.0f && skipBlurCount_ < 1;
    if (page_) {
        if (auto* hud = dynamic_cast<VyrHud*>(page_->getHud())) hud->updateOptimisations();
    }
    leaveOutWhatTheIntroCovers(parentModelView);
    // Each pending skip draws one frame unblurred, whatever the blur amount, and uses itself up.
    if (skipBlurCount_ >= 1) {
        --skipBlurCount_;
        clipBackgroundToHud(parentModelView);
        engine::Scene::visit(parentModelView);
    } else if (blurAmount_ > 0.0f) {
        // A band left over from a direct frame is in window pixels and would cut the small copy in
        // the wrong place.
        backgroundNode_->clearWindowBox();
        visitRT(parentModelView);
    } else {
        clipBackgroundToHud(parentModelView);
        engine::Scene::visit(parentModelView);
    }
}

// Skips drawing whatever lies wholly behind the intro. The intro must sit directly under hudNode_,
// since the order of its siblings decides what it hides. Foreground and overlay are drawn later
// and are not touched.
void VyrEngineScene::leaveOutWhatTheIntroCovers(const engine::Mat4& parentModelView) {
    engine::Node* intro = page_ ? page_->getFForward() : nullptr;
    const bool covered = intro && intro->parent() == hudNode_.get() && isVisible() && hudNode_->isVisible() &&
                         hudNode_->isDrawEnabled() && coversViewport(*intro, hudNode_->transform(transform(parentModelView)));
    // underIntro_ lets one more pass through after the cover ends; that pass clears the skip
    // flags, and later frames return here.
    if (!covered && !underIntro_) return;
    underIntro_ = covered;
    backgroundNode_->setDrawSkipped(covered);
    page_->setDrawSkipped(covered);
    // What the HUD draws before the intro, in its drawing order.
    hudNode_->sortAllChildren();
    bool before = true;
    for (const engine::RefPtr<engine::Node>& child : hudNode_->children()) {
        if (child.get() == intro) before = false;
        child->setDrawSkipped(covered && before);
    }
}

// True only when a single opaque box contains the whole viewport; two sprites that cover half each
// do not count. Boxes are x, y, width and height. For a viewport of 0, 0, 1080, 1920, a box of -4,
// -4, 1088, 1928 passes, as its far edges lie at 1084 and 1924.
bool VyrEngineScene::coversViewport(engine::Node& node, const engine::Mat4& parentModelView) {
    // Kept between frames so a frame allocates nothing.
    static std::vector<engine::CoverCuller::Drawn> sprites;
    static std::vector<std::array<int, 4>> boxes;
    sprites.clear();
    engine::CoverCuller::opaqueSpritesUnder(node, parentModelView, sprites);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (const engine::CoverCuller::Drawn& drawn : sprites) {
        boxes.clear();
        drawn.first->opaqueWindowBoxes(drawn.second, boxes);
        for (const std::array<int, 4>& box : boxes) {
            if (box[0] <= viewport[0] && box[1] <= viewport[1] && box[0] + box[2] >= viewport[0] + viewport[2] &&
                box[1] + box[3] >= viewport[1] + viewport[3]) {
                return true;
            }
        }
    }
    return false;
}

// The old box is dropped first, so a frame in which the HUD gives no band draws the background
// whole.
void VyrEngineScene::clipBackgroundToHud(const engine::Mat4& parentModelView) {
    backgroundNode_->clearWindowBox();
    int band[4] = {0, 0, 0, 0};
    if (bandBetweenHudBars(parentModelView, band)) backgroundNode_->setWindowBox(band[0], band[1], band[2], band[3]);
}

bool VyrEngineScene::bandBetweenHudBars(const engine::Mat4& parentModelView, int band[4]) const {
    VyrHud* hud = page_ ? page_->getHud() : nullptr;
    return hud && hud->bandBetweenBars(parentModelView, band);
}

// The HUD counts as drawn when it or one of its ancestors is among the layers after the
// background, since the list holds hudNode_ and not the HUD itself. Only then may its bars hide
// the background within the copy.
bool VyrEngineScene::hudDrawnOverBackground(const std::vector<engine::Node*>& layers) const {
    const engine::Node* hud = page_ ? page_->getHud() : nullptr;
    if (!hud || layers.empty() || layers.front() != backgroundNode_.get()) return false;
    for (const engine::Node* node = hud; node; node = node->parent()) {
        if (std::find(layers.begin() + 1, layers.end(), node) != layers.end()) return true;
    }
    return false;
}

// Gives true with all the textures ready, or false with none of them. One invalid texture has all
// three made again. The reduction is read only when they are made: 0.4 of an 800 by 480 window
// gives 320 by 192.
bool VyrEngineScene::makeTextures(float reduction) {
    if (blurTexture_ && !blurTexture_->isValid()) blurTexture_.reset();
    if (colourTexture_ && !colourTexture_->isValid()) colourTexture_.reset();
    if (gradedTexture_ && !gradedTexture_->isValid()) gradedTexture_.reset();
    if (blurTexture_ && colourTexture_ && gradedTexture_) return true;
    engine::Director& director = engine::Director::shared();
    const engine::Director::Projection projection = director.projection();
    // A state reset before new render targets.
    director.setProjection(engine::Director::Projection::TwoD);
    director.setProjection(engine::Director::Projection::ThreeD);
    director.setProjection(engine::Director::Projection::TwoD);
    director.setDepthTest(true);
    director.setDepthTest(false);
    const engine::Size window = director.winSize();
    const float w = std::floor(window.width * reduction);
    const float h = std::floor(window.height * reduction);
    blurTexture_ = engine::RenderTexture::create(w, h, engine::PixelFormat::RGBA8888, PerformanceConfig::STENCIL_FORMAT);
    colourTexture_ =
        engine::RenderTexture::create(w, h, engine::PixelFormat::RGBA8888, PerformanceConfig::STENCIL_FORMAT);
    // Only ever drawn into by one opaque copy: no depth or stencil.
    gradedTexture_ = engine::RenderTexture::create(w, h, engine::PixelFormat::RGBA8888, 0);
    gradedClip_ = engine::ScissorNode::create();
    if (gradedClip_ && gradedTexture_) gradedClip_->addChild(gradedTexture_.get());
    // The projection goes back before the check for failure, so that both ways out leave it as it
    // was found.
    director.setProjection(projection);
    if (!blurTexture_ || !colourTexture_ || !gradedTexture_ || !gradedClip_) {
        blurTexture_.reset();
        colourTexture_.reset();
        gradedTexture_.reset();
        gradedClip_.reset();
        return false;
    }
    for (engine::RenderTexture* texture : {blurTexture_.get(), colourTexture_.get(), gradedTexture_.get()}) {
        texture->sprite()->setScale(1.0f);
        texture->sprite()->setFiltering(engine::Texture::Filter::Linear);
        texture->clear(engine::Color4F(0.5f, 1.0f, 0.5f, 1.0f));
    }
    KShaderUtil::applyColorToSprite(colourTexture_->sprite(), 1.0f, COLOUR_WASH, true, COLOUR_SHADER);
    KShaderUtil::updateSaturation(0.35f, COLOUR_SHADER);
    // The treatment is linear in the texel, so applied small and then stretched it is what it
    // was applied stretched. It is blended over the frame's clear colour there, which is all the
    // window holds under it: the stretched copy then replaces the window's pixels unblended.
    gradedTexture_->sprite()->setBlend(engine::Blend(GL_ONE, GL_ZERO));
    gradedTexture_->sprite()->setOpacityModifyRGB(false);
    KShaderUtil::applyBlurToSprite(blurTexture_->sprite(), 0.0f, true, BLUR_SHADER);
    gradingProgram_ = KShaderUtil::programFor(GRADING_SHADER, true, KShaderUtil::BLUR_TAG);
    // A failed link is no failure of this method: makeCopy checks isLinked and takes the two
    // passes.
    if (gradingProgram_ && !gradingProgram_->isLinked() && gradingProgram_->link()) gradingProgram_->lookUpBuiltins();
    return true;
}

// Blurs and colours in one draw by lending the blur sprite the combined program and the colour
// sprite's grey, which makeCopy has already set for this frame. Both are put back at the end,
// because the two-pass way draws the same sprite with its own program and in white. blurSize is a
// distance in texture coordinates, so the taps, counted in texels, are divided by the pixel size.
void VyrEngineScene::gradeInOnePass(float t, float taps) {
    engine::Sprite* sprite = blurTexture_->sprite();
    const engine::Texture* texture = sprite->texture();
    engine::ShaderProgram* program = gradingProgram_.get();
    program->setUniform(program->uniformLocation("blurSize"), taps / static_cast<float>(texture->pixelWidth()),
                        taps / static_cast<float>(texture->pixelHeight()));
    program->setUniform(program->uniformLocation("substract"), 0.0f, 0.0f, 0.0f, 0.0f);
    program->setUniform(program->uniformLocation("saturation"), 1.0f - 0.55f * t);
    program->setUniform(program->uniformLocation("wash"), COLOUR_WASH);
    // This reference keeps the sprite's own program alive while another is set.
    const engine::RefPtr<engine::ShaderProgram> blurProgram = sprite->program();
    sprite->setProgram(program);
    sprite->setColor(colourTexture_->sprite()->color());
    // The clear has to come before the scissor test is enabled, because the scissor would limit it
    // to a piece.
    gradedTexture_->begin(engine::Director::shared().clearColor());
    // No pieces means no cut is known, so the whole copy is drawn.
    if (gradedPieces_.empty()) {
        blurTexture_->visit(engine::Mat4::identity());
    } else {
        // The blur's program runs only where the window shows the copy.
        glEnable(GL_SCISSOR_TEST);
        for (const std::array<int, 4>& piece : gradedPieces_) {
            glScissor(piece[0], piece[1], piece[2], piece[3]);
            blurTexture_->visit(engine::Mat4::identity());
        }
        glDisable(GL_SCISSOR_TEST);
    }
    gradedTexture_->end();
    sprite->setProgram(blurProgram.get());
    sprite->setColor(engine::Color3B(255, 255, 255));
}

// Fills gradedTexture_ with the finished copy. visitRT must have stretched the sprites to the
// window before, as the shrink is taken from their scale, and the treated layers come out hidden.
// At t = 1 the saturation is 0.45 and the grey 180; at t = 0.5 the grey is 217.
void VyrEngineScene::makeCopy(const std::vector<engine::Node*>& treated, float reduction, float t,
                              engine::Sprite* dim) {
    engine::Director& director = engine::Director::shared();
    KShaderUtil::updateSaturation(1.0f - 0.55f * t, COLOUR_SHADER);
    KShaderUtil::updateBlurForSprite(blurTexture_->sprite(), 0.6f * t);
    const auto grey = static_cast<std::uint8_t>(std::floor(255.0f - 75.0f * t));
    colourTexture_->sprite()->setColor(engine::Color3B(grey, grey, grey));

    // The covered layers, small, into the blur texture.
    engine::Sprite* blurSprite = blurTexture_->sprite();
    blurTexture_->begin(engine::Color4F(0, 0, 0, 0), 0.0f, 0);
    // This undoes the sprite's stretch: a sprite scaled by 5 has the layers drawn at 0.2, which
    // just fills the texture.
    const engine::Mat4 shrink = engine::Mat4::scaling(1.0f / blurSprite->scaleX(), 1.0f / blurSprite->scaleY(), 1.0f);
    for (engine::Node* layer : treated) layer->setVisible(true);
    // The HUD's opaque bars drawn over the location here hide it there in the blur's input too.
    if (hudDrawnOverBackground(treated)) clipBackgroundToHud(shrink);
    for (engine::Node* layer : treated) layer->visit(shrink);
    backgroundNode_->clearWindowBox();
    blurTexture_->end();
    for (engine::Node* layer : treated) layer->setVisible(false);

    // The sprite is sized for the window, so drawing it into another small texture needs it scaled
    // back: 800 * 0.4 = 320 texels.
    blurTexture_->setScale(reduction);
    blurTexture_->setPosition(engine::Point(0, 0));
    blurSprite->setOpacity(255);
    blurSprite->setBlend(engine::Blend::normal());
    blurSprite->setOpacityModifyRGB(false);
    const float taps = DirectorUtil::contentScale() * 0.6f * t;
    // One pass serves while the taps lie within one texel. At a content scale of 2 and t = 1 they
    // reach 1.2 and two passes run; at t = 0.8 they are 0.96 and one is enough, so the way can
    // change during a fade.
    if (ONE_PASS_GRADING && taps <= 1.0f && gradingProgram_ && gradingProgram_->isLinked()) {
        gradeInOnePass(t, taps);
    } else {
        // Blur pass into the colour texture.
        colourTexture_->begin(engine::Color4F(0, 0, 0, 0));
        blurTexture_->visit(engine::Mat4::identity());
        colourTexture_->end();

        // Colour pass, small: the window's stretched copy then draws with the plain program.
        colourTexture_->setScale(reduction);
        gradedTexture_->begin(director.clearColor());
        colourTexture_->visit(engine::Mat4::identity());
        gradedTexture_->end();
    }
    // The dim blends one colour over every pixel: laid over the small copy it is what it was laid
    // over the stretched one, to a unit of colour, for a sixth of the pixels.
    dimInCopy_ = dim != nullptr;
    if (dim) {
        const engine::Size window = director.winSize();
        // Unlike the passes above, this begin is given no clear colour, as the dim has to blend
        // over the finished copy.
        gradedTexture_->begin();
        PopupDim::drawOverTarget(PopupDim::lookOf(*dim), window.width, window.height);
        gradedTexture_->end();
    }
}

// Turns the window boxes where the copy shows into texel boxes for the scissor in gradeInOnePass.
// With a copy 1080 pixels wide over 216 texels, a piece at x = 102, 200 wide, spans 20.4 to 60.4,
// which rounds outwards to 20 and 61 and grows to 17 and 64. If the copy's own box can't be found,
// gradedPieces_ stays empty and all of it is drawn.
void VyrEngineScene::piecesInCopy(const std::vector<std::array<int, 4>>& shown, const engine::Mat4& copyModelView) {
    engine::Sprite* copy = gradedTexture_->sprite();
    int box[4] = {0, 0, 0, 0};
    if (!copy->quadWindowBox(engine::VertexDrawer::mvpFor(copyModelView), box) || box[2] <= 0 || box[3] <= 0) return;
    // A window pixel of the stretched copy reads the texels round its own; two more for rounding.
    constexpr int kMargin = 3;
    const int w = gradedTexture_->pixelWidth(), h = gradedTexture_->pixelHeight();
    const double kx = static_cast<double>(w) / box[2], ky = static_cast<double>(h) / box[3];
    // Each shown box in texels, grown: x0, y0, x1, y1.
    std::vector<std::array<int, 4>> grown;
    for (const std::array<int, 4>& piece : shown) {
        const int x0 = std::max(0, static_cast<int>(std::floor((piece[0] - box[0]) * kx)) - kMargin);
        const int y0 = std::max(0, static_cast<int>(std::floor((piece[1] - box[1]) * ky)) - kMargin);
        const int x1 = std::min(w, static_cast<int>(std::ceil((piece[0] + piece[2] - box[0]) * kx)) + kMargin);
        const int y1 = std::min(h, static_cast<int>(std::ceil((piece[1] + piece[3] - box[1]) * ky)) + kMargin);
        if (x1 > x0 && y1 > y0) grown.push_back({x0, y0, x1, y1});
    }
    // The program blends over the clear colour, so each texel is drawn once: the grown boxes as
    // disjoint bands of rows, each band's spans merged, a band like the one below joined to it.
    std::vector<int> edges;
    for (const std::array<int, 4>& b : grown) {
        edges.push_back(b[1]);
        edges.push_back(b[3]);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::array<int, 2>> spans, below;
    std::size_t belowFirst = 0;
    // Between two neighbouring edges a box either fills the whole band or misses it, so the test
    // below needs no partial case.
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int y0 = edges[i], y1 = edges[i + 1];
        spans.clear();
        for (const std::array<int, 4>& b : grown) {
            if (b[1] <= y0 && y1 <= b[3]) spans.push_back({b[0], b[2]});
        }
        std::sort(spans.begin(), spans.end());
        std::size_t merged = 0;
        for (const std::array<int, 2>& span : spans) {
            // Sorted by left end, the spans merge in one pass, in place; touching ones join too.
            // The spans 17 to 64 and 60 to 90 become 17 to 90.
            if (merged > 0 && span[0] <= spans[merged - 1][1]) {
                spans[merged - 1][1] = std::max(spans[merged - 1][1], span[1]);
            } else {
                spans[merged++] = span;
            }
        }
        spans.resize(merged);
        // A band is joined only if it has the same spans as the last one stored and starts where
        // that one ends. The size test also ensures that back() has an element. Fewer pieces mean
        // fewer draws of the blur sprite.
        if (!spans.empty() && spans == below && belowFirst + spans.size() == gradedPieces_.size() &&
            gradedPieces_.back()[1] + gradedPieces_.back()[3] == y0) {
            for (std::size_t k = belowFirst; k < gradedPieces_.size(); ++k) gradedPieces_[k][3] += y1 - y0;
            continue;
        }
        belowFirst = gradedPieces_.size();
        for (const std::array<int, 2>& span : spans) gradedPieces_.push_back({span[0], y0, span[1] - span[0], y1 - y0});
        below = spans;
    }
}

void VyrEngineScene::visitRT(const engine::Mat4& parentModelView) {
    engine::Director& director = engine::Director::shared();
    const float s = DirectorUtil::contentScale() < 1.5f ? 0.4f : 0.2f;
    // Without its textures the frame is still drawn, only unblurred.
    if (!makeTextures(s)) {
        engine::Scene::visit(parentModelView);
        return;
    }
    // The background is always blurred. An active click block adds the page, and the HUD as well
    // unless the pre-run popup is up. The background stays first, as hudDrawnOverBackground
    // requires.
    std::vector<engine::Node*> treated{backgroundNode_.get()};
    if (page_ && page_->getClickblockCount() >= 1) {
        treated.push_back(page_.get());
        if (!page_->isPreRunPopupShown()) treated.push_back(hudNode_.get());
    }
    const float t = std::clamp(blurAmount_ / BLUR_FULL, 0.0f, 1.0f);

    const engine::Size window = director.winSize();
    for (engine::RenderTexture* texture : {blurTexture_.get(), colourTexture_.get(), gradedTexture_.get()}) {
        texture->setPosition(engine::Point(0, 0));
        texture->setAnchorPoint(engine::Point(0, 0));
        engine::Sprite* sprite = texture->sprite();
        sprite->setAnchorPoint(engine::Point(0, 0));
        sprite->setPosition(engine::Point(0, 0));
        NodeUtil::setWidth(sprite, window.width);
        NodeUtil::setHeight(sprite, window.height);
    }

    // Hidden now, the treated layers stay out of the search for occluders and out of the final
    // scene draw; makeCopy shows them just for its own.
    for (engine::Node* layer : treated) layer->setVisible(false);
    // The treated layers over the window but under the sharp HUD's opaque bars, then the sharp
    // layers on top. A treated HUD is hidden by now and leaves the window whole.
    gradedClip_->clearWindowBox();
    int band[4] = {0, 0, 0, 0};
    const bool banded = bandBetweenHudBars(parentModelView, band);
    if (banded) gradedClip_->setWindowBox(band[0], band[1], band[2], band[3]);
    const engine::Mat4 sceneModelView = transform(parentModelView);
    // A dim drawn first over a copy that fills the window goes into the copy.
    std::vector<engine::Node*> sharp;
    for (const engine::RefPtr<engine::Node>& child : children()) sharp.push_back(child.get());
    // With a band the copy does not fill the window, so a dim inside it would miss the bars; it is
    // then drawn with the sharp layers.
    engine::Sprite* dim = banded || !DIM_IN_COPY ? nullptr : PopupDim::firstOver(sharp, sceneModelView);

    // The sharp layers drawn next hide the copy under their opaque parts.
    sharpOccluders_.clear();
    for (const engine::RefPtr<engine::Node>& child : children()) {
        engine::CoverCuller::opaqueSpritesUnder(*child, sceneModelView, sharpOccluders_);
    }
    const engine::Point position = this->position();
    // The copy follows only half of the scene's vertical offset: at y = 40 it sits at 20. The
    // position is changed just long enough to read the transform.
    setPosition(engine::Point(position.x, position.y * 0.5f));
    const engine::Mat4 copyModelView = transform(parentModelView);
    setPosition(position);
    engine::Sprite* copy = gradedTexture_->sprite();
    copyCuller_.cutBefore(*copy, copy->transform(gradedTexture_->transform(gradedClip_->transform(copyModelView))),
                          sharpOccluders_);
    // What of the covered layers the copy shows nowhere is not drawn into it: a window pixel of the
    // stretched copy reads the texels a texel round it, and the blur reads a texel or two further.
    gradedPieces_.clear();
    if (copy->hasPiecesForNextDraw() && CULL_UNDER_COPY) {
        // The margin is in window pixels, where one texel of the copy spans several: a content
        // scale of 2 with s = 0.2 gives 40, and 1 with 0.4 gives 10.
        const int margin = static_cast<int>(std::ceil(4.0f * DirectorUtil::contentScale() / s));
        inputCuller_.cut(treated, copyModelView, copy->piecesForNextDraw(), margin);
        if (position.x == 0.0f && position.y == 0.0f) {
            piecesInCopy(copy->piecesForNextDraw(),
                         copy->transform(gradedTexture_->transform(gradedClip_->transform(copyModelView))));
        }
    }
    makeCopy(treated, s, t, dim);
    // The count is read before release gives up the marks, and release waits for makeCopy, the
    // draw that the marks are meant for.
    leftOutOfCopy_ = inputCuller_.marked();
    inputCuller_.release();

    setPosition(engine::Point(position.x, position.y * 0.5f));
    // gradedClip_ is not a child of the scene, so it is drawn by hand, and before the scene so
    // that the sharp layers land on top. It uses the matrix the cuts were worked out with; another
    // would put the gaps in the wrong place.
    gradedClip_->visit(copyModelView);
    setPosition(position);
    static const std::vector<std::array<int, 4>> kNone;
    // The dim is already in the copy, and an empty list keeps it from darkening the window a
    // second time. The list is static because its address is handed over.
    if (dim) dim->setPiecesForNextDraw(&kNone);
    engine::Scene::visit(parentModelView);
    for (engine::Node* layer : treated) layer->setVisible(true);
    ++blurredDraws_;
}
