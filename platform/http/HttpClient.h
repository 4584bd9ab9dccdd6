#pragma once
// Non-blocking HTTP GET and POST over one libcurl multi handle. Nothing runs on another thread: Poll(),
// called once per frame, moves the transfers on and runs finished callbacks on the caller's thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpResponse {
    long status = 0;            // HTTP status; 0 when no answer came (refused, timeout, cancelled)
    std::vector<uint8_t> body;  // whatever the server sent, also for an error status
    std::string error;          // empty when a 2xx answer arrived in full
    std::string contentType;
    bool ok() const { return error.empty(); }
};

using HttpRequestId = std::uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = 16u * 1024u * 1024u;  // larger answers fail instead of filling memory
    long maxRedirects = 5;
};

class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();  // drops every transfer without running its callback
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the callback runs once from a later Poll() (never from inside Get).
    // Only http:// and https:// addresses are fetched; anything else fails on the next Poll().
    HttpRequestId Get(const std::string& url, HttpCallback done);
    // Starts a POST of `body` sent as `contentType` (e.g. "application/x-www-form-urlencoded");
    // answers like Get. A redirect after it is followed with a GET, as a browser does.
    HttpRequestId Post(const std::string& url, const std::string& contentType, const std::string& body,
                       HttpCallback done);
    // The callback of a cancelled request never runs. False when the id is unknown or finished.
    bool Cancel(HttpRequestId id);
    void CancelAll();

    // Moves transfers on without blocking and runs the callbacks of those that ended.
    void Poll();
    // Waits up to timeoutMs for network activity, then polls. For tests and tools, not the frame loop.
    void PollWait(int timeoutMs);

    std::size_t Pending() const { return requests.size() + completed.size(); }
    bool IsPending(HttpRequestId id) const { return requests.count(id) != 0 || completed.count(id) != 0; }

private:
    struct Request;
    HttpRequestId Start(const std::string& url, const std::string* contentType, const std::string* body,
                        HttpCallback done);
    void Collect();
    void RunCompleted();

    HttpOptions options;
    void* multi = nullptr;  // CURLM*
    std::map<HttpRequestId, std::unique_ptr<Request>> requests;
    // ended, callback not yet run (bad addresses land here at once and answer on the next Poll)
    std::map<HttpRequestId, std::pair<HttpCallback, HttpResponse>> completed;
    HttpRequestId nextId = 0;
};

}  // namespace platform
