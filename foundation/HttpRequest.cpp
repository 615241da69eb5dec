/*
 * Keeps the callback target retained and logs each transfer. onBeginRequest stamps the start that
 * onEndRequest subtracts, so it must run first; both pass the address through loggableUrl before
 * logging it.
 */
#include "foundation/HttpRequest.h"

#include <ctime>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "foundation/HttpClient.h"
#include "foundation/HttpResponse.h"

HttpRequest* HttpRequest::create() { return engine::create(new (std::nothrow) HttpRequest); }

HttpRequest::HttpRequest()
    : readTimeout_(HttpClient::getTimeoutForRead()),
      connectTimeout_(HttpClient::getTimeoutForConnect()),
      maxBodySize_(HttpClient::MAX_BODY_SIZE) {}

HttpRequest::~HttpRequest() {
    if (target_) target_->release();
}

void HttpRequest::setRequestData(const char* bytes, std::size_t length) {
    // Null bytes leave an empty body whatever the length, since no offset is added to null.
    body_.assign(bytes, bytes ? bytes + length : bytes);
}

void HttpRequest::setResponseCallback(engine::Object* target, SEL_HttpResponse callback) {
    // Retaining before releasing keeps the target alive when the same one is set again.
    if (target) target->retain();
    if (target_) target_->release();
    target_ = target;
    callback_ = callback;
}

void HttpRequest::onBeginRequest() {
    beginTime_ = static_cast<long>(std::time(nullptr));
    engine::log(engine::LogPriority::Debug, "onBeginRequest(%s): %ld",
                loggableUrl(url_, SOLVANE_DEVELOPMENT != 0).c_str(), beginTime_);
}

void HttpRequest::onEndRequest() {
    endTime_ = static_cast<long>(std::time(nullptr));
    long elapsed = endTime_ - beginTime_;
    long size = response_ ? static_cast<long>(response_->getResponseData().size()) : 0;
    std::string url = loggableUrl(url_, SOLVANE_DEVELOPMENT != 0);
    engine::log(engine::LogPriority::Debug, "onEndRequest(%s): time: %ld, size: %ld", url.c_str(), elapsed, size);
    if (size > 4096) {
        // Times are whole seconds, so a quick transfer can show 0; counting it as 1 avoids
        // dividing by zero, and 8192 bytes then log 8.00.
        double seconds = elapsed > 0 ? static_cast<double>(elapsed) : 1.0;
        engine::log(engine::LogPriority::Debug, "onEndRequest: kbps: %.2f", (static_cast<double>(size) / 1024.0) / seconds);
    }
}

std::string HttpRequest::loggableUrl(const std::string& url, bool development) {
    if (development) return url;
    // With neither mark present, find_first_of gives npos and substr keeps the whole address.
    return url.substr(0, url.find_first_of("?#"));
}

std::string HttpRequest::narrow(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    // For example, 0x0141 becomes 0x41.
    for (wchar_t c : text) result += static_cast<char>(static_cast<unsigned char>(c & 0xFF));
    return result;
}
