/*
 * Runs HTTP transfers on a curl multi handle and hands their results to callbacks. Start puts a
 * running transfer into requests, or a refused one straight into completed. Collect drives curl
 * and moves ended transfers from requests to completed, and RunCompleted empties completed by
 * calling the callbacks. An id is in one map at a time, which Cancel relies on. Each easy handle
 * is detached from the multi handle and cleaned up before its Request is freed.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace platform {

namespace {

// call_once keeps curl's global setup to a single run, however many clients are created and on
// whichever threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

}  // namespace

// Curl keeps raw pointers to this object and its error buffer, so it must stay at one address; the
// unique_ptr that owns it can move into the map without moving the object. The destructor frees
// the headers but not the easy handle, which is left to the code that removes the request.
struct HttpClient::Request {
    CURL* easy = nullptr;
    HttpCallback done;
    std::vector<uint8_t> body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;  // outlives the easy handle, which is always cleaned up first

    ~Request() { curl_slist_free_all(headers); }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Request*>(user);
        size_t n = size * count;
        // With a limit of 100 and 90 bytes stored, a piece of 10 fits and a piece of 11 stops the
        // transfer. What was stored before stays in the body.
        if (self->body.size() + n > self->maxBody) {
            self->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        self->body.insert(self->body.end(), reinterpret_cast<uint8_t*>(data),
                          reinterpret_cast<uint8_t*>(data) + n);
        return n;
    }
};

HttpClient::HttpClient(HttpOptions options_) : options(options_) {
    GlobalInit();
    multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Easy handles must leave the multi handle before curl_multi_cleanup, and go before the
    // Requests they point into.
    for (auto& [id, request] : requests) {
        curl_multi_remove_handle(Multi(multi), request->easy);
        curl_easy_cleanup(request->easy);
    }
    requests.clear();
    completed.clear();
    if (multi) curl_multi_cleanup(Multi(multi));
}

HttpRequestId HttpClient::Get(const std::string& url, HttpCallback done) {
    return Start(url, nullptr, nullptr, std::move(done));
}

HttpRequestId HttpClient::Post(const std::string& url, const std::string& contentType,
                               const std::string& body, HttpCallback done) {
    return Start(url, &contentType, &body, std::move(done));
}

// contentType and body come as a pair: both null for a GET, both set for a POST, where contentType
// is dereferenced.
HttpRequestId HttpClient::Start(const std::string& url, const std::string* contentType,
                                const std::string* body, HttpCallback done) {
    HttpRequestId id = ++nextId;
    // Records a refusal as an already ended request with status 0, so Start returns an id in this
    // case too.
    auto fail = [&](std::string why) {
        HttpResponse r;
        r.error = std::move(why);
        completed.emplace(id, std::make_pair(std::move(done), std::move(r)));
        return id;
    };
    if (!HasWebScheme(url)) return fail("unsupported address: " + url.substr(0, 64));
    // The type goes into a header line as it is, and a line break in it would begin another
    // header.
    if (contentType && contentType->find_first_of("\r\n") != std::string::npos)
        return fail("bad content type");
    if (!multi) return fail("HTTP client could not start");

    auto request = std::make_unique<Request>();
    request->easy = curl_easy_init();
    if (!request->easy) return fail("HTTP transfer could not start");
    request->done = std::move(done);
    request->maxBody = options.maxBodyBytes;

    CURL* e = request->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    if (body) {
        // The size has to be set before the copy: curl then copies that many bytes, zero bytes
        // included, instead of stopping at the first NUL. The copy also frees the caller from
        // keeping body alive.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body->c_str());
        // no "Expect: 100-continue" round trip for larger bodies
        const std::string type = "Content-Type: " + *contentType;
        request->headers = curl_slist_append(nullptr, type.c_str());
        // A failed append returns null and leaves the list as it was, so the old pointer is kept
        // and still freed.
        if (request->headers)
            if (curl_slist* more = curl_slist_append(request->headers, "Expect:")) request->headers = more;
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, request->headers);
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // HasWebScheme sees only the first address; this holds redirects to the same two schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Qirova");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, request->errorBuffer);
    // The id travels with the handle, so Collect can find the Request from curl's message.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));

    if (curl_multi_add_handle(Multi(multi), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        request->easy = nullptr;
        return fail("HTTP transfer could not be queued");
    }
    requests.emplace(id, std::move(request));
    return id;
}

bool HttpClient::Cancel(HttpRequestId id) {
    // An ended request has no curl handle any more, so erasing its entry is enough. While a
    // callback runs, its own id is in neither map and this returns false.
    if (completed.erase(id)) return true;
    auto it = requests.find(id);
    if (it == requests.end()) return false;
    curl_multi_remove_handle(Multi(multi), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    requests.erase(it);
    return true;
}

void HttpClient::CancelAll() {
    while (!requests.empty()) Cancel(requests.begin()->first);
    completed.clear();
}

void HttpClient::Collect() {
    if (!multi) return;
    int running = 0;
    curl_multi_perform(Multi(multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // The message is no longer valid once its handle is removed, so handle and result are
        // copied out first.
        CURL* e = msg->easy_handle;
        CURLcode result = msg->data.result;
        void* priv = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, &priv);
        HttpRequestId id = static_cast<HttpRequestId>(reinterpret_cast<uintptr_t>(priv));
        auto it = requests.find(id);
        if (it == requests.end()) continue;
        Request& request = *it->second;

        HttpResponse response;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.status);
        char* type = nullptr;
        // The string belongs to the easy handle and must be copied before the cleanup below.
        if (curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            response.contentType = type;
        response.body = std::move(request.body);
        // Order matters: an oversized answer also makes curl report a write error, which would
        // hide the real reason. The status counts only after a complete transfer, so a 404 keeps
        // its body and gets "HTTP status 404".
        if (request.tooLarge) {
            response.error = "answer larger than " + std::to_string(options.maxBodyBytes) + " bytes";
        } else if (result != CURLE_OK) {
            response.error = request.errorBuffer[0] ? request.errorBuffer : curl_easy_strerror(result);
        } else if (response.status < 200 || response.status >= 300) {
            response.error = "HTTP status " + std::to_string(response.status);
        }
        HttpCallback done = std::move(request.done);
        curl_multi_remove_handle(Multi(multi), e);
        curl_easy_cleanup(e);
        requests.erase(it);
        completed.emplace(id, std::make_pair(std::move(done), std::move(response)));
    }
}

void HttpClient::RunCompleted() {
    // one at a time: a callback may start new requests or cancel ones that finished with it
    while (!completed.empty()) {
        // Extracting the node first keeps the callback and its response alive while they are in
        // use, even if the callback calls CancelAll.
        auto node = completed.extract(completed.begin());
        auto& [done, response] = node.mapped();
        if (done) done(response);
    }
}

void HttpClient::Poll() {
    // Collecting first lets a transfer that ends in this call answer in the same call.
    Collect();
    RunCompleted();
}

void HttpClient::PollWait(int timeoutMs) {
    // Skips the wait when an answer is already due or nothing is running. The perform call gets
    // newly added transfers going, so that curl has activity to wait for.
    if (multi && completed.empty() && !requests.empty()) {
        int running = 0;
        curl_multi_perform(Multi(multi), &running);
        curl_multi_poll(Multi(multi), nullptr, 0, timeoutMs, nullptr);
    }
    Poll();
}

}  // namespace platform
