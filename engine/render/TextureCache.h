#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Object.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

/// The shared textures by key (the file layer's full path for loaded files).
///
/// Synchronous loads read and decode on the caller's thread. Asynchronous loads go to one
/// loader thread that reads and decodes one image at a time, in request order; `pump()`, run by
/// the scheduler on the main thread, uploads each finished image, caches it and calls the
/// callback there. The cache holds one reference to each texture.
class TextureCache {
public:
    using Callback = std::function<void(Texture*)>;

    static TextureCache& shared();

    /// Loads (or finds) a file texture; null when the file is missing or does not decode.
    Texture* load(const std::string& path);
    /// The exact key, then the full path of the key; null when neither is cached.
    Texture* find(const std::string& key) const;
    /// Uploads `image` under `key` and registers `key` as its own full path; a cached key is
    /// answered as it is. Null for a null image or an empty key.
    Texture* add(const Image* image, const std::string& key);
    /// Decodes encoded bytes (PNG/JPEG) into a texture under `key`, as `add(image, key)` does,
    /// keeping only the encoded bytes for a reload; null when they do not decode or the key is empty.
    Texture* addEncoded(const unsigned char* bytes, std::size_t length, const std::string& key);
    /// Caches an existing texture under `key` (replacing what was there); null is ignored.
    void add(Texture* texture, const std::string& key);
    void remove(Texture* texture);
    void remove(const std::string& key);
    /// Drops every key that starts with `prefix`.
    void removeWithPrefix(const std::string& prefix);
    /// Drops textures nobody else holds (retain count 1).
    void removeUnused();
    void removeAll();
    /// Keys in sorted order.
    std::vector<std::string> keys() const;
    std::size_t count() const { return textures_.size(); }

    /// After a context loss: every live texture (cached or not) rebuilt from its source.
    void reloadAll();

    /// Queues a load on the loader thread. `done` runs on the main thread from `pump()` with
    /// the texture, or null when loading failed; a path already cached answers on the next pump.
    /// `target` (may be null) is retained until then, so callbacks reach targets that are not
    /// running too.
    void loadAsync(const std::string& path, Object* target, Callback done);
    /// Main thread: uploads finished images and calls their callbacks. The director's scheduler
    /// runs it every tick once an asynchronous load was asked for.
    void pump();
    /// Requests not yet answered.
    std::size_t pendingAsync() const { return waiting_.size(); }
    /// Finishes the loader thread (joins it); a later `loadAsync` starts a new one.
    void stopLoader();
    /// Replayed runs: `loadAsync` reads and decodes at once on the caller's thread, still
    /// answering at the next pump, so a load finishes at the same frame every run.
    void setDecodeOnCaller(bool onCaller) { decodeOnCaller_ = onCaller; }

private:
    TextureCache() = default;
    void loaderLoop();

    struct Waiting {
        std::string fullPath;
        RefPtr<Object> target;
        Callback done;
        bool cached = false;  // answered: already cached, or the loader is done with it
        bool failed = false;
    };
    struct Finished {
        std::string fullPath;
        std::unique_ptr<Image> image;
    };

    std::map<std::string, RefPtr<Texture>> textures_;
    std::deque<Waiting> waiting_;

    // Shared with the loader thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> requests_;
    std::deque<Finished> finished_;
    bool stopping_ = false;
    bool decodeOnCaller_ = false;
    std::thread loader_;
};

}  // namespace engine
