#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/base/Object.h"

class HttpRequest;
class HttpResponse;

/// Performs every network request of the game on six worker threads over libcurl, and hands
/// the replies to their requesters on the main thread, at most six a frame.
///
/// Requests wait in one queue (a mutex and a counting semaphore); replies come back on a second
/// queue with its own mutex, which `dispatchResponseCallbacks` drains on the main thread. Every
/// request that is sent gets exactly one reply: when the workers cannot be started, it is answered
/// with a failed reply (code -1). HTTPS always verifies the certificate chain and the host name;
/// the trusted authorities are the system's unless `setCABundle` names a bundle file.
class HttpClient : public engine::Object {
public:
    static constexpr int WORKER_COUNT = 6;
    static constexpr int DISPATCH_PER_FRAME = 6;
    static constexpr int MAX_REDIRECTS = 3;
    /// Reply bodies are refused beyond a size set per request; these are the sizes by kind.
    static constexpr std::size_t MAX_BODY_SIZE = 4u * 1024 * 1024;          // any request
    static constexpr std::size_t MAX_SMALL_BODY_SIZE = 64u * 1024;          // version replies, probes
    static constexpr std::size_t MAX_ARCHIVE_BODY_SIZE = 8u * 1024 * 1024;  // content archives
    /// A transfer slower than this many bytes a second for `LOW_SPEED_TIME` seconds fails.
    static constexpr long LOW_SPEED_LIMIT = 64;
    static constexpr long LOW_SPEED_TIME = 10;

    /// The client; the first call creates it with its dispatcher paused.
    static HttpClient* sharedManager();
    /// Stops the workers and releases the client.
    static void destroyInstance();

    /// Queues the request (null does nothing); the client keeps it until its reply is dispatched.
    void send(HttpRequest* request);
    /// Answers every request still queued with a failed reply (code -1), oldest first.
    void clearRequestQueue();
    /// Queued requests not yet taken by a worker.
    int getQueueLength();
    /// Finished replies waiting for the dispatcher.
    int getReplyQueueLength();
    /// Requests sent whose reply has not been dispatched yet (main thread).
    int getPendingCount() const { return pending_; }
    /// Whether the dispatcher is paused (nothing pending).
    bool isDispatcherPaused() const { return paused_; }

    /// The per-frame dispatcher: hands up to six finished replies to their callbacks.
    void dispatchResponseCallbacks(float dt);

    /// A PEM bundle of trusted authorities for every later transfer; empty means the system's.
    void setCABundle(const std::string& path);
    std::string getCABundle();

    static int getTimeoutForConnect() { return 5; }
    static int getTimeoutForRead() { return 10; }

    /// Development switch, taken from `DebugManager` when the client is made: route transfers
    /// through a local debugging proxy.
    static bool DEBUG_CONNECTION_WITH_CHARLES;
    static std::string DEBUG_PROXY_HOST;
    static int DEBUG_PROXY_PORT;

    /// Replayed runs: no request leaves the process; each fails as an unreachable network does,
    /// answered at the next frame's dispatch, so the game meets the failure at a fixed frame.
    static bool OFFLINE;

    /// Makes the next worker start-up fail, to exercise the failed-reply path (tests only).
    static bool FAIL_WORKER_START_FOR_TESTING;

    struct Shared;

private:
    HttpClient();
    ~HttpClient() override;
    bool startWorkers();

    std::shared_ptr<Shared> shared_;
    bool started_ = false;
    bool workersRunning_ = false;
    int pending_ = 0;
    bool paused_ = true;
};
