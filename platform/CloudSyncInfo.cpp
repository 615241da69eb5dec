/*
 * Copies the five synced progress values out of PlatformHost into a plain object, a snapshot that
 * later host changes do not alter.
 */
#include "platform/CloudSyncInfo.h"

#include "platform/PlatformHost.h"

CloudSyncInfo CloudSyncInfo::fromSyncedValues() {
    PlatformHost& host = PlatformHost::get();
    CloudSyncInfo info;
    info.rank = host.getRankSynced();
    info.credits = host.getTotalCreditsSyncedText();
    info.diamonds = host.getTotalDiamondsSynced();
    info.prestigePoints = host.getTotalPrestigePointsSynced();
    info.prestigeCount = host.getPrestigeCountSynced();
    return info;
}
