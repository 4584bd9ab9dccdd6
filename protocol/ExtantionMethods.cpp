#include "protocol/ExtantionMethods.h"

#include "platform/log/Masking.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// Nesting depth of JSON text, counting brackets outside strings; stops counting past `limit`.
std::size_t NestingDepth(const std::string& text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// A short, masked piece of a bad packet for the log line.
std::string Excerpt(const std::string& packet) {
    constexpr std::size_t kMax = 200;
    std::string cut = packet.size() > kMax ? packet.substr(0, kMax) + "..." : packet;
    return platform::MaskSecrets(cut);
}

}  // namespace

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

platform::Result<nlohmann::json> ExtantionMethods::ParseJson(const std::string& text) {
    using R = platform::Result<nlohmann::json>;
    if (NestingDepth(text, kMaxPacketDepth) > kMaxPacketDepth)
        return R::Fail("nested deeper than " + std::to_string(kMaxPacketDepth) + " levels");
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return R::Fail("not valid JSON");
    return R::Ok(std::move(parsed));
}

platform::Result<nlohmann::json> ExtantionMethods::LastElement(const std::string& packet) {
    using R = platform::Result<nlohmann::json>;
    auto parsed = ParseJson(packet);
    if (!parsed) return R::Fail("packet is " + parsed.error());
    if (!parsed->is_array())
        return R::Fail(std::string("packet is a JSON ") + parsed->type_name() + ", not an array");
    if (parsed->empty()) return R::Fail("packet is an empty array");
    return R::Ok(std::move(parsed->back()));
}

platform::Result<nlohmann::json> ExtantionMethods::LastObject(const std::string& packet) {
    using R = platform::Result<nlohmann::json>;
    auto last = LastElement(packet);
    if (!last) return last;
    if (last->is_string()) {
        // some answers carry the object as JSON text
        auto inner = ParseJson(last->get_ref<const std::string&>());
        if (inner && inner->is_object()) return R::Ok(std::move(*inner));
        return R::Fail("last element is a string that is not a JSON object");
    }
    if (!last->is_object())
        return R::Fail(std::string("last element is ") + last->type_name() + ", not an object");
    return last;
}

std::string ExtantionMethods::GetPacketString(const std::string& packet) {
    auto last = LastElement(packet);
    if (!last) {
        platform::Log::Warning("GetPacketString: " + last.error() + ": " + Excerpt(packet));
        return "";
    }
    if (last->is_string()) return last->get<std::string>();
    return JsonText(*last);
}

SocketGameManager* ExtantionMethods::GetSocketGameManager(const eng::Component*) {
    return UIManager::instance ? UIManager::instance->socketManager : nullptr;
}

nlohmann::ordered_json ExtantionMethods::GetJsonObjects(const Dictionary& dictionary) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : dictionary) object[key] = value;
    return object;
}

}  // namespace qirova
