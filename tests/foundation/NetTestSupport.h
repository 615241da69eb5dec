#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"

/// Keeps what its callback received, as a requester would.
class ReplyRecorder : public engine::Object {
public:
    struct Reply {
        std::string tag;
        bool succeeded = false;
        int code = 0;
        std::string body;
        std::string error;
        std::string effectiveUrl;
    };

    void onReply(HttpClient*, HttpResponse* response) {
        Reply reply;
        HttpRequest* request = response->getHttpRequest();
        reply.tag = request->getTag();
        reply.succeeded = response->isSucceed();
        reply.code = response->getResponseCode();
        reply.body = response->getResponseDataString();
        reply.error = response->getErrorBuffer();
        reply.effectiveUrl = request->getEffectiveUrl();
        replies.push_back(reply);
    }

    std::vector<Reply> replies;
};

/// Runs frames (dispatch, then the end-of-frame release) until the condition holds or a generous
/// safety limit passes; answers the condition. Frames are paced loosely so workers can finish.
inline bool runFramesUntil(const std::function<bool()>& condition, int maxFrames = 6000) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (condition()) return true;
        HttpClient::sharedManager()->dispatchResponseCallbacks(1.0f / 60);
        engine::AutoreleasePool::shared().drain();
        usleep(5000);
    }
    return condition();
}

/// A GET (or POST) to the address whose reply goes to the recorder.
inline HttpRequest* makeRequest(ReplyRecorder* recorder, const std::string& url, const std::string& tag,
                                int type = HttpRequest::kHttpGet) {
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(type);
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback(recorder, httpresponse_selector(ReplyRecorder::onReply));
    return request;
}
