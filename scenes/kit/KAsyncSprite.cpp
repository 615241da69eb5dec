/*
 * Takes a node from placeholder to finished image. initWithFileName resolves the path, shows the
 * placeholder and queues the sprite; loadNext takes one sprite at a time from the shared queue and
 * has the texture cache load its file under path_. The texture is not handed back to the sprite:
 * update polls through attemptToCreateSprite, which finds it in the cache, builds the child image
 * with createSprite and then retires the placeholder. Queue, busy flag and download delegate live
 * in one Shared object that is used without locks, so all calls belong on one thread.
 */
#include "scenes/kit/KAsyncSprite.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/actions/Call.h"
#include "engine/actions/Delay.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/SineIn.h"
#include "engine/actions/SineOut.h"
#include "engine/base/Create.h"
#include "engine/base/String.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "foundation/FileUtil.h"
#include "foundation/MathUtil.h"
#include "foundation/NumberUtil.h"
#include "scenes/kit/DirectorUtil.h"
#include "scenes/kit/KFeatherSprite.h"
#include "scenes/kit/KFlatNode.h"
#include "scenes/kit/NodeUtil.h"

namespace {
constexpr const char* kBackground = "event_come_to_background";
constexpr const char* kForeground = "event_come_to_foreground";
constexpr const char* kPlaceholderImage = "anchor.png";
// Upper bound on the climb in invalidateRecursively; flat nodes further up than this are not
// invalidated.
constexpr int kMaxFlatAncestors = 256;

// An empty file counts as missing, so a zero-byte leftover leads to a new download request instead
// of a load.
bool existsWithData(const std::string& path) {
    long size = 0;
    return FileUtil::hasFileData(path.c_str(), "rb", &size) && size > 0;
}
}  // namespace

struct KAsyncSprite::Shared {
    std::vector<engine::RefPtr<KAsyncSprite>> queue;  // each sprite retained while queued
    // Stays true from the first queued sprite until loadNext runs out of work, including the pause
    // between two loads, so that only one chain of loads runs.
    bool loaderBusy = false;
    engine::RefPtr<engine::Object> delegateTarget;
    DownloadMember delegateMember = nullptr;
    std::int64_t lastDownloadTime = 0;
    engine::RefPtr<KAsyncSprite> loaderTarget;
};

KAsyncSprite::Shared& KAsyncSprite::shared() {
    // Lives for the process: releasing nodes after the director is gone at exit is not safe.
    static Shared* state = new Shared;
    return *state;
}

std::size_t KAsyncSprite::queuedCount() { return shared().queue.size(); }

bool KAsyncSprite::isLoaderBusy() { return shared().loaderBusy; }

KAsyncSprite* KAsyncSprite::create(const std::string& name) {
    return engine::create(new (std::nothrow) KAsyncSprite,
                          [&](KAsyncSprite* sprite) { return sprite->initWithFileName(name); });
}

// Observers are registered as the last step of initWithFileName, so the shared loader node and a
// sprite whose init failed have none to remove. A queued sprite cannot get here, since the queue
// retains it.
KAsyncSprite::~KAsyncSprite() {
    if (observing_) {
        engine::NotificationCenter::shared().removeObserver(this, kBackground);
        engine::NotificationCenter::shared().removeObserver(this, kForeground);
    }
}

// The order matters: the content size and placeholder must exist before attemptToCreateSprite,
// because a texture that is already cached builds the image right here and retires the
// placeholder. With updateCount_ still 0 that happens without a fade.
bool KAsyncSprite::initWithFileName(const std::string& name) {
    if (!engine::Sprite::init()) return false;
    shaderReset_ = false;
    updateCount_ = 0;
    checkPhase_ = static_cast<int>(MathUtil::random() * 59.9f);
    // Counts as queued now: the first check must not queue the sprite a second time.
    lastQueueTime_ = NumberUtil::getCurrentTime();
    name_ = name;
    path_ = FileUtil::fullPathFromRelativePath(name);
    // The packaged file wins over a downloaded one of the same name. If neither exists, path_
    // keeps the packaged location and loadNext looks in both places again.
    if (!existsWithData(path_)) {
        const std::string writable = FileUtil::getWritablePath(true) + name;
        if (existsWithData(writable)) path_ = writable;
    }

    engine::Sprite::setColor(engine::Color3B(255, 255, 255));
    engine::Sprite::setOpacity(255);
    defaultPlaceholder_ = true;
    setContentSize(engine::Size(256, 256));

    placeholder_ = engine::Sprite::create(kPlaceholderImage);
    if (placeholder_) {
        addChild(placeholder_.get());
        placeholder_->setVisible(true);
        placeholder_->setScale(1.0f);
    }
    updateGraphics();

    attemptToCreateSprite();
    if (!created_) loadImageAsync(this);

    engine::NotificationCenter::shared().addObserver(this, &KAsyncSprite::onComeToBackground, kBackground);
    engine::NotificationCenter::shared().addObserver(this, &KAsyncSprite::onComeToForeground, kForeground);
    observing_ = true;
    return true;
}

// Ignored once the image exists, as a placeholder added then would come after it among the
// children. The old placeholder is given up only when the new one could be made.
void KAsyncSprite::setPlaceholder(const std::string& imageName) {
    if (image_) return;
    engine::Sprite* replacement = engine::Sprite::create(imageName);
    if (!replacement) return;
    if (placeholder_) placeholder_->removeFromParentAndCleanup(true);
    placeholder_ = replacement;
    defaultPlaceholder_ = false;
    addChild(replacement);
    // Like the image, the placeholder covers the content box and keeps a size that was set.
    replacement->setAnchorPoint(engine::Point(0, 0));
    replacement->setPosition(engine::Point(0, 0));
    updateSpriteToFit(replacement, true);
    updateShader();
}

void KAsyncSprite::hidePlaceholder() {
    if (placeholder_) placeholder_->setVisible(false);
}

void KAsyncSprite::setAction(engine::Action* action) { pendingAction_ = action; }

void KAsyncSprite::setEdges(bool top, bool right, bool bottom, bool left) {
    if (image_) image_->setEdges(top, right, bottom, left);
}

void KAsyncSprite::setWidth(float width) {
    NodeUtil::setWidth(this, width);
    // Makes updateSpriteToFit rescale the node when its content size changes; without it the node
    // would take on the size of whatever image arrives.
    fit_ = true;
}

void KAsyncSprite::setHeight(float height) {
    NodeUtil::setHeight(this, height);
    fit_ = true;
}

void KAsyncSprite::setColor(const engine::Color3B& color) {
    engine::Sprite::setColor(color);
    if (image_) image_->setColor(color);
}

void KAsyncSprite::setOpacity(std::uint8_t value) {
    engine::Sprite::setOpacity(value);
    if (image_) {
        // A running fade ends at the opacity it was created with and would overwrite the new
        // value. This also stops an action given through setAction.
        image_->stopAllActions();
        image_->setOpacity(value);
    }
}

void KAsyncSprite::setShaderProgram(engine::ShaderProgram* program) {
    setProgram(program);
    updateShader();
}

void KAsyncSprite::updateShader() {
    if (!program()) return;
    if (image_) image_->setProgram(program());
    if (placeholder_) placeholder_->setProgram(program());
}

// Polling starts only here, not in init, so a sprite that never finishes entering a scene does not
// check the cache by itself. Unscheduling first keeps a repeated entry from registering the update
// twice.
void KAsyncSprite::onEnterTransitionDidFinish() {
    engine::Sprite::onEnterTransitionDidFinish();
    unscheduleUpdate();
    scheduleUpdate();
}

void KAsyncSprite::update(float) {
    // Calls 1 to 59 all check. After that a sprite with checkPhase_ 17 checks at counts 77, 137,
    // 197 and so on, which spreads the lookups of many sprites over different frames.
    const int previous = updateCount_++;
    // Each sprite checks every frame at first, then once a second at a frame of its own.
    if (previous < 59 || updateCount_ % 60 == checkPhase_) attemptToCreateSprite();
    updateGraphics();
}

void KAsyncSprite::attemptToCreateSprite() {
    if (image_) return;
    if (engine::TextureCache::shared().find(path_)) {
        // Set before createSprite, which clears it again if the image cannot be made.
        created_ = true;
        createSprite();
        unscheduleUpdate();
        applyFadeOfPlaceholder();
        updateGraphics();
        return;
    }
    if (queued_) return;
    const std::int64_t now = NumberUtil::getCurrentTime();
    // Times are whole seconds and the comparison is strict: a sprite queued at 100 is due again at
    // 104. A download recorded at 101 makes it due at its next check, while one recorded at 100
    // does not.
    if (now - lastQueueTime_ > REQUEUE_SECONDS || lastQueueTime_ < shared().lastDownloadTime) loadImageAsync(this);
}

// Must run after createSprite, which decides fadePlaceholder_.
void KAsyncSprite::applyFadeOfPlaceholder() {
    if (!placeholder_) return;
    if (!fadePlaceholder_) {
        placeholder_->setOpacity(0);
    } else if (defaultPlaceholder_) {
        placeholder_->runAction(engine::SineOut::create(engine::FadeTo::create(2.0f / 15.0f, 0)));
    } else {
        // The delay equals the image's 1/12 s fade-in, so a custom placeholder stays behind the
        // image until that is opaque and no gap shows between them.
        placeholder_->runAction(engine::Sequence::create({engine::Delay::create(1.0f / 12.0f), engine::Hide::create()}));
    }
}

// Adds the image as a child with the node's current colour, opacity and program, which may have
// been set long before the file was there.
void KAsyncSprite::createSprite() {
    KFeatherSprite* image = KFeatherSprite::create(path_);
    if (!image) {
        // The cached texture went away in between: wait for the next check.
        created_ = false;
        return;
    }
    image_ = image;
    image->setVisible(true);
    image->setColor(color());
    image->setOpacity(opacity());
    // The image covers this node's content box.
    image->setAnchorPoint(engine::Point(0, 0));
    image->setPosition(engine::Point(0, 0));
    addChild(image);
    updateSpriteToFit(image, true);
    updateShader();

    // Flat ancestors are invalidated after the image is added and sized. Finding one also turns
    // off the default fade-in.
    const bool flatAncestor = invalidateRecursively();
    if (pendingAction_) {
        // The image starts fully transparent, so an action passed to setAction has to raise the
        // opacity itself or the image stays invisible. It is used once and then dropped.
        image->setOpacity(0);
        image->runAction(pendingAction_.get());
        pendingAction_.reset();
    } else if (updateCount_ >= 3 && !flatAncestor) {
        // Reached only after three or more updates: an image that was ready almost at once appears
        // directly instead of flickering in.
        image->setOpacity(0);
        image->runAction(engine::SineIn::create(engine::FadeTo::create(1.0f / 12.0f, opacity())));
    }

    // Passes through both states so that the visibility really changes whichever value it had,
    // then restores that value.
    const bool visible = isVisible();
    setVisible(false);
    setVisible(true);
    setVisible(visible);
    setTransformDirty(true);
    setInverseDirty(true);
    fadePlaceholder_ = updateCount_ >= 3 && !flatAncestor;
}

bool KAsyncSprite::invalidateRecursively() {
    bool found = false;
    engine::Node* node = parent();
    for (int level = 0; node && level < kMaxFlatAncestors; ++level, node = node->parent()) {
        if (auto* flat = dynamic_cast<KFlatNode*>(node)) {
            flat->invalidate();
            found = true;
        }
    }
    return found;
}

// Gives this node the size of the child. When a width or height was set, the scale is corrected so
// that the node covers the same area as before; the old content size must therefore be read before
// it is replaced.
void KAsyncSprite::updateSpriteToFit(engine::Sprite* image, bool resize) {
    if (!image) return;
    const engine::Size before = contentSize();
    const engine::Size size = image->contentSize();
    if (resize) setContentSize(size);
    if (fit_ && size.width > 0 && size.height > 0) {
        // Example: a node 256 wide at scale 0.5 covers 128. For an image 512 wide the scale
        // becomes 256 / 512 * 0.5 = 0.25, and 512 * 0.25 is 128 again.
        setScaleX(before.width / size.width * scaleX());
        setScaleY(before.height / size.height * scaleY());
    }
}

void KAsyncSprite::updateGraphics() {
    if (!placeholder_ || !defaultPlaceholder_) return;
    // The default placeholder keeps its natural size, centred, whatever this node's scale.
    placeholder_->setPosition(engine::Point(contentSize().width / 2, contentSize().height / 2));
    // The inverse cancels this node's scale: at 0.25 the placeholder gets 4. A zero scale is
    // skipped to avoid dividing by it.
    if (scaleX() != 0) placeholder_->setScaleX(1.0f / scaleX());
    if (scaleY() != 0) placeholder_->setScaleY(1.0f / scaleY());
}

void KAsyncSprite::draw() {
    if (shaderReset_) {
        // Programs made before the context was lost are rebuilt; sprites go back to the standard one.
        shaderReset_ = false;
        setShaderProgram(engine::ProgramCache::shared().find(engine::ProgramCache::kPositionTextureColor));
        setTransformDirty(true);
    }
    engine::Sprite::draw();
}

void KAsyncSprite::onComeToBackground(engine::Object*) {}

// Only raises a flag; the program is switched at the next draw, and one set earlier through
// setShaderProgram is replaced then.
void KAsyncSprite::onComeToForeground(engine::Object*) { shaderReset_ = true; }

// The shared queue.

KAsyncSprite* KAsyncSprite::loaderTarget() {
    engine::RefPtr<KAsyncSprite>& loaderTarget = shared().loaderTarget;
    if (!loaderTarget) {
        // A bare node: it only receives the loader's callbacks and carries the pause between loads.
        auto* target = new (std::nothrow) KAsyncSprite;
        if (!target) return nullptr;
        // Calls the base init directly, because initWithFileName would add a placeholder and put
        // the loader node itself into the queue.
        if (!target->engine::Sprite::init()) {
            target->release();
            return nullptr;
        }
        loaderTarget = engine::RefPtr<KAsyncSprite>::adopt(target);
    }
    return loaderTarget.get();
}

void KAsyncSprite::setDownloadDelegate(engine::Object* target, DownloadMember member) {
    shared().delegateTarget = target;
    shared().delegateMember = target ? member : nullptr;
}

void KAsyncSprite::setLastDownloadTime(std::int64_t seconds) { shared().lastDownloadTime = seconds; }

void KAsyncSprite::clear() {
    // The flags go first, while the queue still holds its references: clearing it may destroy
    // sprites. A cleared sprite can be queued again by its own check.
    for (const auto& sprite : shared().queue) sprite->queued_ = false;
    shared().queue.clear();
}

// Does not test whether the sprite is already queued; attemptToCreateSprite checks queued_ before
// calling. When a chain of loads is running the sprite just waits for it.
void KAsyncSprite::loadImageAsync(KAsyncSprite* sprite) {
    if (!sprite) return;
    Shared& state = shared();
    state.queue.emplace_back(sprite);
    sprite->queued_ = true;
    sprite->lastQueueTime_ = NumberUtil::getCurrentTime();
    if (state.loaderBusy) return;
    state.loaderBusy = true;
    loadNext();
}

// Starts at most one load and returns; onLoaded calls it again after the pause. Call it only with
// loaderBusy set and no load in flight, or two chains would run side by side.
void KAsyncSprite::loadNext() {
    KAsyncSprite* target = loaderTarget();
    Shared& state = shared();
    std::vector<engine::RefPtr<KAsyncSprite>>& queue = state.queue;
    const engine::Size win = engine::Director::shared().winSize();
    const engine::Point centre(win.width / 2, win.height / 2);
    // A loop rather than a call per skipped sprite, so a long queue of missing files cannot
    // deepen the stack.
    while (true) {
        // Without a loader node the queue is kept, and the next loadImageAsync tries again.
        if (queue.empty() || !target) {
            state.loaderBusy = false;
            return;
        }
        // Distances are measured anew each time, as nodes may have moved since the last load.
        // Squared values suffice for comparing, the node's origin rather than its middle is used,
        // and on a tie the earlier entry wins.
        std::size_t nearest = 0;
        float best = 0.0f;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const engine::Point p = queue[i]->nodeToWorld(engine::Point(0, 0));
            const float d = (p.x - centre.x) * (p.x - centre.x) + (p.y - centre.y) * (p.y - centre.y);
            if (i == 0 || d < best) {
                best = d;
                nearest = i;
            }
        }
        KAsyncSprite* sprite = queue[nearest].get();
        // A count of 1 means that only the queue still holds the sprite. This must be read before
        // the retain below, which raises the count.
        const bool orphaned = !sprite->parent() && sprite->retainCount() == 1;
        // Keeps the sprite alive after erase drops the queue's reference, as it is used until the
        // end of this pass.
        sprite->retain();
        sprite->autorelease();
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(nearest));

        bool found = existsWithData(sprite->path_);
        if (!found) {
            const std::string writable = FileUtil::getWritablePath(true) + sprite->name_;
            if (existsWithData(writable)) {
                sprite->path_ = writable;
                found = true;
            }
        }
        // Cleared before the delegate is called, so the sprite can be queued again from there on.
        sprite->queued_ = false;
        if (!found) {
            if (state.delegateTarget && state.delegateMember && sprite->downloadRequests_ < MAX_DOWNLOAD_REQUESTS) {
                ++sprite->downloadRequests_;
                // Holds the target during the call, even if the callback installs another
                // delegate. Sprites queued by the callback only join the queue, because loaderBusy
                // is still true.
                engine::RefPtr<engine::Object> delegate = state.delegateTarget;
                (delegate.get()->*state.delegateMember)(engine::String::create(sprite->name_));
            }
            continue;
        }
        // Nobody can show the image any more, so the load is skipped. A missing file has already
        // been requested by this point.
        if (orphaned) continue;
        engine::RefPtr<KAsyncSprite> loader(target);
        engine::TextureCache::shared().loadAsync(sprite->path_, target, [loader](engine::Texture* texture) {
            loader->onLoaded(texture);
        });
        return;
    }
}

// Ignores the texture, since sprites look it up in the cache by path_. Its task is to keep the
// chain going after the pause.
void KAsyncSprite::onLoaded(engine::Object*) {
    stopAllActions();
    // The loader node has no parent to bring it into a scene, so it is entered by hand to let its
    // actions run.
    if (!isRunning()) onEnter();
    runAction(engine::Sequence::create(
        {engine::Delay::create(1.0f / 48.0f), engine::Call::create([] { KAsyncSprite::loadNext(); })}));
}

// Draws the sprite into one render texture and then passes it back and forth between two, each
// pass mixing two shifted copies.
void KAsyncSprite::createBlurSprite(engine::Sprite* sprite) {
    if (!sprite) return;
    const float width = std::floor(NodeUtil::getWidth(sprite) * 2.0f);
    const float height = std::floor(NodeUtil::getHeight(sprite) * 2.0f);
    engine::RenderTexture* first = engine::RenderTexture::create(width, height);
    engine::RenderTexture* second = engine::RenderTexture::create(width, height);
    if (!first || !second) return;
    for (engine::RenderTexture* rt : {first, second}) {
        rt->sprite()->setFiltering(engine::Texture::Filter::Linear);
        rt->sprite()->setOpacityModifyRGB(false);
    }
    first->clear(engine::Color4F(0, 0, 0, 0));
    second->clear(engine::Color4F(0, 1, 0, 1));

    const engine::Point anchor = sprite->anchorPoint();
    // Leaves a margin for the blur: with this anchor a sprite 100 wide at position 0 spans 50 to
    // 150 of the 200 wide texture. The caller's anchor is put back after the drawing.
    sprite->setAnchorPoint(engine::Point(-0.5f, -0.5f));
    first->begin();
    sprite->visit(engine::Mat4::identity());
    first->end();
    sprite->setAnchorPoint(anchor);

    const float scale = DirectorUtil::contentScale();
    const engine::Point centre(width / 2, height / 2);
    // Direction of the first copy of each pass; the second goes the other way at half opacity.
    const engine::Point firstSide[4] = {engine::Point(-1, 0), engine::Point(0, 1), engine::Point(1, 0),
                                        engine::Point(0, -1)};
    // Odd passes read first and write second, even passes the reverse, so the result of pass 4
    // ends up in first.
    for (int i = 1; i <= 4; ++i) {
        engine::RenderTexture* source = i % 2 == 1 ? first : second;
        engine::RenderTexture* target = i % 2 == 1 ? second : first;
        engine::Sprite* image = source->sprite();
        // The four offsets are 1, 1.5, 1.5 and 2, each divided by the content scale.
        const float offset = (std::floor(i / 2.0f) * 0.5f + 1.0f) / scale;
        const engine::Point step = firstSide[i - 1] * offset;
        image->setColor(engine::Color3B(255, 255, 255));
        image->setOpacityModifyRGB(true);
        image->setVisible(true);
        target->begin(engine::Color4F(0, 0, 0, 0));
        image->setOpacity(255);
        image->setPosition(centre + step);
        image->visit(engine::Mat4::identity());
        // 128 of 255 over the full first copy gives a nearly even mix of the two.
        image->setOpacity(128);
        image->setPosition(centre - step);
        image->visit(engine::Mat4::identity());
        target->end();
        image->setPosition(engine::Point(0, 0));
        image->setOpacity(255);
        // Hides the texture just read, so that after the last pass only first is visible.
        image->setVisible(false);
        target->sprite()->setVisible(true);
    }
    first->setPosition(engine::Point(width, 0));
    second->setPosition(engine::Point(width * 2, 0));
    addChild(first);
    addChild(second);
}
