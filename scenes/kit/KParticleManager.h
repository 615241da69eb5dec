#pragma once

#include <map>
#include <string>

#include "engine/base/Dictionary.h"

class ParticleSystem;

/// The process-wide cache of parsed particle effects, so an effect file is read once however
/// many systems use it. The cache holds the only reference to each parsed effect.
class KParticleManager {
public:
    static KParticleManager* sharedManager();

    /// A new system from the effect at `path`, released at the end of the frame; null when the
    /// effect cannot be read.
    ParticleSystem* particleWithFile(const std::string& path);
    /// The parsed effect at `path` (as passed in), read on first use; null when the file is
    /// missing or holds no dictionary.
    engine::Dictionary* getDict(const std::string& path);
    /// Forgets every parsed effect; the next use reads the file again.
    void purgeCache();
    std::size_t cachedCount() const { return cache_.size(); }

private:
    KParticleManager() = default;
    std::map<std::string, engine::RefPtr<engine::Dictionary>> cache_;
};
