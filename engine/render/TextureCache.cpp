/*
 * Fills one map of textures from files, images and encoded bytes, and answers lookups from it. An
 * asynchronous load passes through four steps: `loadAsync` records a waiting request and queues
 * its path, the loader thread turns the path into a decoded image, `pump` makes the texture from
 * it, and the callback gets the result. `mutex_` guards what both threads touch: `requests_`,
 * `finished_` and `stopping_`. `textures_` and `waiting_` have no lock, so the methods that use
 * them belong on the main thread.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/files/Files.h"

namespace engine {

namespace {

// Null when the file is missing or does not decode.
std::unique_ptr<Image> decodeFile(const std::string& fullPath) {
    // Touches no member of the cache, so `loaderLoop` can call it without holding `mutex_`.
    std::vector<unsigned char> bytes = Files::shared().getFileData(fullPath);
    return bytes.empty() ? nullptr : Image::decode(bytes.data(), bytes.size());
}

}  // namespace

TextureCache& TextureCache::shared() {
    static TextureCache* cache = new TextureCache;  // never destroyed: textures outlive statics
    return *cache;
}

Texture* TextureCache::load(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture* cached = find(path)) return cached;
    std::string full = Files::shared().fullPathFromRelativePath(path);
    std::vector<unsigned char> bytes = Files::shared().getFileData(full);
    if (bytes.empty()) {
        log(LogPriority::Warn, "texture file %s not found", path.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createFromFile(Image::decode(bytes.data(), bytes.size()), full);
    if (!texture) return nullptr;
    // Stored under the full path, not the path as given, so a relative and a full spelling of one
    // file share an entry.
    textures_[full] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& key) const {
    auto found = textures_.find(key);
    if (found == textures_.end()) found = textures_.find(Files::shared().fullPathFromRelativePath(key));
    return found == textures_.end() ? nullptr : found->second.get();
}

Texture* TextureCache::add(const Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    // Only the exact key counts here; unlike `find`, a key that merely resolves to a cached file
    // does not match.
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    Texture* texture = Texture::create(image);
    if (!texture) return nullptr;
    // From here on the key resolves to itself, so `loadAsync`, which resolves its path first,
    // arrives at this same entry.
    Files::shared().setFullPathFromRelativePath(key, key);
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::addEncoded(const unsigned char* bytes, std::size_t length, const std::string& key) {
    if (!bytes || length == 0 || key.empty()) return nullptr;
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();
    Texture* texture = Texture::createFromEncoded(bytes, length);
    if (!texture) return nullptr;
    Files::shared().setFullPathFromRelativePath(key, key);
    textures_[key] = texture;
    return texture;
}

// Unlike the other two ways of adding, this leaves the file layer's path table alone.
void TextureCache::add(Texture* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    textures_[key] = texture;
}

// One texture may sit under several keys, so the whole map is walked. The pointer is only
// compared, since an erase may free the texture.
void TextureCache::remove(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::remove(const std::string& key) {
    // The resolved path is tried only when the exact key removed nothing, so one call drops at
    // most one entry.
    if (textures_.erase(key) == 0) textures_.erase(Files::shared().fullPathFromRelativePath(key));
}

void TextureCache::removeWithPrefix(const std::string& prefix) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // `compare` clips to the key's length, so a key shorter than the prefix does not match. An
        // empty prefix matches every key.
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        it = it->second->retainCount() == 1 ? textures_.erase(it) : std::next(it);
    }
}

void TextureCache::removeAll() { textures_.clear(); }

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> result;
    result.reserve(textures_.size());
    // The keys are copied, so a caller may remove entries while walking the result.
    for (const auto& entry : textures_) result.push_back(entry.first);
    return result;
}

void TextureCache::reloadAll() { Texture::reloadAll(); }

void TextureCache::loadAsync(const std::string& path, Object* target, Callback done) {
    Waiting waiting{Files::shared().fullPathFromRelativePath(path), target, std::move(done), false};
    // A cached path skips the loader but still waits for the next pump, so `done` is not called
    // from inside `loadAsync`.
    waiting.cached = find(path) != nullptr;
    if (!waiting.cached && decodeOnCaller_) {
        std::unique_ptr<Image> image = decodeFile(waiting.fullPath);
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(Finished{waiting.fullPath, std::move(image)});
    } else if (!waiting.cached) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Not joinable before the first request and again after `stopLoader`, so either way the
        // thread starts here.
        if (!loader_.joinable()) {
            stopping_ = false;
            loader_ = std::thread(&TextureCache::loaderLoop, this);
        }
        // A path already queued is queued again: `pump` pairs each finished result with one
        // waiting request, so every request needs its own result.
        requests_.push_back(waiting.fullPath);
        wake_.notify_one();
    }
    // The result may already be in `finished_` by now. That is harmless because `pump` runs on
    // this same thread and cannot look for the request before it is here.
    waiting_.push_back(std::move(waiting));
    // The scheduler runs the pump at the end of every tick on the main thread.
    Director::shared().scheduler().setPump([] { TextureCache::shared().pump(); });
}

void TextureCache::loaderLoop() {
    for (;;) {
        std::string path;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping and after each wake, so a request queued
            // earlier is not missed and a spurious wake does nothing.
            wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            // Stopping wins over paths still queued; `stopLoader` clears those.
            if (stopping_) return;
            path = requests_.front();
            requests_.pop_front();
        }
        // Read and decoded without the lock, so the main thread can queue and pump meanwhile.
        std::unique_ptr<Image> image = decodeFile(path);
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(Finished{path, std::move(image)});
    }
}

void TextureCache::pump() {
    std::deque<Finished> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken in one swap so the lock is free during uploads and callbacks. A callback may call
        // `loadAsync`, which locks `mutex_` and would deadlock if it were still held.
        finished.swap(finished_);
    }
    for (Finished& result : finished) {
        // With two requests for one path, the first result makes the texture; the second finds it
        // here and its image is dropped.
        Texture* texture = find(result.fullPath);
        if (!texture && result.image) {
            texture = Texture::createFromFile(std::move(result.image), result.fullPath);
            if (texture) textures_[result.fullPath] = texture;
        }
        // The first waiting request for this path that the loader has answered.
        auto it = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Waiting& w) { return !w.cached && w.fullPath == result.fullPath; });
        // After `stopLoader` has failed the requests, a leftover result is still cached but has
        // nobody to answer.
        if (it == waiting_.end()) continue;
        it->cached = true;
        if (!texture) log(LogPriority::Warn, "async texture %s failed to load", result.fullPath.c_str());
        it->failed = texture == nullptr;
    }
    // Answer, in request order, every request that is ready; callbacks may queue more.
    std::deque<Waiting> ready;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->cached) {
            // Moved out before any callback runs, since a `loadAsync` from a callback appends to
            // `waiting_` and would invalidate its iterators.
            ready.push_back(std::move(*it));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiting& waiting : ready) {
        // Looked up again because an earlier callback in this loop may have removed the texture;
        // the answer is then null.
        Texture* texture = waiting.failed ? nullptr : find(waiting.fullPath);
        if (waiting.done) waiting.done(texture);
    }
}

void TextureCache::stopLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so it cannot slip between the loader's test of the flag and its
        // sleep.
        stopping_ = true;
        wake_.notify_all();
    }
    // Joined with the lock released, because the loader needs it to wake or to hand over the image
    // it is decoding.
    if (loader_.joinable()) loader_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    // Reset only after the join; sooner, the loader could miss the stop and wait on.
    stopping_ = false;
    // Requests the loader will never answer now fail at the next pump.
    for (Waiting& waiting : waiting_) {
        if (!waiting.cached) waiting.cached = waiting.failed = true;
    }
}

}  // namespace engine
