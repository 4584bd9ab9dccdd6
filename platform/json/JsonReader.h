#pragma once
// The one reader of JSON text that comes from outside (the network, a file, a broadcast). Text
// nested deeper than a limit is refused before it is parsed: the library's own writer and copies
// recurse once per level, so an unbounded value would end the stack later, far from where it came
// in. The depth is found by a linear scan, never by recursion.
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/log/Result.h"

namespace platform {

// Nesting accepted by default: far more than any payload of the protocol needs, far less than
// what a recursive walk can survive on a small thread stack.
inline constexpr std::size_t kMaxJsonDepth = 128;

// Nesting depth of JSON text: "[]" and "{}" are 1, brackets inside strings do not count. Stops
// scanning once the depth passes `stopAfter`. Also defined for text that is not JSON.
std::size_t JsonDepth(std::string_view text, std::size_t stopAfter = std::numeric_limits<std::size_t>::max());

// Whether `text` is one JSON value nested at most `maxDepth` levels, and if not, which way it fails.
enum class JsonCheck { Ok, TooDeep, Invalid };
JsonCheck CheckJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);
inline bool IsJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth) {
    return CheckJson(text, maxDepth) == JsonCheck::Ok;
}

// Why `text` is not one JSON value nested at most `maxDepth` levels; "" when it is one. The reason
// is "nested deeper than N levels" or starts with "not valid JSON" ("not valid JSON (error at
// byte 12)", "not valid JSON (a number out of range)"). It never quotes the text.
std::string JsonProblem(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// The value of `text`, or the reason of JsonProblem. Never throws.
Result<nlohmann::json> ReadJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// ---- packets: the JSON array text a socket hands to its handlers ----

// The last element of the packet's array; fails with "packet is <reason>" when the packet is not a
// non-empty JSON array within the limit.
Result<nlohmann::json> PacketLastElement(std::string_view packet);

// The last element as text: a string element as the string itself, anything else as compact
// JSON. Bad input gives "" and one warning "<who>: <reason>: <masked start of the packet>".
std::string PacketString(std::string_view packet, std::string_view who = "GetPacketString");

// Compact JSON text; invalid UTF-8 in strings is replaced instead of thrown over.
std::string CompactJson(const nlohmann::json& value);

// The start of outside text for a log line: at most 200 bytes, secrets masked.
std::string LogExcerpt(std::string_view text);

}  // namespace platform
