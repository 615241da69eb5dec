#include "foundation/HttpClient.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>

#include <curl/curl.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "foundation/DebugManager.h"
#include "foundation/HttpRequest.h"
#include "foundation/HttpResponse.h"

bool HttpClient::DEBUG_CONNECTION_WITH_CHARLES = false;
std::string HttpClient::DEBUG_PROXY_HOST = "127.0.0.1";
int HttpClient::DEBUG_PROXY_PORT = 8888;
bool HttpClient::FAIL_WORKER_START_FOR_TESTING = false;
bool HttpClient::OFFLINE = false;

// What the workers share with the client. Each worker holds a reference, so the queues, locks
// and semaphore outlive the client until the last worker has ended.
struct HttpClient::Shared {
    sem_t semaphore;
    bool semaphoreReady = false;
    std::mutex requestMutex;
    std::deque<HttpRequest*> requests;
    std::string caBundle;
    std::mutex responseMutex;
    std::deque<HttpResponse*> responses;
    bool quit = false;  // under requestMutex

    ~Shared() {
        for (HttpRequest* request : requests) request->release();
        for (HttpResponse* response : responses) response->release();
        if (semaphoreReady) sem_destroy(&semaphore);
    }
};

namespace {

HttpClient* g_client = nullptr;

// Where a reply body goes: refused beyond its limit, and nothing may leave the callback.
struct BodySink {
    std::vector<char>* body = nullptr;
    std::size_t limit = 0;
    bool overLimit = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    const std::size_t length = size * count;
    if (length > sink->limit || sink->body->size() > sink->limit - length) {
        sink->overLimit = true;
        return 0;  // curl then fails the transfer
    }
    try {
        sink->body->insert(sink->body->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        sink->overLimit = true;
        return 0;
    }
    return length;
}

bool isHttps(const std::string& url) { return url.compare(0, 8, "https://") == 0; }

// One transfer on a worker thread; fills the reply. Answers whether the transfer succeeded.
bool performTransfer(HttpRequest* request, HttpResponse* response, const std::string& caBundle) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        response->setErrorBuffer("could not create a transfer handle");
        return false;
    }
    request->onBeginRequest();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const std::string& line : request->getHeaders()) {
        curl_slist* grown = curl_slist_append(headers, line.c_str());
        if (grown) headers = grown;
    }
    bool ok = curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (ok) ok = curl_easy_setopt(curl, option, value) == CURLE_OK;
    };
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(request->getTimeoutForConnect()));
    set(CURLOPT_TIMEOUT, static_cast<long>(request->getTimeoutForRead()));
    if (headers) set(CURLOPT_HTTPHEADER, headers);
    set(CURLOPT_USERAGENT, "Mozilla/5.0");
    set(CURLOPT_URL, request->getUrl().c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    BodySink sink{&response->getResponseData(), request->getMaxBodySize(), false};
    set(CURLOPT_WRITEFUNCTION, appendBody);
    set(CURLOPT_WRITEDATA, &sink);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->getMaxBodySize()));
    set(CURLOPT_LOW_SPEED_LIMIT, HttpClient::LOW_SPEED_LIMIT);
    set(CURLOPT_LOW_SPEED_TIME, HttpClient::LOW_SPEED_TIME);
    if (HttpClient::DEBUG_CONNECTION_WITH_CHARLES) {
        set(CURLOPT_PROXY, HttpClient::DEBUG_PROXY_HOST.c_str());
        set(CURLOPT_PROXYPORT, static_cast<long>(HttpClient::DEBUG_PROXY_PORT));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.empty()) set(CURLOPT_CAINFO, caBundle.c_str());
    if (request->getRequestType() == HttpRequest::kHttpPost) {
        const std::vector<char>& body = request->getRequestData();
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        set(CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
        set(CURLOPT_COOKIEFILE, "");
        if (!request->getCookie().empty()) set(CURLOPT_COOKIE, request->getCookie().c_str());
    } else {
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, static_cast<long>(HttpClient::MAX_REDIRECTS));
        // A secure request never follows a redirect to plain http.
        set(CURLOPT_REDIR_PROTOCOLS_STR, isHttps(request->getUrl()) ? "https" : "http,https");
    }
    CURLcode result = ok ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective) request->setEffectiveUrl(effective);
    bool succeeded = ok && result == CURLE_OK;
    if (succeeded) {
        long code = -1;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        response->setResponseCode(static_cast<int>(code));
    } else {
        std::string error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        if (sink.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
            error = "reply body over " + std::to_string(request->getMaxBodySize()) + " bytes";
        }
        response->getResponseData().clear();
        response->getResponseData().shrink_to_fit();
        std::string url = HttpRequest::loggableUrl(request->getEffectiveUrl(), SOLVANE_DEVELOPMENT != 0);
        engine::log(engine::LogPriority::Warn, "Curl tFinalURL: %s", url.c_str());
        engine::log(engine::LogPriority::Warn, "### Curl error code: %d", static_cast<int>(result));
        engine::log(engine::LogPriority::Warn, "### Curl error tFinalURL: %s", url.c_str());
        response->setErrorBuffer(error);
    }
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    request->onEndRequest();
    return succeeded;
}

void* workerMain(void* argument) {
    std::unique_ptr<std::shared_ptr<HttpClient::Shared>> holder(static_cast<std::shared_ptr<HttpClient::Shared>*>(argument));
    HttpClient::Shared& shared = **holder;
    for (;;) {
        if (sem_wait(&shared.semaphore) != 0) {
            if (errno == EINTR) continue;
            engine::log(engine::LogPriority::Error, "HttpRequest async thread semaphore error: %s", std::strerror(errno));
            return nullptr;
        }
        HttpRequest* request = nullptr;
        std::string caBundle;
        {
            std::lock_guard<std::mutex> lock(shared.requestMutex);
            if (shared.quit) {
                for (HttpRequest* queued : shared.requests) queued->release();
                shared.requests.clear();
                return nullptr;
            }
            if (!shared.requests.empty()) {
                request = shared.requests.front();
                shared.requests.pop_front();
            }
            caBundle = shared.caBundle;
        }
        if (!request) continue;
        HttpResponse* response = new HttpResponse(request);
        request->setResponse(response);
        int type = request->getRequestType();
        if (type == HttpRequest::kHttpGet || type == HttpRequest::kHttpPost) {
            response->setSucceed(performTransfer(request, response, caBundle));
        } else {
            engine::log(engine::LogPriority::Warn, "HttpClient: only GET and POST are supported");
            response->setErrorBuffer("unsupported request type");
        }
        request->release();
        std::lock_guard<std::mutex> lock(shared.responseMutex);
        shared.responses.push_back(response);
    }
}

}  // namespace

HttpClient* HttpClient::sharedManager() {
    if (!g_client) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        DEBUG_CONNECTION_WITH_CHARLES = SOLVANE_DEVELOPMENT && DebugManager::DEBUG_CONNECTION_WITH_CHARLES;
        g_client = new HttpClient();
        // The dispatcher runs every frame while replies are pending, and sleeps otherwise.
        engine::Scheduler& scheduler = engine::Director::shared().scheduler();
        scheduler.schedule(g_client, &HttpClient::dispatchResponseCallbacks, 0.0f);
        scheduler.pauseTarget(g_client);
    }
    return g_client;
}

void HttpClient::destroyInstance() {
    if (!g_client) return;
    HttpClient* client = g_client;
    g_client = nullptr;
    engine::Director::shared().scheduler().unscheduleAllForTarget(client);
    client->release();
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {}

HttpClient::~HttpClient() {
    if (!workersRunning_) return;
    {
        std::lock_guard<std::mutex> lock(shared_->requestMutex);
        shared_->quit = true;
    }
    for (int i = 0; i < WORKER_COUNT; ++i) sem_post(&shared_->semaphore);
}

bool HttpClient::startWorkers() {
    started_ = true;
    if (sem_init(&shared_->semaphore, 0, 0) != 0) {
        engine::log(engine::LogPriority::Error, "Init HttpRequest Semaphore failed");
        return false;
    }
    shared_->semaphoreReady = true;
    int running = 0;
    for (int i = 0; i < WORKER_COUNT && !FAIL_WORKER_START_FOR_TESTING; ++i) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) continue;
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        auto* holder = new std::shared_ptr<Shared>(shared_);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, workerMain, holder) == 0) {
            ++running;
        } else {
            delete holder;
        }
        pthread_attr_destroy(&attributes);
    }
    FAIL_WORKER_START_FOR_TESTING = false;
    if (running == 0) engine::log(engine::LogPriority::Error, "HttpClient: no worker thread could be started");
    workersRunning_ = running > 0;
    return workersRunning_;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (!started_ && !OFFLINE) startWorkers();
    ++pending_;
    request->retain();
    if (paused_) engine::Director::shared().scheduler().resumeTarget(this);
    paused_ = false;
    if (OFFLINE || !workersRunning_) {
        // Nobody will perform the transfer: answer at once, as a failed transfer.
        HttpResponse* response = new HttpResponse(request);
        request->setResponse(response);
        response->setErrorBuffer(OFFLINE ? "offline run" : "no worker thread is running");
        request->release();
        std::lock_guard<std::mutex> lock(shared_->responseMutex);
        shared_->responses.push_back(response);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(shared_->requestMutex);
        shared_->requests.push_back(request);
    }
    sem_post(&shared_->semaphore);
}

void HttpClient::clearRequestQueue() {
    for (;;) {
        HttpRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(shared_->requestMutex);
            if (shared_->requests.empty()) return;
            request = shared_->requests.front();
            shared_->requests.pop_front();
        }
        HttpResponse* response = new HttpResponse(request);
        request->setResponse(response);
        request->release();
        std::lock_guard<std::mutex> lock(shared_->responseMutex);
        shared_->responses.push_back(response);
    }
}

int HttpClient::getQueueLength() {
    std::lock_guard<std::mutex> lock(shared_->requestMutex);
    return static_cast<int>(shared_->requests.size());
}

int HttpClient::getReplyQueueLength() {
    std::lock_guard<std::mutex> lock(shared_->responseMutex);
    return static_cast<int>(shared_->responses.size());
}

void HttpClient::dispatchResponseCallbacks(float) {
    for (int i = 0; i < DISPATCH_PER_FRAME && !paused_; ++i) {
        HttpResponse* response = nullptr;
        {
            std::lock_guard<std::mutex> lock(shared_->responseMutex);
            if (!shared_->responses.empty()) {
                response = shared_->responses.front();
                shared_->responses.pop_front();
            }
        }
        if (response) {
            --pending_;
            HttpRequest* request = response->getHttpRequest();
            engine::Object* target = request ? request->getTarget() : nullptr;
            SEL_HttpResponse callback = request ? request->getSelector() : nullptr;
            if (target && callback) (target->*callback)(this, response);
            response->release();
        }
        if (pending_ <= 0) {
            pending_ = 0;
            paused_ = true;
            engine::Director::shared().scheduler().pauseTarget(this);
        }
    }
}

void HttpClient::setCABundle(const std::string& path) {
    std::lock_guard<std::mutex> lock(shared_->requestMutex);
    shared_->caBundle = path;
}

std::string HttpClient::getCABundle() {
    std::lock_guard<std::mutex> lock(shared_->requestMutex);
    return shared_->caBundle;
}
