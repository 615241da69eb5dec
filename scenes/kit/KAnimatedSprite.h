#pragma once

#include <string>

#include "engine/render/Sprite.h"

/// A sprite that plays a numbered image sequence as a clip.
///
/// A sequence is named by a base name; its frames are "<base>_0001.png", "<base>_0002.png" …
/// looked up in the sprite-frame cache (filled from the sheet "<base>.plist" when needed) and,
/// failing that, loaded as image files. Each update advances the position by a fixed step (half a
/// frame by default) whatever the elapsed time. While a sequence is current, a holder node keeps
/// one sprite per frame so every frame's texture stays referenced.
class KAnimatedSprite : public engine::Sprite {
public:
    /// A name with a "." is a frame or image file used as it is; any other name is a base name
    /// whose sheet is loaded and whose first frame is shown. Null when nothing can be shown.
    /// The scale becomes half the content scale factor.
    static KAnimatedSprite* create(const std::string& name);
    ~KAnimatedSprite() override;

    /// Adds "<base>.plist" to the frame cache: the packaged copy when the file layer knows it,
    /// else the copy in the writable folder.
    static void attemptToLoadSpriteSheet(const std::string& base);

    /// Makes the sequence current (from frame 1) and plays it; the current sequence changes
    /// nothing.
    void play(const std::string& name);
    void play();
    void stop();
    void gotoAndPlay(float frame);
    /// Shows the frame at once and stops.
    void gotoAndStop(float frame);

    /// Frames of the current sequence up to the first missing one (at most 1023), counted once.
    int getTotalFrames();
    /// The number of the frame shown.
    int getCurrentFrame() const { return displayedFrame_; }
    /// The name of the frame shown, or "" before any.
    const std::string& getCurrentDisplayFrameName() const { return displayedName_; }
    /// The frame cache's frame, else a frame made from the image file and cached under the
    /// name; null when neither lookup is enabled or finds it.
    engine::SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// Shows the frame at the current position; passing the end wraps or ends the clip.
    void updateDisplayFrame();
    /// Turns the per-frame update on or off (on only with auto-schedule).
    void schedule(bool on);

    void setVisible(bool visible) override;
    void update(float dt) override;

    void setLooping(bool looping) { looping_ = looping; }
    bool isLooping() const { return looping_; }
    /// A positive count ends the clip after that many passes; -1 loops for ever.
    void setLoopCount(int count) { loopCount_ = count; }
    int getLoopCount() const { return loopCount_; }
    void setRemoveAtEnd(bool remove) { removeAtEnd_ = remove; }
    void setUseFrameCache(bool use) { useFrameCache_ = use; }
    void setLoadFiles(bool load) { loadFiles_ = load; }
    void setAutoSchedule(bool on) { autoSchedule_ = on; }
    /// Frames per update = advance / duration.
    void setFrameAdvance(float advance) { frameAdvance_ = advance; }
    void setFrameDuration(float duration) { frameDuration_ = duration; }
    float getPosition() const { return position_; }
    bool isPlaying() const { return playing_; }
    bool hasEnded() const { return ended_; }
    const std::string& getBaseName() const { return baseName_; }
    /// The holder of the current sequence's frame sprites (null before `play`).
    engine::Node* getFrameHolder() const { return frameHolder_.get(); }

    /// Live instances.
    static int liveCount() { return liveCount_; }
    static void logGlobalCount() {}

private:
    KAnimatedSprite();
    std::string frameName(int frame) const;
    void fillFrameHolder();

    static int liveCount_;

    std::string baseName_;
    std::string baseNameCopy_;
    float position_ = 1.0f;
    float previousPosition_ = 1.0f;
    int displayedFrame_ = 0;
    std::string displayedName_;
    float frameAdvance_ = 1.0f / 60.0f;
    float frameDuration_ = 1.0f / 30.0f;
    bool looping_ = true;
    int loopCount_ = -1;
    bool removeAtEnd_ = false;
    bool ended_ = false;
    bool useFrameCache_ = true;
    bool loadFiles_ = true;
    bool autoSchedule_ = true;
    bool playing_ = false;
    bool scheduled_ = false;
    int totalFrames_ = -1;
    engine::RefPtr<engine::Node> frameHolder_;
};
