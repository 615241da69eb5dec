/*
 * Holds the installed host with a neutral fallback; install destroys the previous host, so
 * references from get() must not outlive it.
 */
#include "platform/PlatformHost.h"

namespace {

std::unique_ptr<PlatformHost>& installed() {
    static std::unique_ptr<PlatformHost> host;
    return host;
}

}  // namespace

PlatformHost& PlatformHost::get() {
    static PlatformHost neutral;
    std::unique_ptr<PlatformHost>& host = installed();
    return host ? *host : neutral;
}

void PlatformHost::install(std::unique_ptr<PlatformHost> host) { installed() = std::move(host); }
