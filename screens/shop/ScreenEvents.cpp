/*
 * Routes analytics events to a sink when one is set, otherwise to the tracking manager, and drops
 * them when neither exists. The name lookups ask the manager directly and pass the sink by.
 */
#include "screens/shop/ScreenEvents.h"

#include <utility>

#include "platform/VyrEventTrackingManager.h"

namespace {
ScreenEvents::Sink& sink() {
    // Built on first use and empty until a sink is set, so events go to the manager by default.
    static ScreenEvents::Sink stored;
    return stored;
}
}  // namespace

void ScreenEvents::track(const std::string& name, const Parameters& parameters) {
    if (sink()) {
        sink()(name, parameters);
        return;
    }
    if (VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager()) {
        tracking->trackEventWithParameters(name, parameters);
    }
}

void ScreenEvents::setSinkForTesting(Sink replacement) { sink() = std::move(replacement); }

std::string ScreenEvents::crateTrackingName(int crateType) {
    VyrEventTrackingManager* tracking = VyrEventTrackingManager::sharedManager();
    return tracking ? tracking->getCrateNameForTracking(crateType) : std::string();
}

std::string ScreenEvents::pageTrackingName(const std::string& pageId) {
    return VyrEventTrackingManager::getPageNameForTracking(pageId);
}
