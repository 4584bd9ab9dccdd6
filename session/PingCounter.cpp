/*
 * Runs a small state machine, one step per frame, that keeps at most one echo in flight. While
 * waiting it polls for a reply, a failure or the timeout; otherwise it starts the next echo once
 * the interval has passed. Results go through Show, which does nothing when there is no label.
 */
#include "session/PingCounter.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"

namespace qirova {

std::string PingCounter::HostOf(const std::string& url) {
    std::string rest = url;
    const auto scheme = rest.find("://");
    if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const auto at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    // The brackets of an IPv6 host must go before the port is cut, because the address itself has
    // colons: "[::1]:3000" gives "::1".
    if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

eng::Text* PingCounter::Label() {
    return label ? label : GetNode().GetComponent<eng::Text>();
}

void PingCounter::Show(const std::string& value, eng::Color color) {
    if (eng::Text* text = Label()) {
        text->color = color;
        text->SetText(pingPreffix + value);
    }
}

void PingCounter::Update() {
    if (!pinger) pinger = std::make_unique<IcmpPing>();
    const double now = GetScene().Time();
    if (waiting) {
        const Pinger::Status status = pinger->Poll();
        if (status == Pinger::Status::Done) {
            waiting = false;
            const double ms = pinger->RoundTripMs();
            // The limits themselves belong to the better colour, and the unrounded time decides:
            // with the defaults 150.0 is good, while 150.4 also reads "150" but is acceptable.
            const eng::Color color = ms > badPing ? bad : ms > acceptablePing ? acceptable : good;
            Show(std::to_string(static_cast<long>(std::lround(ms))), color);
        } else if (status == Pinger::Status::Failed) {
            waiting = false;
            if (pinger->Error() != lastError) platform::Log::Warning("PingCounter: " + pinger->Error());
            lastError = pinger->Error();
            Show(kErrorText, bad);
        } else if (now - startedAt >= timeoutSeconds) {
            waiting = false;
            pinger->Cancel();
            Show(kTimeoutText, bad);
        }
        return;
    }
    if (everStarted && now - startedAt < updateSeconds) return;
    everStarted = true;
    // Set before Start, so a failed start also waits the full interval before the next try.
    startedAt = now;
    if (pinger->Start(address)) {
        waiting = true;
        return;
    }
    if (pinger->Refused()) {
        if (!refusalShown) {
            refusalShown = true;
            platform::Log::Warning("PingCounter: " + pinger->Error());
            Show(kRefusedText, bad);
        }
        return;
    }
    if (pinger->Error() != lastError) platform::Log::Warning("PingCounter: " + pinger->Error());
    lastError = pinger->Error();
    Show(kErrorText, bad);
}

}  // namespace qirova
