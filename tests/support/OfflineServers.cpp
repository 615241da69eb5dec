// Every test binary above the engine starts with each server on a closed loopback port, so a test
// that sends a request without a server of its own gets a refused connection at once. The build's
// addresses are names that do not resolve: a request to one would ask the network's DNS, slowly,
// and a lookup still under way in a worker thread at the end of the process shows as a leak inside
// the C library's resolver under the leak check. Tests with a server configure their own.
#include <gtest/gtest.h>

#include "foundation/ServerConfig.h"

namespace {

class OfflineServers : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string closed = "https://127.0.0.1:1/";
        ServerConfig::configure(closed, closed, closed, closed);
    }
};

// Registered before main; gtest owns the environment and runs it before the first test.
::testing::Environment* const offlineServers = ::testing::AddGlobalTestEnvironment(new OfflineServers);

}  // namespace
