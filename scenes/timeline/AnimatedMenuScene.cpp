/*
 * Plays a menu timeline at a rate that is independent of the tick rate. Each tick adds
 * tickDuration / frameDuration to a fractional position, and its whole part becomes the shown
 * frame. The jump methods set both positions together; onEnterFrame advances them, lists the
 * frames it passed over, then applies the frame and its script through the base class.
 */
#include "scenes/timeline/AnimatedMenuScene.h"

#include <cmath>
#include <new>

#include "engine/base/Create.h"
#include "engine/core/Scene.h"

AnimatedMenuScene* AnimatedMenuScene::create() {
    return engine::create(new (std::nothrow) AnimatedMenuScene, [](AnimatedMenuScene* clip) {
        if (!clip->init()) return false;
        // Every owner sets its own rate; until then the clip runs in real time.
        clip->frameDuration = 1.0f / 60.0f;
        return true;
    });
}

engine::Scene* AnimatedMenuScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    AnimatedMenuScene* clip = create();
    if (scene && clip) scene->addChild(clip);
    return scene;
}

bool AnimatedMenuScene::init() {
    if (!QuillanMenuScene::init()) return false;
    tickDuration = 1.0f / 60.0f;
    return true;
}

void AnimatedMenuScene::setCurrentFrame(int frame) {
    QuillanMenuScene::setCurrentFrame(frame);
    // Copied after the base class has clamped the frame; otherwise the next tick would go on from
    // the old fractional position.
    fractionalFrame_ = static_cast<float>(currentFrame_);
}

void AnimatedMenuScene::gotoAndPlayFloat(float position) {
    fractionalFrame_ = position;
    const float clamped = std::fmin(std::fmax(position, 1.0f), static_cast<float>(totalFrames_));
    // Truncation shows frame 3 for 3.7, while the 0.7 still counts towards frame 4.
    currentFrame_ = static_cast<int>(clamped);
    applyFrame();
    play();
}

void AnimatedMenuScene::onEnterFrame() {
    engine::RefPtr<engine::Node> self(this);  // a frame script may remove this clip
    const int total = totalFrames_;
    // A clip without a rate stands still instead of dividing by zero.
    if (frameDuration > 0.0f) fractionalFrame_ += tickDuration / frameDuration;
    std::vector<int> skipped;
    if (currentFrame_ < total) {
        const int reached = static_cast<int>(std::floor(fractionalFrame_));
        // Going from 3.0 to 5.5 lists frame 4: frame 3 was shown and frame 5 is about to be.
        for (int frame = currentFrame_ + 1; frame < reached && frame <= total; ++frame) skipped.push_back(frame);
    }
    bool ended = false;
    // Measured against total + 1, so the last frame keeps its full duration.
    if (fractionalFrame_ < static_cast<float>(total + 1)) {
        currentFrame_ = static_cast<int>(std::floor(fractionalFrame_));
    } else {
        ended = true;
        if (looping || loopCount != 0) {
            // With 10 frames, 11.5 wraps to 1.5; a step too large for one wrap restarts at 1.
            fractionalFrame_ -= static_cast<float>(total);
            if (fractionalFrame_ < 1.0f || fractionalFrame_ >= static_cast<float>(total)) fractionalFrame_ = 1.0f;
            currentFrame_ = static_cast<int>(std::floor(fractionalFrame_));
            const int reached = static_cast<int>(std::floor(fractionalFrame_));
            for (int frame = 1; frame < reached && frame <= total; ++frame) skipped.push_back(frame);
        } else {
            fractionalFrame_ = static_cast<float>(total);
            currentFrame_ = total;
        }
    }
    skippedFrames_.swap(skipped);
    if (playing) {
        applyFrame();
        applyFrameScript();
    }
    if (ended && playing) {
        if (loopCount >= 1) --loopCount;
        if (!looping && loopCount == 0) {
            playing = false;
            onAnimationComplete();
        }
    }
}
