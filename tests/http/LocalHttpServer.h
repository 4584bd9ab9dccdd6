#pragma once
// A tiny HTTP/1.1 server on loopback for tests: fixed answers per path, one thread per connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_http {

struct Route {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    int delayMs = 0;  // before answering; a stopping server cuts it short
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
        addr.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 128);
        socklen_t len = sizeof addr;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~LocalHttpServer() {
        stopping = true;
        acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex);
            workers.swap(connections);
        }
        for (auto& t : workers) t.join();
        ::close(listener);
    }

    void Set(const std::string& path, Route route) {
        std::lock_guard lock(mutex);
        routes[path] = std::move(route);
    }
    int Hits(const std::string& path) {
        std::lock_guard lock(mutex);
        return hits[path];
    }
    int Port() const { return port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // A loopback port nobody listens on.
    static int ClosedPort() {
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
        if (size_t sp = request.find(' '); sp != std::string::npos) {
            size_t end = request.find(' ', sp + 1);
            path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
        }
        Route route{404, "not found", "text/plain", 0};
        {
            std::lock_guard lock(mutex);
            ++hits[path];
            if (auto it = routes.find(path); it != routes.end()) route = it->second;
        }
        for (int waited = 0; waited < route.delayMs && !stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head =
            "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Type: " + route.contentType +
            "\r\nContent-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        std::string all = head + route.body;
        size_t sent = 0;
        while (sent < all.size() && !stopping) {
            ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(client);
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> connections;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
};

}  // namespace testing_http
