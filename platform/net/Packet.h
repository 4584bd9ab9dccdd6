#pragma once
// Engine.IO 4 / Socket.IO 5 text framing: decoding one WebSocket text frame, encoding our packets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace net::wire {

enum class EioType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };
enum class SioType {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6
};

enum class DecodeError {
    None,
    EmptyFrame,
    NotEngineIo,
    UnknownEngineType,
    Truncated,
    UnknownPacketType,
    BinaryUnsupported,
    BadNamespace,
    BadAckId,
    BadJson,
    NotArray,
    EmptyArray,
    BadEventName,
    BadPayload,
    TooDeep,  // JSON nested deeper than the reader's limit
};
const char* Describe(DecodeError error);

struct SioPacket {
    SioType type = SioType::Connect;
    std::string nsp = "/";
    std::optional<std::uint64_t> id;
    std::string data;       // JSON text exactly as received; empty when the packet has none
    std::string eventName;  // EVENT only: the first array element, unescaped
};

struct Frame {
    EioType type = EioType::Noop;
    std::string payload;  // OPEN: the handshake JSON; PING/PONG: the probe text
    SioPacket packet;     // MESSAGE only
};

// Decodes one text frame; on error `out` is unspecified.
DecodeError DecodeFrame(std::string_view text, Frame& out);
// Decodes a Socket.IO packet (the text after the Engine.IO "4").
DecodeError DecodePacket(std::string_view text, SioPacket& out);

struct Handshake {
    std::string sid;
    double pingIntervalMs = 25000;
    double pingTimeoutMs = 20000;
    double maxPayload = 1000000;
};
// False when the OPEN payload is not an object with a string sid and numeric intervals.
bool DecodeHandshake(std::string_view json, Handshake& out);

// Whole frames, with the Engine.IO "4" in front.
std::string EncodeConnect(const std::string& nsp);
std::string EncodeDisconnect(const std::string& nsp);
std::string EncodeEvent(const std::string& nsp, std::optional<std::uint64_t> id, const std::string& event,
                        const nlohmann::ordered_json& arg);
inline std::string EncodePong(std::string_view probe = {}) {
    return "3" + std::string(probe);
}

// The top-level elements of a JSON array, each as its original text (whitespace trimmed);
// nullopt when `text` is not exactly one JSON array within the JSON reader's nesting limit.
std::optional<std::vector<std::string_view>> SplitJsonArray(std::string_view text);
// The last element of a JSON array packet as text; nullopt for a non-array or an empty array.
std::optional<std::string> LastElementText(std::string_view packet);

}  // namespace net::wire
