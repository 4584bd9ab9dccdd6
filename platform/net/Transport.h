#pragma once
// The WebSocket underneath the socket.io client, kept apart so tests can replace it and so the
// slow-to-compile Beast code lives in one file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/Options.h"
#include "platform/net/Url.h"

namespace net {

// Never called from inside Connect() or Send(); only from TransportFactory::Poll().
struct TransportEvents {
    std::function<void()> onOpen;                                      // WebSocket handshake done
    std::function<void(std::string_view text)> onText;                 // one complete text frame
    std::function<void(const std::string& why)> onDropped;             // a frame the transport discarded
    std::function<void(bool error, const std::string& why)> onClosed;  // once, after open or instead of it
};

// One WebSocket connection attempt. Destroying it closes the socket at once, without events.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void Send(std::string text) = 0;
    // Sends what is queued, then the close handshake; no event runs afterwards.
    virtual void Close() = 0;
};

class TransportFactory {
public:
    virtual ~TransportFactory() = default;
    virtual std::unique_ptr<Transport> Connect(const Url& url, TransportEvents events) = 0;
    // Runs ready completions; with maxWaitSeconds > 0 first waits up to that long for one.
    virtual void Poll(double maxWaitSeconds) = 0;
    // See Connection::WakeOnReadable.
    virtual void WakeOnReadable(int fd) { (void)fd; }
};

std::unique_ptr<TransportFactory> MakeWebSocketFactory(const Options& options);

}  // namespace net
