/*
 * Serves canned HTTP answers to tests from threads inside the test process. One thread accepts
 * connections, and each connection gets its own thread that reads a single request, records it
 * under its path, looks up the answer and closes the socket. Tests register answers before sending
 * requests, and read back counts and the last request afterwards. One mutex guards the maps shared
 * by both sides. Waiting loops poll a stop flag in short steps, so destruction ends them quickly
 * and joins all threads.
 */
#pragma once
// A tiny HTTP/1.1 server on loopback for tests: fixed answers per path, one thread per connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_http {

// Tests fill this by position, as in {200, body, type, 0}, so the field order matters.
struct Route {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    int delayMs = 0;  // before answering; a stopping server cuts it short
};

// What the server last received on a path.
struct Received {
    std::string method;
    std::string contentType;
    std::string body;
};

class LocalHttpServer {
public:
    LocalHttpServer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname then reports in network byte
        // order.
        addr.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 128);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started in the body, when the mutex and the maps declared after the thread member
        // already exist.
        acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LocalHttpServer() {
        stopping = true;
        // The acceptor goes first, so that no connection can be added while the rest are
        // collected.
        acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex);
            workers.swap(connections);
        }
        // Joined without the mutex, because Serve takes it and would otherwise never finish.
        for (auto& t : workers) t.join();
        ::close(listener);
    }

    void Set(const std::string& path, Route route) {
        std::lock_guard lock(mutex);
        routes[path] = std::move(route);
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        // An unseen path gets an entry with 0, so asking before the first request works.
        return hits[path];
    }
    // Answers on the path also carry this Location header.
    void SetLocation(const std::string& path, const std::string& location) {
        std::lock_guard lock(mutex);
        locations[path] = location;
    }
    Received Last(const std::string& path) {
        std::lock_guard lock(mutex);
        return received[path];
    }
    int Port() const { return port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // A loopback port nobody listens on.
    static int ClosedPort() {
        // A port that is bound but never listened on refuses connections. It is free again after
        // the close, so the result holds only until something else binds it.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    void AcceptLoop() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            // The 20 ms timeout bounds how long a stop request goes unnoticed.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(mutex);
            connections.emplace_back([this, client] { Serve(client); });
        }
    }

    void Serve(int client) {
        std::string request;
        char buffer[4096];
        // One deadline of five seconds covers both the head and the body. When it passes, or the
        // peer closes early, whatever arrived is still counted and answered.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && !stopping &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        std::string path;
        Received seen;
        if (size_t sp = request.find(' '); sp != std::string::npos) {
            seen.method = request.substr(0, sp);
            size_t end = request.find(' ', sp + 1);
            // For "GET /oidc/jwks HTTP/1.1" the spaces are at 3 and 14, so 10 characters from 4
            // are taken. A query string stays part of the path.
            path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
        }
        size_t headEnd = request.find("\r\n\r\n");
        std::string head = request.substr(0, headEnd);
        size_t length = 0;
        for (size_t at = 0; at < head.size();) {
            size_t eol = head.find("\r\n", at);
            std::string line = head.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
            at = eol == std::string::npos ? head.size() : eol + 2;
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            // Header names are case-insensitive; the cast keeps negative char values out of
            // tolower.
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            if (name == "content-length") length = std::strtoul(value.c_str(), nullptr, 10);
            if (name == "content-type") seen.contentType = value;
        }
        if (headEnd != std::string::npos) seen.body = request.substr(headEnd + 4);
        // Part of the body may have arrived with the head: with 4 of 10 bytes there, this waits
        // for the other 6.
        while (seen.body.size() < length && !stopping && std::chrono::steady_clock::now() < deadline) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            seen.body.append(buffer, size_t(n));
        }
        Route route{404, "not found", "text/plain", 0};
        std::string location;
        {
            // The request is recorded before the answer goes out, so a client that has its answer
            // will find it counted. The route is copied, which lets the delay and the send run
            // unlocked.
            std::lock_guard lock(mutex);
            ++hits[path];
            received[path] = seen;
            if (auto it = locations.find(path); it != locations.end()) location = it->second;
            if (auto it = routes.find(path); it != routes.end()) route = it->second;
        }
        // Sleeps in steps of 10 ms to notice a stop; a delay of 25 becomes three steps.
        for (int waited = 0; waited < route.delayMs && !stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string answer =
            "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Type: " + route.contentType +
            (location.empty() ? "" : "\r\nLocation: " + location) +
            "\r\nContent-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        std::string all = answer + route.body;
        size_t sent = 0;
        while (sent < all.size() && !stopping) {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // would end the test process. A send may take only part of the data, hence the loop.
            ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(client);
    }

    int listener = -1;
    int port = 0;
    // Atomic because the threads read it without holding the mutex.
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    // Finished threads stay here too, until the destructor joins them.
    std::vector<std::thread> connections;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    std::map<std::string, Received> received;
    std::map<std::string, std::string> locations;
};

}  // namespace testing_http
