#pragma once
// Helpers for reading packets and for building payloads, shared by every screen that talks to the
// server. A packet is the JSON array text the socket hands to handlers: ["event", arg...] for a
// broadcast, [arg...] for an acknowledgement.
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/DebugLog.h"
#include "platform/log/Result.h"

namespace eng {
class Component;
}

namespace qirova {

class SocketGameManager;

// Entries of a payload in the order they are put in.
using Dictionary = std::vector<std::pair<std::string, nlohmann::ordered_json>>;

struct ExtantionMethods {
    // The last element of the packet's JSON array as text: a string element as the string itself,
    // anything else as compact JSON. Bad input (nested too deep included) gives "" and one log line.
    static std::string GetPacketString(const std::string& packet);
    // The last element as JSON; an error saying why when the packet is not a non-empty JSON array.
    static platform::Result<nlohmann::json> LastElement(const std::string& packet);
    // The last element as a JSON object; a string element holding an object's JSON text counts.
    static platform::Result<nlohmann::json> LastObject(const std::string& packet);
    // The text parsed by the JSON reader, refusing text nested deeper than its limit. Never throws.
    static platform::Result<nlohmann::json> ParseJson(const std::string& text);

    // The registry's request emitter (null before the registry exists).
    static SocketGameManager* GetSocketGameManager(const eng::Component* component = nullptr);

    // The elements from `start` on, at most `length` of them.
    template <class T>
    static std::vector<T> Subsequence(const std::vector<T>& sequence, std::size_t start, std::size_t length) {
        if (start >= sequence.size()) return {};
        const std::size_t n = std::min(length, sequence.size() - start);
        return std::vector<T>(sequence.begin() + std::ptrdiff_t(start),
                              sequence.begin() + std::ptrdiff_t(start + n));
    }
    // The elements at start - 1 down to 0, in that order (start is cut to the size).
    template <class T>
    static std::vector<T> SubsequenceReverse(const std::vector<T>& array, std::size_t start) {
        const std::size_t n = std::min(start, array.size());
        return std::vector<T>(array.rend() - std::ptrdiff_t(n), array.rend());
    }
    // One log entry with a line "index => element " per element.
    template <class T>
    static void DebugDisplay(const std::vector<T>& array) {
        std::ostringstream out;
        for (std::size_t i = 0; i < array.size(); ++i) out << i << " => " << array[i] << " \n";
        platform::Log::Debug(out.str());
    }

    // A JSON object with the entries in their order.
    static nlohmann::ordered_json GetJsonObjects(const Dictionary& dictionary);
    static std::string GetDeviceType() { return "android"; }
};

// Compact JSON text, with invalid UTF-8 replaced rather than thrown over.
std::string JsonText(const nlohmann::json& value);
std::string JsonText(const nlohmann::ordered_json& value);

}  // namespace qirova
