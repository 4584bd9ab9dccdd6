// The last element of a packet's JSON array must be exactly what a JSON parser sees there, for
// every packet within the JSON reader's nesting limit.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json/JsonReader.h"
#include "platform/net/Packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto last = net::wire::LastElementText(text);
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    const bool expectLast = !doc.is_discarded() && doc.is_array() && !doc.empty() &&
                            platform::JsonDepth(text) <= platform::kMaxJsonDepth;
    if (last.has_value() != expectLast) std::abort();
    if (!last) return 0;
    const auto element = nlohmann::json::parse(*last, nullptr, false);
    if (element.is_discarded() || element != doc.back()) std::abort();
    const auto parts = net::wire::SplitJsonArray(text);
    if (!parts || parts->size() != doc.size()) std::abort();
    return 0;
}
