#include "tests/devtools/AllScreensTextChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/RGBA.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TTFLabel.h"
#include "engine/ui/ImageButton.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/TextLabel.h"

namespace {

// Shown: visible, not faded out and not shrunk to nothing, up to the root.
bool shown(const engine::Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible() || node->scaleX() == 0.0f || node->scaleY() == 0.0f) return false;
        if (const auto* rgba = dynamic_cast<const engine::RGBA*>(node)) {
            if (rgba->opacity() == 0) return false;
        }
    }
    return true;
}

// The opacity it is drawn at, its ancestors' included.
int drawnOpacity(const engine::Node* node) {
    int opacity = 255;
    for (; node; node = node->parent()) {
        if (const auto* rgba = dynamic_cast<const engine::RGBA*>(node)) opacity = opacity * rgba->opacity() / 255;
    }
    return opacity;
}

bool within(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->parent()) {
        if (node == ancestor) return true;
    }
    return false;
}

// A flattened group draws its picture when its texture asks, so it stays clean only once told.
void redrawFlattened(engine::Node* node) {
    for (; node; node = node->parent()) {
        if (auto* flat = dynamic_cast<KFlatNode*>(node)) flat->invalidate();
    }
}

// Relative luminance of an sRGB pixel.
double luminance(const unsigned char* p) {
    double sum = 0.0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = p[c] / 255.0;
        const double linear = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        sum += weights[c] * linear;
    }
    return sum;
}

// A picture's name for the reader: its own, else its nearest named ancestor's.
std::string nameOf(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->parent()) {
        if (!n->name().empty()) return n == node ? n->name() : n->name() + "/(unnamed)";
    }
    return "(unnamed)";
}

// The height of one line of the label's font at the size it rendered at.
float lineHeight(const TextLabel* label) {
    const float size = label->renderedFontSize() > 0.0f ? label->renderedFontSize() : label->fontSize();
    engine::TTFLabel* line = engine::TTFLabel::create("X", label->fontName(), size);
    return line ? line->contentSize().height : 0.0f;
}

}  // namespace

// A layout's text renders unbounded below its frame's width, so its texture is its whole text; a
// text bound in height is laid out again without the bound.
double AllScreensTextChecks::linesNeeded(const TextLabel* label) {
    const engine::Size frame = label->dimensions();
    const float line = lineHeight(label);
    if (frame.width <= 0.0f || line <= 0.0f) return 0.0;
    if (frame.height <= 0.0f) return std::round(label->contentSize().height / line);
    const float size = label->renderedFontSize() > 0.0f ? label->renderedFontSize() : label->fontSize();
    engine::TTFLabel* whole = engine::TTFLabel::create(label->string(), label->fontName(), size, engine::Size(frame.width, 0.0f),
                                                       label->horizontalAlignment());
    return whole ? std::round(whole->contentSize().height / line) : 0.0;
}

double AllScreensTextChecks::linesHeld(const TextLabel* label) {
    const float line = lineHeight(label);
    const float frame = label->dimensions().height > 0.0f ? label->dimensions().height : label->shrinkHeight;
    if (line <= 0.0f || frame <= 0.0f) return 1e9;
    return std::max(1.0, std::floor(frame / line + 0.25));
}

long AllScreensTextChecks::Box::area() const {
    return right < left || bottom < top ? 0 : static_cast<long>(right - left + 1) * (bottom - top + 1);
}

long AllScreensTextChecks::Box::meet(const Box& other) const {
    return Box{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)}.area();
}

AllScreensTextChecks::AllScreensTextChecks(int width, int height, Draw draw, Fault fault)
    : width_(width), height_(height), draw_(std::move(draw)), fault_(std::move(fault)),
      mark_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

AllScreensTextChecks::Box AllScreensTextChecks::boxOf(const engine::Node* node) const {
    const float scale = engine::Director::shared().contentScaleFactor();
    const engine::Size size = node->contentSize();
    Box box{width_, height_, -1, -1};
    for (const engine::Point& corner : {engine::Point(0, 0), engine::Point(size.width, 0), engine::Point(0, size.height),
                                        engine::Point(size.width, size.height)}) {
        const engine::Point world = node->nodeToWorld(corner);
        const int x = static_cast<int>(world.x * scale), y = height_ - 1 - static_cast<int>(world.y * scale);
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    // Only what the window shows of it.
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, width_ - 1);
    box.bottom = std::min(box.bottom, height_ - 1);
    return box;
}

// Where the node was drawn in the frame: a flattened group's members are drawn where the group is.
long long AllScreensTextChecks::orderOf(const engine::Node* node) {
    long long group = node->drawOrder();
    for (const engine::Node* n = node->parent(); n; n = n->parent()) {
        if (dynamic_cast<const KFlatNode*>(n)) group = n->drawOrder();
    }
    return group * (1LL << 32) + node->drawOrder();
}

// The pictures under `node` that draw something of their own: sprites, colour layers and bitmap
// texts, not the texts looked at, nor anything covering most of the window (a backdrop or a dim).
void AllScreensTextChecks::collect(engine::Node* node, std::vector<Picture>& pictures) const {
    if (!node || !node->isVisible()) return;
    const bool bitmapText = dynamic_cast<engine::BitmapFontLabel*>(node) != nullptr;
    const bool picture = bitmapText || dynamic_cast<engine::ColorLayer*>(node) || dynamic_cast<engine::ImageButton*>(node) ||
                         (dynamic_cast<engine::Sprite*>(node) && !dynamic_cast<engine::TTFLabel*>(node));
    if (picture && shown(node) && node->contentSize().width > 0.0f && node->contentSize().height > 0.0f) {
        const Box box = boxOf(node);
        if (box.area() > 0 && box.area() * 5 < static_cast<long>(width_) * height_ * 4) {
            pictures.push_back({node, box, orderOf(node)});
        }
    }
    if (bitmapText) return;
    for (const auto& child : node->children()) collect(child.get(), pictures);
}

std::vector<int> AllScreensTextChecks::changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) const {
    std::vector<int> pixels;
    if (a.size() != b.size()) return pixels;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        if (d > 24) pixels.push_back(static_cast<int>(i / 4));
    }
    return pixels;
}

std::vector<unsigned char> AllScreensTextChecks::drawnWithout(const std::vector<engine::Node*>& hidden) const {
    for (engine::Node* node : hidden) {
        node->setVisible(false);
        redrawFlattened(node);
    }
    std::vector<unsigned char> shot = draw_();
    for (engine::Node* node : hidden) {
        node->setVisible(true);
        redrawFlattened(node);
    }
    return shot;
}

std::vector<unsigned char> AllScreensTextChecks::drawnBlack(const std::vector<engine::Node*>& nodes, engine::Node* hidden) const {
    hidden->setVisible(false);
    redrawFlattened(hidden);
    std::vector<std::pair<engine::RGBA*, engine::Color3B>> tinted;
    for (engine::Node* node : nodes) {
        if (auto* rgba = dynamic_cast<engine::RGBA*>(node)) {
            tinted.emplace_back(rgba, rgba->color());
            rgba->setColor(engine::Color3B(0, 0, 0));
            redrawFlattened(node);
        }
    }
    std::vector<unsigned char> shot = draw_();
    for (const auto& entry : tinted) entry.first->setColor(entry.second);
    for (engine::Node* node : nodes) redrawFlattened(node);
    hidden->setVisible(true);
    redrawFlattened(hidden);
    return shot;
}

void AllScreensTextChecks::look(engine::Node* root, const std::vector<std::pair<TextLabel*, std::string>>& texts,
                                const std::vector<unsigned char>& whole) {
    std::vector<Picture> pictures;
    collect(root, pictures);
    // Orders of the last frame drawn, taken before the looks draw again.
    std::vector<long long> orders;
    for (const auto& text : texts) orders.push_back(orderOf(text.first));
    for (std::size_t i = 0; i < texts.size(); ++i) lookAt(texts[i].first, texts[i].second, orders[i], pictures, whole);
    // The frame as it was, for whatever looks next.
    draw_();
}

void AllScreensTextChecks::lookAt(TextLabel* label, const std::string& name, long long order, const std::vector<Picture>& pictures,
                                  const std::vector<unsigned char>& whole) {
    const std::vector<unsigned char> bare = drawnWithout({label});
    const std::vector<int> ink = changed(whole, bare);
    if (ink.size() < 12) return;
    Box inkBox{width_, height_, -1, -1};
    for (int i : ink) {
        inkBox.left = std::min(inkBox.left, i % width_);
        inkBox.right = std::max(inkBox.right, i % width_);
        inkBox.top = std::min(inkBox.top, i / width_);
        inkBox.bottom = std::max(inkBox.bottom, i / width_);
    }
    const std::string shownText = label->string();

    // Cut: a text of several lines needs more of them, laid out at the width it wraps to, than
    // its frame holds, so the last ones run past it (its frame's picture ends there).
    const bool lines = label->shrinkMode == TextLabel::SHRINK_MULTI_LINE || label->dimensions().height > 0.0f;
    const double needed = lines ? linesNeeded(label) : 0.0, room = lines ? linesHeld(label) : 0.0;
    if (needed > room + 0.5) {
        std::ostringstream note;
        note << needed << " lines in room for " << room << ": " << shownText;
        fault_("cut", name, note.str());
    }

    // Readable: enough of its pixels stand apart from what they cover.
    std::size_t distinct = 0;
    for (int i : ink) {
        const double a = luminance(&whole[static_cast<std::size_t>(i) * 4]);
        const double b = luminance(&bare[static_cast<std::size_t>(i) * 4]);
        if ((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= kMinContrast) ++distinct;
    }
    if (static_cast<double>(distinct) < kReadableShare * static_cast<double>(ink.size())) {
        std::ostringstream note;
        note << (100 * distinct / ink.size()) << "% apart: " << shownText;
        fault_("low-contrast", name, note.str());
    }

    std::vector<const Picture*> behind, over;
    for (const Picture& picture : pictures) {
        if (within(label, picture.node) || within(picture.node, label) || picture.box.meet(inkBox) == 0) continue;
        (picture.order < order ? behind : over).push_back(&picture);
    }
    for (int i : ink) mark_[static_cast<std::size_t>(i)] = 1;

    // Covered: the pixels it would draw with the pictures over it gone, against those it draws.
    if (!over.empty()) {
        std::vector<engine::Node*> hidden;
        for (const Picture* picture : over) hidden.push_back(picture->node);
        const std::vector<unsigned char> uncovered = drawnWithout(hidden);
        hidden.push_back(label);
        const std::vector<int> full = changed(uncovered, drawnWithout(hidden));
        Box lost{width_, height_, -1, -1};
        std::size_t lostCount = 0;
        for (int i : full) {
            if (mark_[static_cast<std::size_t>(i)]) continue;
            ++lostCount;
            lost.left = std::min(lost.left, i % width_);
            lost.right = std::max(lost.right, i % width_);
            lost.top = std::min(lost.top, i / width_);
            lost.bottom = std::max(lost.bottom, i / width_);
        }
        if (lostCount > 20 && lostCount * 20 > full.size()) {
            const Picture* culprit = over.front();
            for (const Picture* picture : over) {
                if (picture->box.meet(lost) > culprit->box.meet(lost)) culprit = picture;
            }
            std::ostringstream note;
            note << (100 * lostCount / full.size()) << "% under " << nameOf(culprit->node) << ": " << shownText;
            fault_("covered", name, note.str());
        }
    }

    // On its picture: the pictures that hold most of it, larger than it, and where they show.
    std::vector<engine::Node*> backing;
    const Picture* largest = nullptr;
    for (const Picture* picture : behind) {
        // Its own: a picture of the same group as the text, drawn solid, that holds much of it; not
        // the scenery of the page nor a glow.
        const engine::Node* group = picture->node->parent();
        if (!group || !group->parent() || !within(label, group) || drawnOpacity(picture->node) < 200) continue;
        if (picture->box.area() * 5 < inkBox.area() * 4 || picture->box.meet(inkBox) * 5 < inkBox.area() * 2) continue;
        backing.push_back(picture->node);
        if (!largest || picture->box.area() > largest->box.area()) largest = picture;
    }
    if (!backing.empty()) {
        // On its pictures where taking them away changes the frame, or, where what lies under them
        // looks much like them (a white bubble over a pale ring, a panel under a tutorial's dim),
        // where drawing them black darkens the frame by half or more: there they are drawn solid,
        // not only a faint rim, glow or shadow.
        const std::vector<unsigned char> black = drawnBlack(backing, label);
        backing.push_back(label);
        const std::vector<unsigned char> without = drawnWithout(backing);
        const auto sum = [](const std::vector<unsigned char>& shot, int i) {
            const unsigned char* p = &shot[static_cast<std::size_t>(i) * 4];
            return p[0] + p[1] + p[2];
        };
        std::size_t off = 0;
        for (int i : ink) {
            const unsigned char* a = &bare[static_cast<std::size_t>(i) * 4];
            const unsigned char* b = &without[static_cast<std::size_t>(i) * 4];
            const bool removed = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
            const bool solid = sum(without, i) >= kMeasurableUnder && sum(black, i) * 2 <= sum(without, i);
            if (!removed && !solid) ++off;
        }
        if (off > 15 && off * 25 > ink.size() && off * 10 < ink.size() * 7) {
            std::ostringstream note;
            note << (100 * off / ink.size()) << "% off " << nameOf(largest->node) << ": " << shownText;
            fault_("off-picture", name, note.str());
        }
        // Across a line of its picture: a border running straight through it or along its letters.
        const int line = lineThrough(bare, inkBox);
        if (line >= 0) {
            std::ostringstream note;
            note << "line at " << line << " in " << nameOf(largest->node) << ": " << shownText;
            fault_("on-line", name, note.str());
        }
    }
    for (int i : ink) mark_[static_cast<std::size_t>(i)] = 0;
}

// A straight line of what lies under the box (a stroke unlike what lies either side of it, as a
// border draws, not the step where a plate's sheen ends), running across nearly all of it, through
// its letters or touching them (across its rows) or between its sides (down its columns): the row
// or column where it runs, or -1.
int AllScreensTextChecks::lineThrough(const std::vector<unsigned char>& shot, const Box& box) const {
    const auto level = [&](int x, int y) {
        const unsigned char* p = &shot[(static_cast<std::size_t>(y) * width_ + x) * 4];
        return p[0] + p[1] + p[2];
    };
    // The pixel stands out from both pixels kLineHalf away, the same way.
    const auto stroke = [&](int here, int before, int after) {
        const int a = here - before, b = here - after;
        return (a > kLineStep && b > kLineStep) || (a < -kLineStep && b < -kLineStep);
    };
    const int w = box.right - box.left + 1, h = box.bottom - box.top + 1;
    if (w < 8 || h < 8) return -1;
    const int top = std::max(kLineHalf, box.top - kLineReach), bottom = std::min(height_ - 1 - kLineHalf, box.bottom + kLineReach);
    for (int y = top; y <= bottom; ++y) {
        int across = 0;
        for (int x = box.left; x <= box.right; ++x) across += stroke(level(x, y), level(x, y - kLineHalf), level(x, y + kLineHalf)) ? 1 : 0;
        if (across * 10 >= w * 9) return y;
    }
    for (int x = std::max(kLineHalf, box.left + w / 10); x <= std::min(width_ - 1 - kLineHalf, box.right - w / 10); ++x) {
        int across = 0;
        for (int y = box.top; y <= box.bottom; ++y) across += stroke(level(x, y), level(x - kLineHalf, y), level(x + kLineHalf, y)) ? 1 : 0;
        if (across * 10 >= h * 9) return x;
    }
    return -1;
}
