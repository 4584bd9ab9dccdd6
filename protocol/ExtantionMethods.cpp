/*
 * Thin layer between packet text and JSON values. Parsing goes to the platform reader, and
 * ParseJson, LastElement and LastObject hand failures back as Results with a reason. LastObject
 * builds on the other two; GetJsonObjects and JsonText serve the opposite direction, from payload
 * entries to text.
 */
#include "protocol/ExtantionMethods.h"

#include "platform/json/JsonReader.h"
#include "shell/UIManager.h"

namespace qirova {

std::string JsonText(const nlohmann::json& value) {
    return platform::CompactJson(value);
}

std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

platform::Result<nlohmann::json> ExtantionMethods::ParseJson(const std::string& text) {
    return platform::ReadJson(text);
}

platform::Result<nlohmann::json> ExtantionMethods::LastElement(const std::string& packet) {
    return platform::PacketLastElement(packet);
}

platform::Result<nlohmann::json> ExtantionMethods::LastObject(const std::string& packet) {
    using R = platform::Result<nlohmann::json>;
    auto last = LastElement(packet);
    if (!last) return last;
    // Unwraps one level: ["e", "{\"a\":1}"] gives {"a":1}, but text that holds yet another string
    // fails.
    if (last->is_string()) {
        // some answers carry the object as JSON text
        auto inner = ParseJson(last->get_ref<const std::string&>());
        if (!inner) return R::Fail("last element is a string that is " + inner.error());
        if (inner->is_object()) return R::Ok(std::move(*inner));
        return R::Fail("last element is a string that is not a JSON object");
    }
    if (!last->is_object())
        return R::Fail(std::string("last element is ") + last->type_name() + ", not an object");
    return last;
}

std::string ExtantionMethods::GetPacketString(const std::string& packet) {
    return platform::PacketString(packet);
}

SocketGameManager* ExtantionMethods::GetSocketGameManager(const eng::Component*) {
    // Looked up on each call, so a null result can turn into a manager later; callers have to
    // check for null.
    return UIManager::instance ? UIManager::instance->socketManager : nullptr;
}

nlohmann::ordered_json ExtantionMethods::GetJsonObjects(const Dictionary& dictionary) {
    // Starts as an object so that an empty dictionary gives {} and not null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // A repeated key keeps its first position and takes the last value.
    for (const auto& [key, value] : dictionary) object[key] = value;
    return object;
}

}  // namespace qirova
