// An event's description file as the event server hands it out, checked when the server's poll
// reply announces the event: a forged, mismatched or unreadable copy changes nothing and goes.
// The first byte is the announced version (1-8); the rest is the file.
#include <cstdint>
#include <string>

#include "foundation/FileUtil.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/NumberUtil.h"
#include "foundation/StringUtil.h"
#include "fuzz/FuzzSupport.h"
#include "state/KUserManager.h"
#include "foundation/VyrContentManager.h"
#include "state/VyrEventManager.h"
#include "state/VyrUserManager.h"

namespace {

constexpr std::int64_t kNow = 1700000000;

void announce(int version) {
    HttpRequest* request = HttpRequest::create();
    request->setTag("update");
    HttpResponse* response = new HttpResponse(request);
    response->setResponseCode(200);
    response->setSucceed(true);
    const std::string body = StringUtil::formatString("{\"eventId\":1,\"eventVersion\":%d}", version);
    response->getResponseData().assign(body.begin(), body.end());
    VyrEventManager::sharedManager()->onHttpRequestCompleted(nullptr, response);
    response->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::freshFolders();
    NumberUtil::setFixedTime(kNow);
    VyrEventManager::destroyForTesting();
    VyrContentManager::destroyForTesting();
    KUserManager::resetForTesting();

    const std::string cache = FileUtil::getWritablePath(false);
    const int version = 1 + (data[0] & 7);
    fuzz::writeFile(cache + "event1.json", data + 1, size - 1);
    for (const char* name : {"button", "startPopup", "infoPopup", "endPopup", "environment", "enemy1", "interface"}) {
        const std::string file = cache + "event1_" + name + ".zip";
        const std::string note = std::to_string(version);
        const std::string layout = "PK\x03\x04 layout";
        fuzz::writeFile(file, reinterpret_cast<const std::uint8_t*>(layout.data()), layout.size());
        fuzz::writeFile(file + ".string", reinterpret_cast<const std::uint8_t*>(note.data()), note.size());
    }
    // The files are in place before anything looks at the folder (the file layer indexes it once).
    VyrUserManager::sharedManager()->setLongValueForKey(kNow, "server_time");
    announce(version);
    VyrEventManager* events = VyrEventManager::sharedManager();
    events->getShowUI();
    events->getTimeLeftString();
    events->getGlobalProgressRatio();
    events->getMilestones();
    events->getRewards();

    fuzz::endOfInput();
    VyrEventManager::destroyForTesting();
    VyrContentManager::destroyForTesting();
    KUserManager::resetForTesting();
    NumberUtil::useRealTime();
    fuzz::endOfInput();
    return 0;
}
