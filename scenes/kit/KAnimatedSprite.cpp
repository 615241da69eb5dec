/*
 * Plays a numbered image sequence by advancing a fractional position and showing the frame of its
 * whole part. play(name) resets the position and the cached frame count, makes sure frame 1 can be
 * found, shows it, starts the updates and fills the holder. After that each update() moves the
 * position and leaves the display, wrapping and ending to updateDisplayFrame(). Frames are looked
 * up by name each time, through the cache first.
 */
#include "scenes/kit/KAnimatedSprite.h"

#include <new>

#include "engine/base/Create.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "foundation/DebugManager.h"
#include "foundation/FileUtil.h"
#include "foundation/StringUtil.h"
#include "scenes/kit/DirectorUtil.h"

namespace {
// Sequences are counted up to this frame; a sequence without a gap before it counts this many.
constexpr int kMaxFrames = 1023;
}  // namespace

int KAnimatedSprite::liveCount_ = 0;

KAnimatedSprite::KAnimatedSprite() { ++liveCount_; }

KAnimatedSprite::~KAnimatedSprite() { --liveCount_; }

// Shows a first image but sets no base name, so play(name) is still needed to start a sequence.
// "hero" loads the sheet "hero.plist" and shows "hero_0001.png".
KAnimatedSprite* KAnimatedSprite::create(const std::string& name) {
    std::string first = name;
    if (name.find('.') == std::string::npos) {
        attemptToLoadSpriteSheet(name);
        first += "_0001.png";
    }
    return engine::create(new (std::nothrow) KAnimatedSprite, [&](KAnimatedSprite* sprite) {
        engine::SpriteFrame* frame = engine::FrameCache::shared().frame(first);
        if (!(frame ? sprite->initWithFrame(frame) : sprite->initWithFile(first))) return false;
        sprite->setScale(DirectorUtil::contentScale() * 0.5f);
        return true;
    });
}

void KAnimatedSprite::attemptToLoadSpriteSheet(const std::string& base) {
    const std::string sheet = base + ".plist";
    if (FileUtil::getHasFile(sheet)) {
        engine::FrameCache::shared().addSheet(sheet);
    } else {
        engine::FrameCache::shared().addSheet(FileUtil::getWritablePath(true) + sheet);
    }
}

std::string KAnimatedSprite::frameName(int frame) const {
    return StringUtil::formatString("%s_%04d.png", baseName_.c_str(), frame);
}

engine::SpriteFrame* KAnimatedSprite::getSpriteFrameByName(const std::string& name) {
    if (useFrameCache_) {
        if (engine::SpriteFrame* frame = engine::FrameCache::shared().frame(name)) return frame;
    }
    if (!loadFiles_) return nullptr;
    engine::Texture* texture = engine::TextureCache::shared().load(name);
    if (!texture) return nullptr;
    engine::Sprite* fromFile = engine::Sprite::create(texture);
    if (!fromFile) return nullptr;
    engine::SpriteFrame* frame = fromFile->currentFrame();
    engine::FrameCache::shared().add(frame, name);
    return frame;
}

int KAnimatedSprite::getTotalFrames() {
    // -1 marks a count not yet made. Counting looks up each frame in turn, which may load image
    // files, and stops at the first gap: with frame 5 missing the answer is 4.
    if (totalFrames_ >= 0) return totalFrames_;
    int found = 0;
    while (found < kMaxFrames && getSpriteFrameByName(frameName(found + 1))) ++found;
    totalFrames_ = found;
    return totalFrames_;
}

void KAnimatedSprite::play(const std::string& name) {
    // The current sequence is not restarted, even when stopped; play() resumes it and
    // gotoAndPlay(1) starts it over.
    if (!baseName_.empty() && name == baseName_) return;
    baseName_ = name;
    baseNameCopy_ = name;
    position_ = previousPosition_ = 1.0f;
    ended_ = false;
    totalFrames_ = -1;
    // The sheet is loaded only when frame 1 cannot be found without it.
    if (!getSpriteFrameByName(frameName(1))) {
        attemptToLoadSpriteSheet(name);
        DebugManager::check(getSpriteFrameByName(frameName(1)) != nullptr, "KAnimatedSprite: sequence without frame 1");
    }
    updateDisplayFrame();
    if (!playing_) {
        playing_ = true;
        schedule(true);
    }
    fillFrameHolder();
}

void KAnimatedSprite::fillFrameHolder() {
    // Assigning the new holder releases the old one, and with it the hold on the previous
    // sequence's frames. The holder is not added to this sprite, so its children are not drawn.
    frameHolder_ = engine::Node::create();
    if (!frameHolder_) return;
    const int total = getTotalFrames();
    for (int i = 1; i <= total; ++i) {
        if (engine::SpriteFrame* frame = getSpriteFrameByName(frameName(i))) {
            frameHolder_->addChild(engine::Sprite::createFromFrame(frame));
        }
    }
}

void KAnimatedSprite::updateDisplayFrame() {
    int n = static_cast<int>(position_);
    if (n == 0) n = 1;
    const std::string name = frameName(n);
    // Most updates can end here: the default step is (1/60) / (1/30) = 0.5, so each frame lasts
    // two updates.
    if (name == displayedName_) return;
    const int total = getTotalFrames();
    if (n <= total) {
        if (engine::SpriteFrame* frame = getSpriteFrameByName(name)) {
            setFrame(frame);
            displayedName_ = name;
            displayedFrame_ = n;
            return;
        }
    }
    // The end was passed.
    if (looping_) {
        ended_ = false;
        // Keeps the part beyond the end: with 4 frames, 5.0 wraps to 1.0 and 5.5 to 1.5. A
        // position so far out that one subtraction is not enough, such as 9, restarts at 1.
        position_ = position_ - total >= total ? 1.0f : position_ - total;
        previousPosition_ = position_;
        // A count of 2 wraps once, then ends the clip at the second end. That last wrap still
        // shows the early frame, so a counted clip rests near its start, and looping stays off
        // until it is set again.
        if (loopCount_ > 0) {
            if (loopCount_ == 1) {
                ended_ = true;
                looping_ = false;
            }
            --loopCount_;
        }
        // The wrapped position shows at once, so the first frame gets its full time again.
        if (total > 0 && static_cast<int>(position_) <= total) updateDisplayFrame();
    } else {
        ended_ = true;
        // Steps back from the first position past the end, so a clip of 4 frames that reaches 5
        // rests on 4.
        position_ = n - 1 >= 1 ? static_cast<float>(n - 1) : 1.0f;
    }
}

void KAnimatedSprite::update(float) {
    if (!playing_) return;
    if (!ended_) position_ += frameAdvance_ / frameDuration_;
    updateDisplayFrame();
    previousPosition_ = position_;
    // Removal comes last because it may drop the final reference and destroy this sprite; no
    // member may be used after it.
    if (ended_ && removeAtEnd_) {
        playing_ = false;
        schedule(false);
        removeFromParentAndCleanup(true);
    }
}

// Continues from the present position and does not rewind.
void KAnimatedSprite::play() {
    playing_ = true;
    ended_ = false;
    schedule(true);
}

void KAnimatedSprite::stop() {
    playing_ = false;
    schedule(false);
}

void KAnimatedSprite::gotoAndPlay(float frame) {
    position_ = previousPosition_ = frame;
    play();
}

void KAnimatedSprite::gotoAndStop(float frame) {
    position_ = previousPosition_ = frame;
    updateDisplayFrame();
    stop();
}

// scheduled_ records the request even with autoSchedule_ off; the clip then moves only when
// someone calls update().
void KAnimatedSprite::schedule(bool on) {
    if (scheduled_ == on) return;
    scheduled_ = on;
    unscheduleUpdate();
    if (on && autoSchedule_) scheduleUpdate();
}

// Hiding suspends the updates but leaves playing_ and the position alone, so a playing clip goes
// on from the same frame when shown again.
void KAnimatedSprite::setVisible(bool visible) {
    if (autoSchedule_) {
        if (visible && playing_) {
            scheduleUpdate();
        } else if (!visible) {
            unscheduleUpdate();
        }
    }
    engine::Sprite::setVisible(visible);
}
