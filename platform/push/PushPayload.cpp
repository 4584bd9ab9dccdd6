/*
 * Turns one payload into a PushMessage. An unusable document fails as a whole, while a single
 * field of the wrong type is only noted and left at its default.
 */
#include "platform/push/PushPayload.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonReader.h"

namespace platform {

// The size is checked before any parsing work. For {"title":5,"body":"Hi"} the title stays empty,
// the body is "Hi", data is "{}" and ignoredFields holds "title".
Result<ParsedPush> ParsePushPayload(std::string_view topic, std::string_view payload) {
    if (payload.size() > kMaxPushPayload)
        return Result<ParsedPush>::Fail("payload of " + std::to_string(payload.size()) + " bytes is too big");
    auto read = ReadJson(payload);
    if (!read) return Result<ParsedPush>::Fail("payload is " + read.error());
    const nlohmann::json& json = *read;
    if (!json.is_object()) return Result<ParsedPush>::Fail("payload is not a JSON object");

    ParsedPush out;
    out.message.from = std::string(topic);
    out.message.rawData = std::string(payload);
    out.message.data = "{}";
    auto text = [&](const char* key, std::string& into) {
        auto it = json.find(key);
        if (it == json.end() || it->is_null()) return;
        if (it->is_string())
            into = it->get<std::string>();
        else
            out.ignoredFields.push_back(key);
    };
    text("title", out.message.title);
    text("body", out.message.body);
    // data is handed on as JSON text written anew by dump, so spacing may differ from what was
    // sent; rawData keeps the exact payload.
    if (auto it = json.find("data"); it != json.end() && !it->is_null()) {
        if (it->is_object())
            out.message.data = it->dump();
        else
            out.ignoredFields.push_back("data");
    }
    return Result<ParsedPush>::Ok(std::move(out));
}

}  // namespace platform
