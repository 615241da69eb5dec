#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

class HttpRequest;

/// The reply to one `HttpRequest`: whether the transfer succeeded, the HTTP status (-1 when no
/// HTTP answer arrived), the body and the transfer's error text. An HTTP error status is a
/// successful transfer. The reply retains its request.
class HttpResponse : public engine::Object {
public:
    /// A reply for the request (retained), with code -1 and not succeeded. Safe on any thread.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    bool isSucceed() const { return succeeded_; }
    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    int getResponseCode() const { return code_; }
    void setResponseCode(int code) { code_ = code; }
    std::vector<char>& getResponseData() { return body_; }
    const std::vector<char>& getResponseData() const { return body_; }
    /// The body as text (zero bytes included).
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    /// Reply headers are not collected; always empty.
    const std::vector<char>& getResponseHeader() const { return headers_; }
    const std::string& getErrorBuffer() const { return error_; }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_;
    bool succeeded_ = false;
    std::vector<char> body_;
    std::vector<char> headers_;
    int code_ = -1;
    std::string error_;
};
