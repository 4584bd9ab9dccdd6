/*
 * Holds the out-of-line part of the JSON record reader: the log lines for keys and list elements
 * that could not be read, and the overload that hands nested player details to their own parser.
 */
#include "protocol/RecordReader.h"

#include "platform/log/DebugLog.h"

namespace qirova::record {

namespace {
std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}
}  // namespace

void Reader::Flush() {
    // Missing keys are normal for optional fields, so they only go to the debug level.
    if (!absent_.empty())
        platform::Log::Debug(name_ + ": missing or null, default kept: " + Join(absent_, ", "));
    if (!wrong_.empty()) platform::Log::Warning(name_ + ": default kept where " + Join(wrong_, "; "));
    // Emptied lists make a second Flush silent, so the call from the destructor cannot repeat
    // lines already written.
    absent_.clear();
    wrong_.clear();
}

void LogNotObject(std::string_view name, std::string_view type) {
    platform::Log::Warning(std::string(name) + ": expected a JSON object, got " + std::string(type) +
                           "; every field keeps its default");
}

void LogDroppedElements(const std::string& name, std::size_t dropped, std::size_t total) {
    platform::Log::Warning(name + ": dropped " + std::to_string(dropped) + " of " + std::to_string(total) +
                           " list elements that are null or of the wrong type");
}

bool ReadValue(const nlohmann::json& v, PlayerDetails& out, const std::string&) {
    if (!v.is_object()) return false;
    // The field's present value goes in as the second argument, as the record to start from.
    out = PlayerDetails::FromJson(v, out);
    return true;
}

}  // namespace qirova::record
