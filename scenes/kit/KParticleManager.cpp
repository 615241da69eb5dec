/*
 * Turns an effect path into a particle system, parsing the file on first use and building later
 * systems from the kept dictionary.
 */
#include "scenes/kit/KParticleManager.h"

#include "foundation/FileUtil.h"
#include "scenes/kit/ParticleSystem.h"

KParticleManager* KParticleManager::sharedManager() {
    static KParticleManager* shared = new KParticleManager;  // lives for the process
    return shared;
}

engine::Dictionary* KParticleManager::getDict(const std::string& path) {
    auto found = cache_.find(path);
    if (found != cache_.end()) return found->second.get();
    engine::Dictionary* dictionary = engine::Dictionary::fromPlistFile(FileUtil::fullPathFromRelativePath(path));
    // A failure is not stored, so the next request tries the file again.
    if (!dictionary) return nullptr;
    cache_[path] = dictionary;
    return dictionary;
}

ParticleSystem* KParticleManager::particleWithFile(const std::string& path) {
    engine::Dictionary* dictionary = getDict(path);
    if (!dictionary) return nullptr;
    // The folder goes along with its slash: "fx/rain.plist" gives "fx/", and a bare file name
    // gives an empty string.
    const std::size_t slash = path.find_last_of('/');
    return ParticleSystem::createWithDictionary(dictionary,
                                                slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

void KParticleManager::purgeCache() { cache_.clear(); }
