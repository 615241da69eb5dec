/*
 * Renders a label's text into a texture, shrinking the font until it fits, and draws it with an
 * optional outline beneath. Text changes arrive at updateTexture, which renders at once or leaves
 * a pending mark that draw or commitTexture settles through _updateTexture. The outline borrows
 * the label's own quad and shader program, so both are put back before the text is drawn on top.
 */
#include "scenes/kit/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Texture.h"
#include "engine/text/TextRasterizer.h"
#include "scenes/kit/DirectorUtil.h"

namespace {

constexpr int kShrinkAttempts = 4;
constexpr float kShrinkStep = 0.8f;
constexpr int kRingCopies = 24;

}  // namespace

TextLabel* TextLabel::create(const std::string& text, const std::string& font, float size,
                             const engine::Size& dimensions, engine::TextAlignH hAlign, engine::TextAlignV vAlign,
                             bool deferTexture) {
    return engine::create(new (std::nothrow) TextLabel, [&](TextLabel* label) {
        // The flag has to be in place before initWithText, or the first text would be rendered at
        // once.
        label->deferTexture = deferTexture;
        return label->initWithText(text, font, size, dimensions, hAlign, vAlign);
    });
}

void TextLabel::updateTexture() {
    if (deferTexture) {
        texturePending = true;
        return;
    }
    _updateTexture();
}

bool TextLabel::commitTexture() {
    if (!texturePending) return false;
    texturePending = false;
    _updateTexture();
    setTransformDirty(true);
    return true;
}

void TextLabel::_updateTexture() {
    ++renderCount_;
    const float s = DirectorUtil::contentScale();
    const float F = fontSize();
    float f = F;
    const engine::Size& dims = dimensions();
    const engine::Size pixelDims(dims.width * s, dims.height * s);
    if (string().empty()) {
        renderedFontSize_ = F;
        setTexture(nullptr);
        setTextureRect(engine::Rect());
        return;
    }

    float limit = shrinkHeight * s;
    if (shrinkMode == SHRINK_MULTI_LINE) limit += 0.987f * F * s;
    if (shrinkMode == SHRINK_SINGLE_LINE) limit += 0.5f * F * s;

    engine::RefPtr<engine::Texture> texture;
    for (int attempt = 0; attempt < kShrinkAttempts; ++attempt) {
        texture = engine::Texture::createFromText(string(), fontName(), f * s, pixelDims, horizontalAlignment(),
                                                  verticalAlignment());
        if (!texture) engine::log(engine::LogPriority::Warn, "oops");
        // A failed rendering counts as height 0, so unless the limit is negative only the wrap
        // test can then ask for a smaller font.
        const int height = texture ? texture->pixelHeight() : 0;
        const bool shrinks = shrinkMode == SHRINK_SINGLE_LINE || shrinkMode == SHRINK_MULTI_LINE;
        const bool wraps = shrinkMode == SHRINK_SINGLE_LINE && oneLine && wrapsAt(f * s, pixelDims.width);
        if (!shrinks || !(limit < static_cast<float>(height) || wraps)) break;
        // The text is not a format: it goes in as an argument.
        engine::log(engine::LogPriority::Debug, shrinkMode == SHRINK_SINGLE_LINE ? "resizeLabel(%d): single: %d, %d, '%s'"
                                                                                 : "resizeLabel(%d): multi: %d, %d, '%s'",
                    attempt, height, static_cast<int>(limit), string().c_str());
        // After the first attempt the slack tightens to a tenth of the font size: the 99.48 above
        // becomes (30 + 2) * 2 = 64.
        if (shrinkMode == SHRINK_MULTI_LINE) limit = (shrinkHeight + 0.1f * F) * s;
        f *= kShrinkStep;
    }

    // The attempts used the label's own box; this last rendering uses a box shrinkHeight high,
    // centred vertically. If it fails, the texture from the attempts stays.
    if (shrinkMode == SHRINK_SINGLE_LINE && (f != F || reshapeAlways)) {
        engine::RefPtr<engine::Texture> fitted = engine::Texture::createFromText(
            string(), fontName(), f * s, engine::Size(dims.width * s, shrinkHeight * s), horizontalAlignment(),
            engine::TextAlignV::Center);
        if (fitted) texture = fitted;
    }
    renderedFontSize_ = f;

    setTexture(texture.get());
    setTextureRect(texture ? engine::Rect(engine::Point(), texture->contentSize()) : engine::Rect());
    if (deferTexture) setTransformDirty(true);
}

bool TextLabel::wrapsAt(float pixelSize, float pixelWidth) const {
    if (pixelWidth <= 0.0f) return false;
    const std::string& text = string();
    // A text with one line break owns two lines, so it counts as wrapped from three on.
    const std::size_t own = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    return engine::TextRasterizer::wrap(text, fontName(), pixelSize, pixelWidth).size() > own;
}

void TextLabel::draw() {
    // A fully transparent label leaves before the commit, so a pending text stays pending.
    if (opacity() == 0) return;
    if (texturePending) commitTexture();
    if (outlineType > OUTLINE_NONE && texture()) drawOutline();
    engine::TTFLabel::draw();
}

void TextLabel::drawQuadMovedBy(float dx, float dy) {
    engine::Quad& q = quad();
    // The corners are moved for one draw and then put back; otherwise the offsets of successive
    // copies would add up.
    const engine::Quad saved = q;
    for (engine::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->x += dx;
        v->y += dy;
    }
    engine::TTFLabel::draw();
    q = saved;
}

void TextLabel::drawOutline() {
    engine::ShaderProgram* standard = engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor);
    // This reference keeps the label's program alive while setProgram puts another in its place.
    engine::RefPtr<engine::ShaderProgram> own(program());
    const bool swapProgram = standard && own.get() != standard;
    if (swapProgram) setProgram(standard);

    const int o = opacity();
    int alpha = outlineColor.a;
    // A ring's alpha falls with the square of the opacity: 128 gives 64, while a shadow takes 128
    // itself.
    if (o != 255) alpha = outlineType == OUTLINE_SHADOW ? o : static_cast<int>((o / 255.0f) * (o / 255.0f) * 255.0f);
    // Text textures are premultiplied: the vertex colour must be too, or a pale outline glows.
    const float premultiply = isOpacityModifyRGB() ? alpha / 255.0f : 1.0f;
    const engine::Color4B colour(static_cast<std::uint8_t>(outlineColor.r * premultiply),
                                 static_cast<std::uint8_t>(outlineColor.g * premultiply),
                                 static_cast<std::uint8_t>(outlineColor.b * premultiply),
                                 static_cast<std::uint8_t>(alpha));
    engine::Quad& q = quad();
    const engine::Quad saved = q;
    for (engine::Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) v->color = colour;

    // A font of 40 with outlineSize 1 gives 1; a shadow then lies 4.4 units away.
    const float k = fontSize() / 40.0f * outlineSize;
    if (outlineType == OUTLINE_SHADOW) {
        drawQuadMovedBy(4.4f * k * std::cos(outlineAngle), 4.4f * k * std::sin(outlineAngle));
    } else {
        std::vector<engine::Point> offsets;
        offsets.reserve(kRingCopies);
        // Each step has length k and turns by 0.25 radians, so 24 steps turn 6 radians, just short
        // of a full circle. With k at 1 the first offsets are (1, -4.4) and about (1.97, -4.15).
        float dx = 0.0f, dy = -4.4f * k, t = 0.0f;
        for (int i = 0; i < kRingCopies; ++i) {
            dx += k * std::cos(t);
            dy += k * std::sin(t);
            offsets.emplace_back(dx, dy);
            t += 0.25f;
        }
        if (!ring_) ring_ = std::make_unique<OutlineRing>();
        ring_->draw(texture(), q, offsets, modelViewMatrix(), blend(), [&] {
            for (const engine::Point& offset : offsets) drawQuadMovedBy(offset.x, offset.y);
        });
    }

    // The text colours come back only after the outline is drawn, since its copies take their
    // colour from this same quad.
    q = saved;
    if (swapProgram) setProgram(own.get());
}
