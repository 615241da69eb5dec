#pragma once

#include <cstdint>
#include <string>

#include "engine/actions/Action.h"
#include "engine/render/Sprite.h"

class KFeatherSprite;

/// A sprite-kind node that shows an image file loaded in the background.
///
/// Until the image is in the texture cache the node shows a placeholder ("anchor.png" at its
/// natural size, or one set with `setPlaceholder`); then it adds the image (a `KFeatherSprite`),
/// fades it in and lets the placeholder go. All instances share one queue: the engine's image
/// loader gets one file at a time, always the queued sprite nearest the window centre first,
/// with a 1/48 s pause between loads. A file that exists neither among the packaged assets nor
/// in the writable folder is asked of an optional download delegate (at most three times per
/// sprite) and looked for again later; a recorded download makes waiting sprites retry at once.
class KAsyncSprite : public engine::Sprite {
public:
    using DownloadMember = void (engine::Object::*)(engine::Object*);

    /// Seconds a sprite waits before it is queued again.
    static constexpr int REQUEUE_SECONDS = 3;
    static constexpr int MAX_DOWNLOAD_REQUESTS = 3;

    /// Never null for a usable name; the placeholder shows until the image exists.
    static KAsyncSprite* create(const std::string& name);
    ~KAsyncSprite() override;

    bool initWithFileName(const std::string& name);

    /// Until the image exists, shows the given image file as the placeholder instead (nothing
    /// when that file cannot be made into a sprite).
    void setPlaceholder(const std::string& imageName);
    void hidePlaceholder();
    /// Run on the image when it is shown instead of the usual fade; retained, replacing any
    /// previous one; null only drops it.
    void setAction(engine::Action* action);
    /// Passes the edge flags to the image (true solid, false fading); nothing before it exists.
    void setEdges(bool top, bool right, bool bottom, bool left);
    /// The image, or null until it exists.
    KFeatherSprite* getSprite() const { return image_.get(); }
    engine::Sprite* getPlaceholder() const { return placeholder_.get(); }
    const std::string& getFileName() const { return name_; }
    /// The path the image is read from and cached under.
    const std::string& getResolvedPath() const { return path_; }
    bool isQueued() const { return queued_; }
    bool isCreated() const { return created_; }
    /// The image is in place (the flag owners poll).
    bool isLoaded() const { return created_; }
    int getDownloadRequestCount() const { return downloadRequests_; }

    /// As on any node, and the size stays on screen when the image arrives.
    void setWidth(float width);
    void setHeight(float height);

    engine::Color3B getColor() const { return color(); }
    std::uint8_t getOpacity() const { return opacity(); }
    void setColor(const engine::Color3B& color) override;
    /// Kept; the image, once there, stops its fade and takes it.
    void setOpacity(std::uint8_t opacity) override;
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }
    /// This node's program, passed on to the image and the placeholder.
    void setShaderProgram(engine::ShaderProgram* program);

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void draw() override;

    // The shared queue.
    /// The target (retained) is called with the file name (a text) when a file is missing.
    static void setDownloadDelegate(engine::Object* target, DownloadMember member);
    template <class T>
    static void setDownloadDelegate(T* target, void (T::*member)(engine::Object*)) {
        setDownloadDelegate(static_cast<engine::Object*>(target), static_cast<DownloadMember>(member));
    }
    /// Sprites queued before this time (seconds) are queued again at their next check.
    static void setLastDownloadTime(std::int64_t seconds);
    /// Empties the queue; a load in flight still ends normally.
    static void clear();
    static std::size_t queuedCount();
    static bool isLoaderBusy();

    static void loadImageAsync(KAsyncSprite* sprite);
    static void loadNext();
    void onLoaded(engine::Object* texture);

    /// Looks for the image in the texture cache and shows it when it is there; otherwise
    /// queues the sprite again when its wait is over.
    void attemptToCreateSprite();
    void createSprite();
    void updateSpriteToFit(engine::Sprite* image, bool resize);
    void updateShader();
    /// Every flat ancestor redraws; answers whether there was one.
    bool invalidateRecursively();
    void updateGraphics();
    /// A blurred copy of the sprite: two render textures of twice its size, added to this node.
    void createBlurSprite(engine::Sprite* sprite);

protected:
    KAsyncSprite() = default;

private:
    void onComeToBackground(engine::Object*);
    void onComeToForeground(engine::Object*);
    void applyFadeOfPlaceholder();
    static KAsyncSprite* loaderTarget();

    std::string name_;
    std::string path_;
    engine::RefPtr<KFeatherSprite> image_;
    engine::RefPtr<engine::Sprite> placeholder_;
    engine::RefPtr<engine::Action> pendingAction_;
    bool defaultPlaceholder_ = false;
    bool created_ = false;
    bool queued_ = false;
    bool fadePlaceholder_ = false;
    bool fit_ = false;
    bool shaderReset_ = false;
    bool observing_ = false;
    int updateCount_ = 0;
    int checkPhase_ = 0;
    std::int64_t lastQueueTime_ = 0;
    int downloadRequests_ = 0;

    // The queue and loader state shared by every instance.
    struct Shared;
    static Shared& shared();
};
