// Feeds arbitrary packet text to the packet helpers and the acknowledgement envelopes: nothing may
// throw or crash, and the last element read back must be valid JSON text, or the content of a
// string element.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/log/DebugLog.h"
#include "protocol/EndOfJourneyData.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"

using namespace qirova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        platform::DebugLog::Instance().SetEnabled(false);
        platform::DebugLog::Instance().SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string packet(reinterpret_cast<const char*>(data), size);
    std::string last = ExtantionMethods::GetPacketString(packet);
    if (!last.empty() && !nlohmann::json::accept(last)) {
        auto element = ExtantionMethods::LastElement(packet);
        if (!element || !element->is_string() || element->get<std::string>() != last) __builtin_trap();
    }
    (void)EventResponse<std::string>::FromPacket(packet);
    (void)EventResponse<EndOfJourneyData>::FromPacket(packet);
    (void)EventListResponse<EndOfJourneyData>::FromPacket(packet);
    (void)PokerEventResponse<>::FromPacket(packet);
    (void)PokerEventListResponse<EndOfJourneyData>::FromPacket(packet);
    return 0;
}
