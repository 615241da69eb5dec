/*
 * Holds its request retained; the back pointer is cleared before the release, which may destroy
 * the request.
 */
#include "foundation/HttpResponse.h"

#include "foundation/HttpRequest.h"

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (!request_) return;
    if (request_->getResponse() == this) request_->setResponse(nullptr);
    request_->release();
}
