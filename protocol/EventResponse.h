#pragma once
// The acknowledgement envelopes every server answer comes in, read by field name.
// The generic forms take the type of "result"; `hasResult` (not a JSON key) tells whether
// "result" was present with the expected type, so a consumer can leave its state alone otherwise.
#include <string>
#include <vector>

#include "platform/log/Result.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RecordReader.h"

namespace qirova {

// The status values; consumers compare "status" with these exact strings.
struct EventStatus {
    static constexpr const char* STATUS_SUCCESS = "success";
    static constexpr const char* STATUS_FAIL = "fail";
    static constexpr const char* STATUS_SOCIALFAIL = "socialFail";
    static constexpr const char* STATUS_MAINTENANCE = "maintenance";
};

// Shared reading from an acknowledgement or broadcast packet: the last element of its JSON array.
// Fails (never throws) when the packet is not such an array or its last element is not an object.
template <class Envelope>
platform::Result<Envelope> ReadEnvelope(const std::string& packet, std::string_view name) {
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) return platform::Result<Envelope>::Fail(last.error());
    return platform::Result<Envelope>::Ok(record::FromJson<Envelope>(*last, name));
}

template <class T = std::string>
struct EventResponse : EventStatus {
    std::string status;
    std::string message;
    T result{};
    bool hasResult = false;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("message", message);
        hasResult = v("result", result);
    }
    bool IsSuccess() const { return status == STATUS_SUCCESS; }
    static platform::Result<EventResponse> FromPacket(const std::string& packet) {
        return ReadEnvelope<EventResponse>(packet, "EventResponse");
    }
};

template <class T>
struct EventListResponse : EventStatus {
    std::string status;
    std::string message;
    std::vector<T> result;
    bool hasResult = false;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        v("message", message);
        hasResult = v("result", result);
    }
    bool IsSuccess() const { return status == STATUS_SUCCESS; }
    static platform::Result<EventListResponse> FromPacket(const std::string& packet) {
        return ReadEnvelope<EventListResponse>(packet, "EventListResponse");
    }
};

// PokerEventResponse<> is the plain form (status, result as a string, message); PokerEventResponse<T>
// adds "statusCode" and a typed result.
template <class T = void>
struct PokerEventResponse : EventStatus {
    std::string status;
    T result{};
    std::string message;
    std::string statusCode;
    bool hasResult = false;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        hasResult = v("result", result);
        v("message", message);
        v("statusCode", statusCode);
    }
    bool IsSuccess() const { return status == STATUS_SUCCESS; }
    static platform::Result<PokerEventResponse> FromPacket(const std::string& packet) {
        return ReadEnvelope<PokerEventResponse>(packet, "PokerEventResponse");
    }
};

template <>
struct PokerEventResponse<void> : EventStatus {
    std::string status;
    std::string result;
    std::string message;
    bool hasResult = false;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        hasResult = v("result", result);
        v("message", message);
    }
    bool IsSuccess() const { return status == STATUS_SUCCESS; }
    static platform::Result<PokerEventResponse> FromPacket(const std::string& packet) {
        return ReadEnvelope<PokerEventResponse>(packet, "PokerEventResponse");
    }
};

template <class T>
struct PokerEventListResponse : EventStatus {
    std::string status;
    std::vector<T> result;  // empty when absent
    std::string message;
    std::string statusCode;
    bool hasResult = false;

    template <class V>
    void Fields(V& v) {
        v("status", status);
        hasResult = v("result", result);
        v("message", message);
        v("statusCode", statusCode);
    }
    bool IsSuccess() const { return status == STATUS_SUCCESS; }
    static platform::Result<PokerEventListResponse> FromPacket(const std::string& packet) {
        return ReadEnvelope<PokerEventListResponse>(packet, "PokerEventListResponse");
    }
};

}  // namespace qirova
