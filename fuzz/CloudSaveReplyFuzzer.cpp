// The cloud save's replies: the server configuration, the master check, an upload's answer and a
// downloaded save. The first byte picks the reply and its status, the rest is the body. The
// player's state is a host in memory; nothing reaches the network.
#include <cstdint>
#include <string>

#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/NumberUtil.h"
#include "fuzz/FuzzSupport.h"
#include "platform/VyrCloudSaveManager.h"
#include "tests/platform/FakePlatformHost.h"

namespace {

using M = VyrCloudSaveManager;

void reply(void (M::*handler)(HttpClient*, HttpResponse*), const std::string& tag, int code, bool succeeded,
           const std::uint8_t* body, std::size_t size) {
    HttpRequest* request = HttpRequest::create();
    request->setTag(tag);
    HttpResponse* response = new HttpResponse(request);
    response->setSucceed(succeeded);
    response->setResponseCode(code);
    response->getResponseData().assign(body, body + size);
    (M::sharedManager()->*handler)(nullptr, response);
    response->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::freshFolders();
    NumberUtil::setFixedTime(1800000000);
    M::destroyForTesting();
    FakePlatformHost::install();
    M::sharedManager()->setCloudID("33333333-3333-4333-8333-333333333333");
    static const int codes[] = {200, 200, 403, 404};
    const int code = codes[(data[0] >> 2) & 3u];
    const bool succeeded = (data[0] & 0x10u) == 0;
    const std::uint8_t* body = data + 1;
    switch (data[0] & 3u) {
        case 0: reply(&M::onConfigDownloaded, "config", code, succeeded, body, size - 1); break;
        case 1: reply(&M::onDownloaded, "master_file", code, succeeded, body, size - 1); break;
        case 2: reply(&M::onUploaded, (data[0] & 0x20u) ? "c_u_overwrite" : "c_u_normal", code, succeeded, body, size - 1); break;
        default: reply(&M::onDownloaded, "download_file", code, succeeded, body, size - 1); break;
    }
    M::sharedManager()->update();
    fuzz::endOfInput();
    M::destroyForTesting();
    PlatformHost::install(nullptr);
    NumberUtil::useRealTime();
    fuzz::endOfInput();
    return 0;
}
