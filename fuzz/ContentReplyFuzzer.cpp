// The content updater's replies: the first byte picks the kind (version probe, version list,
// downloaded archive) and the status, the rest is the body. Nothing reaches the network: the
// requests a reply starts fail at once and are handed back as failed replies.
#include <cstdint>
#include <string>

#include "engine/base/String.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"
#include "foundation/VyrContentManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    fuzz::freshFolders();
    static const char* const tags[] = {"config", "download_file", "test_connection", "other"};
    static const char* const names[] = {"configs.json", "gatcha_rates.csv", "event1_button.zip", "remote_config.json"};
    const unsigned kind = data[0] & 3u;
    const int code = (data[0] & 4u) ? 404 : (data[0] & 8u) ? 403 : 200;

    VyrContentManager* content = VyrContentManager::sharedManager();
    HttpRequest* request = HttpRequest::create();
    request->setTag(tags[kind]);
    request->setUrl(std::string("http://127.0.0.1:1/") + names[(data[0] >> 4) & 3u] + ".r" + std::to_string(data[0] >> 6));
    request->setUserObject(engine::String::create(names[(data[0] >> 4) & 3u]));
    HttpResponse* response = new HttpResponse(request);
    response->setSucceed((data[0] & 0x80u) == 0 || code == 200);
    response->setResponseCode(code);
    response->getResponseData().assign(data + 1, data + size);
    content->onHttpRequestCompleted(nullptr, response);
    response->release();
    for (const char* name : names) {
        content->getLocalVersion(name);
        content->getPath(name);
    }
    fuzz::endOfInput();
    VyrContentManager::destroyForTesting();
    fuzz::endOfInput();
    return 0;
}
