/*
 * Plays the timeline of one layout object: text pieces become keyframes plus one index entry per
 * frame, and applyFrame writes a frame's values to the bound node. Each piece starts from the
 * values the previous one left in parse_, so pieces must arrive in frame order. The node has to be
 * bound before pieces are added, because the test that turns off pixel snapping for moving labels
 * runs while they are parsed.
 */
#include "scenes/timeline/ItemInfo.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Node.h"
#include "engine/core/RGBA.h"
#include "engine/ui/ImageButton.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/TextLabel.h"

namespace {

constexpr int kTextLookBack = 256;
constexpr int kFieldCount = 10;

// Layout numbers become bytes and ints the way the exporter meant ("kept in 8 bits"), without
// the undefined conversions of out-of-range floats.
std::uint8_t toByte(double value) {
    if (!std::isfinite(value) || value <= 0.0) return 0;
    if (value >= 4294967295.0) return 255;
    // Keeps the low 8 bits: 300 gives 44 and 256 gives 0. The checks above catch what the 32-bit
    // cast could not hold.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

int toInt(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    // Written as a subtraction because the literal 2147483648 does not fit in an int.
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

ItemInfo* ItemInfo::create() { return engine::create(new (std::nothrow) ItemInfo); }

ItemInfo::~ItemInfo() {
    if (object_) object_->release();
}

void ItemInfo::setObject(engine::Node* node) {
    // Retained before the old node is released, so that binding the same node again cannot drop
    // its last reference.
    if (node) node->retain();
    if (object_) object_->release();
    object_ = node;
    isLabel_ = dynamic_cast<engine::TTFLabel*>(node) != nullptr;
    isButton_ = dynamic_cast<engine::ImageButton*>(node) != nullptr;
    pixelSnap = isLabel_ && DirectorUtil::contentScale() < 1.9f;
}

void ItemInfo::reserve(std::size_t count) {
    keyframes_.reserve(count);
    frameIndex_.reserve(count);
}

void ItemInfo::addKeyframeFromParseState() {
    auto frame = engine::RefPtr<FrameInfo>::adopt(new FrameInfo);
    frame->x = parse_.x;
    frame->y = parse_.y;
    frame->scaleX = parse_.scaleX;
    frame->scaleY = parse_.scaleY;
    frame->rotation = parse_.rotation;
    frame->opacity = parse_.opacity;
    frame->red = parse_.red;
    frame->green = parse_.green;
    frame->blue = parse_.blue;
    frame->depth = parse_.depth;
    keyframes_.push_back(frame);
    frameIndex_.push_back(static_cast<int>(keyframes_.size()) - 1);
}

void ItemInfo::addFrameWithString(const std::string& piece) {
    // "10,20,1,1,0,255", "n", "12" gives two keyframes and the index 0, 0, 1; the third frame
    // changes x alone. An "n" that comes first has nothing to repeat and stores the starting
    // values, which have opacity 0.
    if (piece == "n") {
        if (!keyframes_.empty()) {
            frameIndex_.push_back(static_cast<int>(keyframes_.size()) - 1);
            return;
        }
        addKeyframeFromParseState();
        return;
    }
    int field = 0;
    std::size_t start = 0;
    while (start <= piece.size() && field < kFieldCount) {
        std::size_t comma = piece.find(',', start);
        if (comma == std::string::npos) comma = piece.size();
        const std::string text = piece.substr(start, comma - start);
        start = comma + 1;
        // The field number does not advance here, so "5,,7" sets x to 5 and y to 7.
        if (text.empty()) continue;  // two commas in a row count as one
        // An "n" keeps the old value but still uses up its field: "n,7" changes y alone.
        if (text != "n") {
            const double value = std::strtod(text.c_str(), nullptr);
            switch (field) {
                case 0: parse_.x = static_cast<float>(value); break;
                case 1: parse_.y = static_cast<float>(value); break;
                case 2: parse_.scaleX = static_cast<float>(value); break;
                case 3: parse_.scaleY = static_cast<float>(value); break;
                case 4: parse_.rotation = static_cast<float>(value); break;
                case 5: parse_.opacity = static_cast<float>(value); break;
                case 6: parse_.red = toByte(value); break;
                case 7: parse_.green = toByte(value); break;
                case 8: parse_.blue = toByte(value); break;
                default: parse_.depth = toInt(value); break;
            }
        }
        ++field;
    }
    addKeyframeFromParseState();
    if (isLabel_ && pixelSnap) {
        const FrameInfo* first = keyframes_.front().get();
        if (first->x != parse_.x || first->y != parse_.y || first->scaleX != parse_.scaleX ||
            first->scaleY != parse_.scaleY) {
            pixelSnap = false;  // moving or scaling labels are not snapped
        }
    }
}

void ItemInfo::optimiseStrings() {
    if (textsByFrame.size() < 2) return;
    std::map<int, std::string> kept;
    const std::string* previous = nullptr;
    for (const auto& entry : textsByFrame) {
        const bool repeat = previous ? entry.second == *previous : entry.second == "!";
        if (!repeat) kept.insert(entry);
        // Points into textsByFrame, which stays untouched until the swap. A dropped entry still
        // counts as the previous one: 1:"A", 5:"A", 9:"B" keeps 1 and 9.
        previous = &entry.second;
    }
    textsByFrame.swap(kept);
}

FrameInfo* ItemInfo::getFrameInfoByFrameId(int frame) const {
    if (frameIndex_.empty()) return nullptr;
    // Frame 0 becomes -1 and, as unsigned, a huge position, so it falls into the clamp below like
    // a frame past the end.
    std::size_t position = static_cast<std::size_t>(static_cast<unsigned>(frame - 1));
    if (position >= frameIndex_.size()) position = frameIndex_.size() - 1;
    return keyframes_[static_cast<std::size_t>(frameIndex_[position])].get();
}

void ItemInfo::applyFrame(int frame) {
    if (!timelineControl) return;
    if (isLabel_ && textControl && object_ && !textsByFrame.empty()) {
        // Stepping back from the first later entry gives the latest text at or before this frame.
        auto found = textsByFrame.upper_bound(frame);
        if (found != textsByFrame.begin()) {
            --found;
            // At frame 300 a text listed before frame 44 is ignored and the label keeps what it
            // shows.
            const int lowest = frame - kTextLookBack > 0 ? frame - kTextLookBack : 0;
            if (found->first >= lowest && found->second != currentText) {
                currentText = found->second;
                static_cast<engine::TTFLabel*>(object_)->setString(currentText);
                textChanged = true;
            }
        }
    }
    // The lookup would answer the last keyframe for frames below 1, so they are kept out here.
    FrameInfo* key = frame >= 1 ? getFrameInfoByFrameId(frame) : nullptr;
    if (key && object_) {
        if (isLabel_ && key->opacity > 0) {
            if (auto* label = dynamic_cast<TextLabel*>(object_)) label->commitTexture();
        }
        if (positionControl) object_->setPosition(engine::Point(key->x + offsetX, key->y + offsetY));
        if (scaleControl) {
            object_->setScaleX(baseScale * extraScaleX * key->scaleX);
            object_->setScaleY(baseScale * extraScaleY * key->scaleY);
        }
        if (rotationControl) object_->setRotation(key->rotation);
        // Depth sorting works on the children of the layer, where the button's menu sits rather
        // than the button. Buttons sharing a menu overwrite each other's value, and the last one
        // applied counts.
        if (isButton_ && object_->parent()) object_->parent()->setTimelineDepth(key->depth);
        if (opacityControl) {
            if (auto* rgba = dynamic_cast<engine::RGBA*>(object_)) {
                // Only changes reach the node: each one rebuilds its vertex colours.
                const std::uint8_t opacity = toByte(key->opacity);
                if (rgba->opacity() != opacity) rgba->setOpacity(opacity);
                const engine::Color3B tint(key->red, key->green, key->blue);
                if (colourControl && !isLabel_ && rgba->color() != tint) rgba->setColor(tint);
                // Tested on the unconverted value: opacity 0.5 leaves the node visible although
                // its byte is 0.
                const bool visible = key->opacity > 0;
                if (object_->isVisible() != visible) object_->setVisible(visible);
            }
        }
        object_->setTimelineDepth(key->depth);
        // Has to follow setPosition, since it rounds the position just written.
        if (pixelSnap) fixPositionForNode(object_);
    }
    lastAppliedFrame = frame;
}

void ItemInfo::updateDepth(int frame) {
    FrameInfo* key = getFrameInfoByFrameId(frame);
    if (!object_ || !key) return;
    object_->setTimelineDepth(key->depth);
    if (isButton_ && object_->parent()) object_->parent()->setTimelineDepth(key->depth);
}

bool ItemInfo::isVisibleInRange(int from, int to) const {
    if (to < from) return false;
    // Frames below 1 and past the end resolve to the last keyframe, so a range reaching outside
    // the timeline also tests that one.
    for (int frame = from; frame <= to; ++frame) {
        const FrameInfo* key = getFrameInfoByFrameId(frame);
        if (key && key->opacity > 0) return true;
    }
    return false;
}

void ItemInfo::fixPositionForNode(engine::Node* node) {
    if (!node) return;
    float product = 1.0f;
    for (engine::Node* ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        product *= ancestor->scaleY();
    }
    if (product == 0.0f || !std::isfinite(product)) return;  // nothing on screen to snap to
    const engine::Point& p = node->position();
    // With a product of 2, y = 10.3 becomes 20.6 on screen, rounds to 21 and is stored as 10.5.
    node->setPosition(engine::Point(std::round(p.x * product) / product, std::round(p.y * product) / product));
}
