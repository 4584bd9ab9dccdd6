/*
 * Turns one Engine.IO text frame into a typed frame with a nested Socket.IO packet, and builds the
 * frames sent the other way. Decoding runs from the frame type digit to the packet header (type,
 * namespace, acknowledgement id) and then to a payload check that depends on the packet type.
 * Payloads are validated but kept as their original text; only the event name and the handshake
 * are read into values. Failures come back as a DecodeError, false or nullopt, and the functions
 * share no mutable state.
 */
#include "platform/net/Packet.h"

#include <algorithm>

#include "platform/json/JsonReader.h"

namespace net::wire {
namespace {

// These four characters are the whitespace JSON allows; std::isspace would also accept vertical
// tab and form feed.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// First character of a valid JSON text tells its kind.
char JsonKind(std::string_view json) {
    // The answer is meaningful only once the text has passed JsonError: '{' for an object, '[' for
    // an array, '"' for a string. Blank text gives '\0', which matches none of them.
    json = Trim(json);
    return json.empty() ? '\0' : json.front();
}

// Payloads go through the one JSON reader, so nothing deeper than its limit reaches a handler.
DecodeError JsonError(std::string_view text) {
    switch (platform::CheckJson(text)) {
        case platform::JsonCheck::Ok:
            return DecodeError::None;
        case platform::JsonCheck::TooDeep:
            return DecodeError::TooDeep;
        case platform::JsonCheck::Invalid:
            break;
    }
    return DecodeError::BadJson;
}

// EVENT and ACK payloads: an array, for EVENT non-empty with a string first element.
DecodeError CheckArray(std::string_view data, bool needsName, SioPacket& out) {
    // A blank payload is told apart from a malformed one here, since the JSON check below would
    // report both as BadJson.
    if (Trim(data).empty()) return DecodeError::Truncated;
    if (const DecodeError e = JsonError(data); e != DecodeError::None) return e;
    if (JsonKind(data) != '[') return DecodeError::NotArray;
    if (!needsName) return DecodeError::None;
    // The text is already known to be a valid array, so in practice this branch catches "[]". The
    // elements are non-empty views into data, which makes first.front() below legal.
    auto parts = SplitJsonArray(data);
    if (!parts || parts->empty()) return DecodeError::EmptyArray;
    const std::string_view first = parts->front();
    if (first.front() != '"') return DecodeError::BadEventName;
    const auto name = platform::ReadJson(first);
    if (!name || !name->is_string()) return DecodeError::BadEventName;
    out.eventName = name->get<std::string>();
    return DecodeError::None;
}

}  // namespace

const char* Describe(DecodeError error) {
    switch (error) {
        case DecodeError::None:
            return "ok";
        case DecodeError::EmptyFrame:
            return "empty frame";
        case DecodeError::NotEngineIo:
            return "not an Engine.IO packet";
        case DecodeError::UnknownEngineType:
            return "unknown Engine.IO packet type";
        case DecodeError::Truncated:
            return "truncated packet";
        case DecodeError::UnknownPacketType:
            return "unknown Socket.IO packet type";
        case DecodeError::BinaryUnsupported:
            return "binary packet not supported";
        case DecodeError::BadNamespace:
            return "bad namespace";
        case DecodeError::BadAckId:
            return "bad acknowledgement id";
        case DecodeError::BadJson:
            return "invalid JSON";
        case DecodeError::NotArray:
            return "payload is not a JSON array";
        case DecodeError::EmptyArray:
            return "empty payload array";
        case DecodeError::BadEventName:
            return "event name is not a string";
        case DecodeError::BadPayload:
            return "payload not allowed for this packet type";
        case DecodeError::TooDeep: {
            // A function-local static is built once and outlives the call, so the returned pointer
            // stays valid like the literals in the other cases.
            static const std::string text =
                "JSON nested deeper than " + std::to_string(platform::kMaxJsonDepth) + " levels";
            return text.c_str();
        }
    }
    return "unknown error";
}

DecodeError DecodeFrame(std::string_view text, Frame& out) {
    if (text.empty()) return DecodeError::EmptyFrame;
    const char c = text.front();
    if (!IsDigit(c)) return DecodeError::NotEngineIo;
    // 6 is the highest EioType, so the cast below cannot produce a value outside the enum. A frame
    // starting with 7 ends here, one starting with a letter ends at the check above.
    if (c > '6') return DecodeError::UnknownEngineType;
    out.type = static_cast<EioType>(c - '0');
    const std::string_view rest = text.substr(1);
    switch (out.type) {
        case EioType::Open:
            if (rest.empty()) return DecodeError::Truncated;
            out.payload.assign(rest);
            return DecodeError::None;
        case EioType::Ping:
        case EioType::Pong:
            out.payload.assign(rest);
            return DecodeError::None;
        case EioType::Message:
            if (rest.empty()) return DecodeError::Truncated;
            return DecodePacket(rest, out.packet);
        // Close, Upgrade and Noop need no content, so trailing text is ignored. out.payload is not
        // cleared here or for a Message; a reused Frame may still hold an earlier payload.
        default:
            return DecodeError::None;
    }
}

DecodeError DecodePacket(std::string_view text, SioPacket& out) {
    // Resetting first keeps a reused packet from carrying over an old id or event name, and gives
    // the namespace its default "/" when the text names none.
    out = SioPacket{};
    if (text.empty()) return DecodeError::Truncated;
    if (!IsDigit(text.front()) || text.front() > '6') return DecodeError::UnknownPacketType;
    out.type = static_cast<SioType>(text.front() - '0');
    if (out.type == SioType::BinaryEvent || out.type == SioType::BinaryAck)
        return DecodeError::BinaryUnsupported;

    // i marks the start of the part not yet read. For 2/computer,17["x",1] the comma is at 10, so
    // i moves from 1 to 11, past the id to 13, and data becomes ["x",1].
    std::size_t i = 1;
    if (i < text.size() && text[i] == '/') {
        const std::size_t comma = text.find(',', i);
        const std::string_view nsp =
            text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        // Without its comma a namespace must still end the packet, not swallow a payload.
        if (comma == std::string_view::npos && nsp.find_first_of("[{\"") != std::string_view::npos)
            return DecodeError::BadNamespace;
        for (char ch : nsp)
            if (static_cast<unsigned char>(ch) < 0x20) return DecodeError::BadNamespace;
        out.nsp.assign(nsp);
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    if (i < text.size() && IsDigit(text[i])) {
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end])) ++end;
        if (end - i > 15) return DecodeError::BadAckId;  // beyond a JavaScript safe integer
        std::uint64_t id = 0;
        // With at most 15 digits the value stays below 10^15, so this cannot overflow 64 bits.
        // Leading zeros count towards the 15.
        for (std::size_t k = i; k < end; ++k) id = id * 10 + static_cast<std::uint64_t>(text[k] - '0');
        out.id = id;
        i = end;
    }
    const std::string_view data = text.substr(i);
    out.data.assign(data);

    switch (out.type) {
        case SioType::Connect: {
            if (Trim(data).empty()) return DecodeError::None;
            // Of the JSON errors only TooDeep keeps its own code; malformed text and valid JSON
            // other than an object both become BadPayload.
            const DecodeError e = JsonError(data);
            if (e == DecodeError::TooDeep) return e;
            return e == DecodeError::None && JsonKind(data) == '{' ? DecodeError::None
                                                                   : DecodeError::BadPayload;
        }
        case SioType::Disconnect:
            return Trim(data).empty() ? DecodeError::None : DecodeError::BadPayload;
        case SioType::ConnectError: {
            if (Trim(data).empty()) return DecodeError::Truncated;
            if (const DecodeError e = JsonError(data); e != DecodeError::None) return e;
            const char kind = JsonKind(data);
            return kind == '{' || kind == '"' ? DecodeError::None : DecodeError::BadPayload;
        }
        case SioType::Event:
            return CheckArray(data, true, out);
        case SioType::Ack:
            // An answer without an id cannot be matched to an emit, so this is refused before the
            // payload is looked at. An empty array passes: 35[] is an answer to id 5 with no
            // arguments.
            if (!out.id) return DecodeError::BadAckId;
            return CheckArray(data, false, out);
        default:
            return DecodeError::UnknownPacketType;
    }
}

bool DecodeHandshake(std::string_view json, Handshake& out) {
    const auto read = platform::ReadJson(json);
    if (!read || !read->is_object()) return false;
    const nlohmann::json& doc = *read;
    const auto sid = doc.find("sid");
    const auto interval = doc.find("pingInterval");
    const auto timeout = doc.find("pingTimeout");
    if (sid == doc.end() || !sid->is_string()) return false;
    if (interval == doc.end() || !interval->is_number() || timeout == doc.end() || !timeout->is_number())
        return false;
    out.sid = sid->get<std::string>();
    out.pingIntervalMs = interval->get<double>();
    out.pingTimeoutMs = timeout->get<double>();
    // The fields are already written at this point, so out must not be used after a false result.
    if (out.pingIntervalMs < 0 || out.pingTimeoutMs < 0) return false;
    const auto maxPayload = doc.find("maxPayload");
    // A missing or non-numeric maxPayload is not an error; out keeps the value it came in with,
    // 1000000 for a fresh Handshake.
    if (maxPayload != doc.end() && maxPayload->is_number()) out.maxPayload = maxPayload->get<double>();
    return true;
}

namespace {
std::string NspPrefix(const std::string& nsp) {
    // The root namespace is left out of the frame, others end with a comma: "/" gives 40 for a
    // connect, "/computer" gives 40/computer,
    return nsp == "/" ? std::string() : nsp + ",";
}
}  // namespace

std::string EncodeConnect(const std::string& nsp) {
    return "40" + NspPrefix(nsp);
}
std::string EncodeDisconnect(const std::string& nsp) {
    return "41" + NspPrefix(nsp);
}

std::string EncodeEvent(const std::string& nsp, std::optional<std::uint64_t> id, const std::string& event,
                        const nlohmann::ordered_json& arg) {
    // Replace invalid UTF-8 instead of throwing: an emit never fails on its payload.
    constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
    const std::string body = arg.dump(-1, ' ', false, kReplace);
    std::string out;
    // The 32 spare bytes cover the fixed parts: 2 for the type digits, up to 20 for the id, and 6
    // for commas, brackets and quotes. An escaped name may need more, and the string then grows.
    out.reserve(nsp.size() + event.size() + body.size() + 32);
    out += "42";
    if (nsp != "/") {
        out += nsp;
        out += ',';
    }
    if (id) out += std::to_string(*id);
    out += '[';
    // Printable ASCII without quotes or backslashes needs no JSON escaping and is copied as it is.
    // Other names go through the serializer, which escapes them and replaces invalid UTF-8.
    const bool plain = std::all_of(event.begin(), event.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '"' &&
               c != '\\';
    });
    if (plain) {
        out += '"';
        out += event;
        out += '"';
    } else {
        out += nlohmann::ordered_json(event).dump(-1, ' ', false, kReplace);
    }
    out += ',';
    out += body;
    out += ']';
    return out;
}

// The returned views point into text, so they are valid only while the caller keeps that buffer
// alive and unchanged.
std::optional<std::vector<std::string_view>> SplitJsonArray(std::string_view text) {
    if (!platform::IsJson(text)) return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i == text.size() || text[i] != '[') return std::nullopt;

    // The text is valid JSON, so tracking depth and strings finds the top-level commas.
    std::vector<std::string_view> parts;
    int depth = 0;
    bool inString = false;
    std::size_t start = i + 1;
    // The scan starts on the opening bracket, which raises depth to 1. In ["a,b",{"c":1}] the
    // comma at 3 is inside a string and skipped, the one at 6 ends the first element, and the
    // bracket at 14 brings depth to 0 and ends the second.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the character after a backslash keeps an escaped quote from ending the
            // string early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) {
                const std::string_view last = Trim(text.substr(start, i - start));
                // The remainder is blank only for an empty array, since valid JSON has no trailing
                // comma. The result is then an empty vector, not nullopt.
                if (!last.empty()) parts.push_back(last);
                break;
            }
        } else if (c == ',' && depth == 1) {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

std::optional<std::string> LastElementText(std::string_view packet) {
    auto parts = SplitJsonArray(packet);
    if (!parts || parts->empty()) return std::nullopt;
    // Copied into a string, so the result does not depend on packet staying alive. A packet
    // holding just an event name returns that name, still in its quotes.
    return std::string(parts->back());
}

}  // namespace net::wire
