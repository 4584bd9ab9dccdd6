#pragma once
// The latency label: pings `address` every few seconds and shows the round trip, coloured by how
// good it is. When the system does not allow ICMP sockets the label says so once and the loop goes on.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "session/IcmpPing.h"

namespace eng {
class Text;
}

namespace qirova {

class PingCounter : public eng::Component {
public:
    std::string address;
    float updateSeconds = 5;
    std::string pingPreffix = "Ping: ";
    int acceptablePing = 150;
    int badPing = 300;
    eng::Color good{105, 255, 5, 255};
    eng::Color acceptable{255, 252, 5, 255};
    eng::Color bad{252, 57, 3, 255};
    // An echo without a reply for this long counts as lost.
    float timeoutSeconds = 4;

    // The label; the Text on this node when null.
    eng::Text* label = nullptr;
    // The echo facility; an IcmpPing is made on first use when empty.
    std::unique_ptr<Pinger> pinger;

    static constexpr const char* kRefusedText = "not permitted";
    static constexpr const char* kTimeoutText = "timeout";
    static constexpr const char* kErrorText = "error";

    // The host of a URL ("http://127.0.0.1:3000/socket.io/" -> "127.0.0.1"), for `address`.
    static std::string HostOf(const std::string& url);

protected:
    void Update() override;

private:
    void Show(const std::string& value, eng::Color color);
    eng::Text* Label();

    bool waiting = false;
    bool everStarted = false;
    bool refusalShown = false;
    double startedAt = 0;
    std::string lastError;
};

}  // namespace qirova
