#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "scenes/timeline/FrameInfo.h"

namespace engine {
class Node;
}

/// The timeline of one layout object: its keyframes, the texts it shows from given frames on,
/// and which of its properties the timeline controls.
///
/// Keyframes are shared: a piece "n" repeats the previous keyframe with only a frame-index entry,
/// so long still stretches cost one int a frame. Frames are numbered from 1. The item retains
/// the bound display object.
class ItemInfo : public engine::Object {
public:
    /// The timeline-depth value that marks a depth as not set.
    static constexpr int DEPTH_NOT_SET = 2147483646;

    static ItemInfo* create();
    ~ItemInfo() override;

    /// Binds a node (or none) and derives the label, button and pixel-snap kinds from it.
    void setObject(engine::Node* node);
    engine::Node* getObject() const { return object_; }

    /// Adds one timeline frame from a keyframe piece: "n" repeats the previous keyframe, otherwise
    /// up to ten comma-separated fields (x, y, scale x, scale y, rotation, opacity, red, green,
    /// blue, depth); left-out fields and fields "n" keep the previous piece's values.
    void addFrameWithString(const std::string& piece);
    void reserve(std::size_t count);
    void optimise() {}
    /// Drops texts equal to the text of the nearest lower frame that has one; the lowest text
    /// goes only when it is "!".
    void optimiseStrings();
    int getFramesCount() const { return static_cast<int>(frameIndex_.size()); }
    int getKeyframesCount() const { return static_cast<int>(keyframes_.size()); }
    /// The keyframe of frame n; frames past the last and below 1 give the last frame's keyframe;
    /// none for an item without frames.
    FrameInfo* getFrameInfoByFrameId(int frame) const;
    /// Applies frame n to the bound object (nothing while timeline control is off).
    void applyFrame(int frame);
    /// Sets the object's timeline depth (and a button's menu's) to frame n's depth.
    void updateDepth(int frame);
    /// Whether some frame from a to b (inclusive) has an opacity above 0; false when b < a.
    bool isVisibleInRange(int from, int to) const;
    /// Puts the node on whole screen pixels, taking its ancestors' vertical scales into account.
    static void fixPositionForNode(engine::Node* node);

    std::string name;
    /// Text objects: the text shown from each listed frame on.
    std::map<int, std::string> textsByFrame;
    std::string currentText;
    bool positionControl = true;
    bool opacityControl = true;
    bool scaleControl = true;
    bool rotationControl = true;
    bool textControl = true;
    bool colourControl = true;
    /// Master switch: when off, applying a frame does nothing.
    bool timelineControl = true;
    float baseScale = 1.0f;
    float extraScaleX = 1.0f;
    float extraScaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int lastAppliedFrame = -1;
    /// The label's text was set from the timeline at least once.
    bool textChanged = false;
    bool pixelSnap = false;

    bool isLabel() const { return isLabel_; }
    bool isButton() const { return isButton_; }
    const std::vector<int>& frameIndex() const { return frameIndex_; }

private:
    struct ParseState {
        float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 0;
        std::uint8_t red = 255, green = 255, blue = 255;
        int depth = 0;
    };

    void addKeyframeFromParseState();

    ParseState parse_;
    std::vector<engine::RefPtr<FrameInfo>> keyframes_;
    std::vector<int> frameIndex_;
    bool isLabel_ = false;
    bool isButton_ = false;
    engine::Node* object_ = nullptr;
};
