/*
 * Reads the engine's object counters for diagnostics: one function adjusts a single object's
 * reference count for the release pool, the other gathers live counts into lines, logs them and
 * returns them. Neither keeps state.
 */
#include "scenes/kit/RetainUtil.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "foundation/StringUtil.h"

unsigned RetainUtil::effectiveRetainCount(const engine::Object* object) {
    if (!object) return 0;
    unsigned count = object->retainCount();
    // The test for a positive count keeps the unsigned value from wrapping. At most 1 comes off: a
    // count of 2 with a pending release answers 1.
    if (count > 0 && engine::AutoreleasePool::shared().pendingAutoreleases(object) > 0) --count;
    return count;
}

std::vector<std::string> RetainUtil::logLiveObjects() {
    engine::Scheduler& scheduler = engine::Director::shared().scheduler();
    std::vector<std::string> lines = {
        StringUtil::formatString("ParticleSystemQuad: %ld", engine::ParticleEmitter::liveCount()),
        StringUtil::formatString("Sprite: %ld", engine::Sprite::liveCount()),
        StringUtil::formatString("Texture2D: %ld", static_cast<long>(engine::Texture::liveCount())),
        StringUtil::formatString("RenderTexture: %ld", engine::RenderTexture::liveCount()),
        StringUtil::formatString("Dictionary: %ld", engine::Dictionary::liveCount()),
        "Array: 0",
        "Image",
        StringUtil::formatString("Scheduler: %zu selectors, %zu updates", scheduler.timerCount(), scheduler.updateCount()),
    };
    // The line goes in as an argument, so a percent sign in it would not be read as a format.
    for (const std::string& line : lines) engine::log(engine::LogPriority::Debug, "%s", line.c_str());
    return lines;
}
