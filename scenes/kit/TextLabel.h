#pragma once

#include <memory>
#include <string>

#include "engine/base/Color4B.h"
#include "engine/text/TTFLabel.h"
#include "scenes/kit/OutlineRing.h"

/// The engine's TrueType label as the game uses it: every text of a layout is one.
///
/// Three changes: with `deferTexture` set, text setters only mark the texture pending and it is
/// rendered at the next draw or `commitTexture`; `shrinkMode` lowers the font (to 0.8 of the
/// previous size, up to four renderings) until the text fits `shrinkHeight`; and `outlineType`
/// draws a drop shadow (1) or a ring of 24 copies (2 and above) from the label's own texture,
/// in `outlineColor`, below the text (a ring that stands still is drawn from a kept picture, see
/// `OutlineRing`). Shrinking never changes the stored font size.
class TextLabel : public engine::TTFLabel {
public:
    static constexpr int SHRINK_NONE = 0;
    static constexpr int SHRINK_SINGLE_LINE = 1;
    static constexpr int SHRINK_MULTI_LINE = 2;
    static constexpr int OUTLINE_NONE = 0;
    static constexpr int OUTLINE_SHADOW = 1;
    static constexpr int OUTLINE_RING = 2;

    /// A label configured before its first rendering, so a deferred label renders nothing yet.
    static TextLabel* create(const std::string& text, const std::string& font, float size,
                             const engine::Size& dimensions = engine::Size(),
                             engine::TextAlignH hAlign = engine::TextAlignH::Center,
                             engine::TextAlignV vAlign = engine::TextAlignV::Top, bool deferTexture = false);

    /// Renders at once, or only marks the texture pending when `deferTexture` is set.
    void updateTexture() override;
    /// Renders a pending texture; answers whether it rendered.
    bool commitTexture();
    /// Renders now, shrinking the font as `shrinkMode` asks.
    void _updateTexture();

    void draw() override;
    /// A pending text renders at its draw, after the frame has asked what it covers.
    bool drawsItsQuad() const override { return false; }

    /// The font size of the last rendering (the stored size unless it shrank).
    float renderedFontSize() const { return renderedFontSize_; }
    /// How many times the texture was rendered (each rendering may take several attempts).
    int renderCount() const { return renderCount_; }
    /// The outline ring's drawer, made at the first ring drawn; null before.
    const OutlineRing* outlineRing() const { return ring_.get(); }

    int outlineType = OUTLINE_NONE;
    float outlineSize = 0.0f;
    /// Radians: the shadow's direction.
    float outlineAngle = 0.0f;
    engine::Color4B outlineColor{0, 0, 0, 255};
    bool deferTexture = false;
    bool texturePending = false;
    int shrinkMode = SHRINK_NONE;
    /// Points: the height the text must fit.
    float shrinkHeight = 0.0f;
    /// Single line: render into the fitted box even when the font did not shrink.
    bool reshapeAlways = false;
    /// Single line: also shrink while the text wraps at its box's width (a caption on a button),
    /// though two lines would fit the height; its own line breaks stay.
    bool oneLine = false;

private:
    /// Whether the text breaks into more lines at this pixel size than its own line breaks make.
    bool wrapsAt(float pixelSize, float pixelWidth) const;
    void drawOutline();
    void drawQuadMovedBy(float dx, float dy);

    float renderedFontSize_ = 0.0f;
    int renderCount_ = 0;
    std::unique_ptr<OutlineRing> ring_;
};
