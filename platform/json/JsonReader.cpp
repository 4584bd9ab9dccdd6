/*
 * Reads JSON text with nlohmann::json under a nesting limit and reports trouble as text instead of
 * exceptions. JsonDepth scans the raw characters before the library sees them; ReadJson then
 * parses, and asks SyntaxProblem for the wording when that fails. PacketLastElement and
 * PacketString build on ReadJson to take the last element of an array packet. Error texts are
 * fragments such as "not valid JSON", which callers put after words like "packet is ".
 */
#include "platform/json/JsonReader.h"

#include <algorithm>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"

namespace platform {

namespace {

using nlohmann::json;

// Checks the syntax without building anything, to name the first error.
class SyntaxCheck final : public nlohmann::json_sax<json> {
public:
    std::string problem;

    // Each value callback returns true so that the parser goes on until the first error; false
    // would stop it.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // 406: a number too large for a double; the library reports it through the same call
        problem = ex.id == 406 ? "not valid JSON (a number out of range)"
                               : "not valid JSON (error at byte " + std::to_string(position) + ")";
        return false;
    }
};

std::string TooDeep(std::size_t maxDepth) {
    return "nested deeper than " + std::to_string(maxDepth) + " levels";
}

std::string SyntaxProblem(std::string_view text) {
    SyntaxCheck check;
    if (json::sax_parse(text.begin(), text.end(), &check)) return {};
    return check.problem.empty() ? "not valid JSON" : check.problem;
}

}  // namespace

// Counts brackets outside strings without matching their kinds, which is left to the parser:
// {"a":[1,"]"]} gives 2, as the quoted bracket is skipped.
std::size_t JsonDepth(std::string_view text, std::size_t stopAfter) {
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
            // Ends the scan early, so a result above stopAfter means "too deep" and not the full
            // depth.
            if (deepest > stopAfter) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

JsonCheck CheckJson(std::string_view text, std::size_t maxDepth) {
    if (JsonDepth(text, maxDepth) > maxDepth) return JsonCheck::TooDeep;
    return json::accept(text.begin(), text.end()) ? JsonCheck::Ok : JsonCheck::Invalid;
}

// Empty when the text is acceptable; excess depth is reported ahead of any syntax error.
std::string JsonProblem(std::string_view text, std::size_t maxDepth) {
    if (JsonDepth(text, maxDepth) > maxDepth) return TooDeep(maxDepth);
    return SyntaxProblem(text);
}

Result<json> ReadJson(std::string_view text, std::size_t maxDepth) {
    if (JsonDepth(text, maxDepth) > maxDepth) return Result<json>::Fail(TooDeep(maxDepth));
    json value = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // Without exceptions the parser returns only a discarded value, so the text is read a second
    // time to find the error's position. Valid input does not pay for this.
    if (value.is_discarded()) return Result<json>::Fail(SyntaxProblem(text));
    return Result<json>::Ok(std::move(value));
}

Result<json> PacketLastElement(std::string_view packet) {
    using R = Result<json>;
    auto parsed = ReadJson(packet);
    if (!parsed) return R::Fail("packet is " + parsed.error());
    if (!parsed->is_array())
        return R::Fail(std::string("packet is a JSON ") + parsed->type_name() + ", not an array");
    if (parsed->empty()) return R::Fail("packet is an empty array");
    return R::Ok(std::move(parsed->back()));
}

// A string comes back bare and other values as JSON text: ["x","hi"] gives hi, ["x",{"a":1}] gives
// {"a":1}. The "" of a refused packet looks the same as an empty last string; only the log tells
// them apart.
std::string PacketString(std::string_view packet, std::string_view who) {
    auto last = PacketLastElement(packet);
    if (!last) {
        Log::Warning(std::string(who) + ": " + last.error() + ": " + LogExcerpt(packet));
        return "";
    }
    if (last->is_string()) return last->get<std::string>();
    return CompactJson(*last);
}

// Indent -1 keeps the output on one line, and the replace handler puts U+FFFD for invalid UTF-8,
// where the default would throw.
std::string CompactJson(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string LogExcerpt(std::string_view text) {
    constexpr std::size_t kMax = 200;
    // A text of exactly 200 bytes is still shown whole; from 201 on it is cut and marked with
    // "...".
    if (text.size() <= kMax) return MaskSecrets(text);
    return MaskSecrets(text.substr(0, kMax)) + "...";
}

}  // namespace platform
