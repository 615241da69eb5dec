/*
 * Lays text out as glyph sprites that are children of a sprite batch on the font's first page
 * texture. Initialisation loads the font, then the texture, and only then runs `layout`, which
 * does nothing until both exist. `layout` decodes the text, breaks it into lines, measures them
 * and places one sprite per known glyph, reusing the children it made before. Text, width and
 * alignment changes run it again, whereas colour and opacity changes go straight to the existing
 * children and are remembered for sprites made later.
 */
#include "engine/text/BitmapFontLabel.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile, float width, Align align,
                                         const Point& imageOffset) {
    return engine::create(new (std::nothrow) BitmapFontLabel, [&](BitmapFontLabel* label) {
        return label->initWithText(text, fntFile, width, align, imageOffset);
    });
}

bool BitmapFontLabel::initWithText(const std::string& text, const std::string& fntFile, float width, Align align,
                                   const Point& imageOffset) {
    font_ = BitmapFont::cached(fntFile);
    if (!font_) return false;
    Texture* page = TextureCache::shared().load(font_->pages()[0]);
    // `text.size()` counts bytes, so for UTF-8 it is at least the number of glyph sprites the text
    // needs.
    if (!page || !initWithTexture(page, text.size())) return false;
    // Tinting starts out matching the way the page's pixels are stored; `layout` copies this flag
    // to each glyph it places.
    opacityModifyRGB_ = page->premultiplied();
    setAnchorPoint(Point(0.5f, 0.5f));
    text_ = text;
    width_ = width;
    align_ = align;
    imageOffset_ = imageOffset;
    // The fields above are assigned directly instead of through the setters, so the layout runs
    // once rather than once per property.
    layout();
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void BitmapFontLabel::setWidth(float width) {
    width_ = width;
    layout();
}

void BitmapFontLabel::setAlignment(Align align) {
    align_ = align;
    layout();
}

void BitmapFontLabel::layout() {
    if (!font_ || !texture()) return;
    // Glyph metrics are in pixels: at a content scale factor of 2, an advance of 20 pixels becomes
    // 10 points.
    const float toPoints = 1.0f / Director::shared().contentScaleFactor();
    const std::vector<char32_t> codepoints = TextRasterizer::decodeUtf8(text_);

    // Line breaks: every '\n', and with a width the last space before the line overflows.
    auto advanceOf = [&](char32_t c, char32_t previous) {
        const BitmapFont::Glyph* g = font_->glyph(c);
        return g ? static_cast<float>(g->xAdvance + (previous ? font_->kerning(previous, c) : 0)) * toPoints : 0.0f;
    };
    std::vector<std::vector<char32_t>> lines(1);
    float lineWidth = 0;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const char32_t c = codepoints[i];
        if (c == U'\n') {
            lines.emplace_back();
            lineWidth = 0;
            continue;
        }
        auto& line = lines.back();
        const float advance = advanceOf(c, line.empty() ? 0 : line.back());
        // The comparison is strict, so a line that fits exactly stays whole. A space may run past
        // the edge without causing a break; the next character then breaks there. A line that is
        // still empty takes its first character however wide it is.
        if (width_ > 0 && lineWidth + advance > width_ && !line.empty() && c != U' ') {
            auto space = std::find(line.rbegin(), line.rend(), U' ');
            std::vector<char32_t> carried;
            if (space != line.rend()) {
                // `space.base()` points just after the space found, so the word part is carried
                // over while the space itself is erased. With advances of 10 and a width of 45,
                // the second b of "aa bb" would reach 50: "aa" stays, and the new line starts with
                // "b". Without a space nothing is carried, and the word splits before `c`.
                carried.assign(space.base(), line.end());
                line.erase(space.base() - 1, line.end());
            }
            // Adding a line may move the vector's storage, so `line` must not be used after this
            // point.
            lines.emplace_back(carried);
            lineWidth = 0;
            for (std::size_t k = 0; k < lines.back().size(); ++k) {
                lineWidth += advanceOf(lines.back()[k], k ? lines.back()[k - 1] : 0);
            }
        }
        lines.back().push_back(c);
        lineWidth += advance;
    }

    std::vector<float> widths;
    float longest = 0;
    for (const auto& line : lines) {
        // Measured afresh because wrapping may have moved characters out of a line. Kerning is
        // counted the same way as when placing, so the alignment shift fits what is drawn.
        float w = 0;
        for (std::size_t k = 0; k < line.size(); ++k) w += advanceOf(line[k], k ? line[k - 1] : 0);
        widths.push_back(w);
        longest = std::max(longest, w);
    }
    const float boxWidth = width_ > 0 ? width_ : longest;
    const float lineHeight = static_cast<float>(font_->lineHeight()) * toPoints;
    const float height = lineHeight * static_cast<float>(lines.size());

    // Glyph sprites are reused in order; extra ones are hidden.
    std::size_t used = 0;
    auto& kids = children();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float shift = align_ == Align::Center ? (boxWidth - widths[l]) * 0.5f
                            : align_ == Align::Right ? boxWidth - widths[l]
                                                     : 0.0f;
        float pen = shift;
        // The y axis points up, so the first line hangs from the full height: two lines of 20 have
        // their tops at 40 and 20. For the same reason `yOffset`, which runs downwards, is
        // subtracted below.
        const float top = height - lineHeight * static_cast<float>(l);
        for (std::size_t k = 0; k < lines[l].size(); ++k) {
            const char32_t c = lines[l][k];
            const BitmapFont::Glyph* g = font_->glyph(c);
            if (!g) continue;
            if (k) pen += static_cast<float>(font_->kerning(lines[l][k - 1], c)) * toPoints;
            Sprite* sprite = nullptr;
            if (used < kids.size()) {
                sprite = dynamic_cast<Sprite*>(kids[used].get());
            }
            if (!sprite) {
                sprite = Sprite::create(texture(), Rect());
                if (!sprite) continue;
                addChild(sprite, 0, static_cast<int>(used));
            }
            // Counted only once a sprite exists, so `used` stays the index of the next child to
            // reuse.
            ++used;
            const Rect rect(g->rect.origin * toPoints, g->rect.size * toPoints);
            sprite->setTextureRect(rect);
            // A reused sprite may have been hidden by an earlier, shorter text.
            sprite->setVisible(true);
            sprite->setColor(color_);
            sprite->setOpacityModifyRGB(opacityModifyRGB_);
            sprite->setOpacity(opacity_);
            // Half the glyph's size is added across and subtracted down, turning its top-left
            // corner into the centre where the sprite is placed.
            sprite->setPosition(pen + static_cast<float>(g->xOffset) * toPoints + rect.size.width * 0.5f + imageOffset_.x,
                                top - static_cast<float>(g->yOffset) * toPoints - rect.size.height * 0.5f + imageOffset_.y);
            pen += static_cast<float>(g->xAdvance) * toPoints;
        }
    }
    // Surplus sprites stay as children, so a longer text later can take them up again without
    // creating new ones.
    for (std::size_t i = used; i < kids.size(); ++i) kids[i]->setVisible(false);
    setContentSize(Size(boxWidth, height));
}

// Hidden children are updated as well. Sprites created later take `color_` from `layout`.
void BitmapFontLabel::setColor(const Color3B& color) {
    color_ = color;
    for (auto& child : children()) {
        if (auto* glyph = dynamic_cast<RGBA*>(child.get())) glyph->setColor(color);
    }
}

void BitmapFontLabel::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    for (auto& child : children()) {
        if (auto* glyph = dynamic_cast<RGBA*>(child.get())) glyph->setOpacity(opacity);
    }
}

void BitmapFontLabel::setOpacityModifyRGB(bool enabled) {
    opacityModifyRGB_ = enabled;
    for (auto& child : children()) {
        if (auto* glyph = dynamic_cast<RGBA*>(child.get())) glyph->setOpacityModifyRGB(enabled);
    }
}

}  // namespace engine
