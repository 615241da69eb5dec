/*
 * Forwards prefix removal to the engine's shared texture cache, keeping no state here.
 */
#include "scenes/kit/TextureCacheUtil.h"

#include "engine/render/TextureCache.h"

void TextureCacheUtil::removeTexturesWithPrefix(const std::string& prefix) {
    engine::TextureCache::shared().removeWithPrefix(prefix);
}
