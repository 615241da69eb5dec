#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Object.h"

class HttpClient;
class HttpResponse;

/// The callback of a request: a member operation of the target, called on the main thread.
using SEL_HttpResponse = void (engine::Object::*)(HttpClient* client, HttpResponse* response);
#define httpresponse_selector(fn) static_cast<SEL_HttpResponse>(&fn)

/// One network request: method, address, optional body, headers and cookie text, a tag the
/// requester dispatches on, a retained target with its callback, a retained user object and
/// the timeouts.
///
/// Made on the main thread, then handed to `HttpClient::send`, which keeps it alive until its
/// reply has been dispatched; a worker thread only reads it (and fills the effective address and
/// the times) while the transfer runs.
class HttpRequest : public engine::Object {
public:
    enum Type { kHttpGet = 0, kHttpPost = 1, kHttpUnknown = 4 };

    /// An unset request (type `kHttpUnknown`, client default timeouts), autoreleased.
    static HttpRequest* create();
    HttpRequest();
    ~HttpRequest() override;

    void setRequestType(int type) { type_ = type; }
    int getRequestType() const { return type_; }
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    const std::string& getEffectiveUrl() const { return effectiveUrl_; }
    void setEffectiveUrl(const std::string& url) { effectiveUrl_ = url; }
    void setRequestData(const char* bytes, std::size_t length);
    const std::vector<char>& getRequestData() const { return body_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setCookie(const std::string& cookie) { cookie_ = cookie; }
    const std::string& getCookie() const { return cookie_; }
    /// Retains the target (null allowed) and keeps the callback to call on it.
    void setResponseCallback(engine::Object* target, SEL_HttpResponse callback);
    engine::Object* getTarget() const { return target_; }
    SEL_HttpResponse getSelector() const { return callback_; }
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    /// Seconds allowed for the whole transfer.
    void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
    int getTimeoutForRead() const { return readTimeout_; }
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    /// The largest reply body taken; a longer one fails the reply.
    void setMaxBodySize(std::size_t bytes) { maxBodySize_ = bytes; }
    std::size_t getMaxBodySize() const { return maxBodySize_; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    long getBeginTime() const { return beginTime_; }
    long getEndTime() const { return endTime_; }

    /// The reply while it exists (not a counted reference), else null.
    HttpResponse* getResponse() const { return response_; }
    void setResponse(HttpResponse* response) { response_ = response; }

    void onBeginRequest();
    void onEndRequest();

    /// The address as logs may show it: whole in development builds; without its query and
    /// fragment in release builds, since queries carry the player's ids.
    static std::string loggableUrl(const std::string& url, bool development);
    /// Keeps the low byte of each wide character.
    static std::string narrow(const std::wstring& text);

private:
    int type_ = kHttpUnknown;
    std::string url_;
    std::string effectiveUrl_;
    std::vector<char> body_;
    std::string tag_;
    std::string cookie_;
    engine::Object* target_ = nullptr;
    SEL_HttpResponse callback_ = nullptr;
    std::vector<std::string> headers_;
    int readTimeout_;
    int connectTimeout_;
    std::size_t maxBodySize_;
    long beginTime_ = -1;
    long endTime_ = -1;
    HttpResponse* response_ = nullptr;
};
