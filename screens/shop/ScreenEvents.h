#pragma once

#include <functional>
#include <map>
#include <string>

/// The analytics events the crate screens raise, and the tracking names they carry. Tests catch
/// the events with a sink instead of sending them.
class ScreenEvents {
public:
    using Parameters = std::map<std::string, std::string>;
    using Sink = std::function<void(const std::string& name, const Parameters& parameters)>;

    static void track(const std::string& name, const Parameters& parameters);
    /// A set sink receives every event in place of the tracking service; null restores it.
    static void setSinkForTesting(Sink sink);

    /// `VyrEventTrackingManager::getCrateNameForTracking`; empty without the service.
    static std::string crateTrackingName(int crateType);
    /// `VyrEventTrackingManager::getPageNameForTracking`.
    static std::string pageTrackingName(const std::string& pageId);
};
