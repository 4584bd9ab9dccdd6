#pragma once
// Reads one notification as the broker delivers it: a JSON object {"title","body","data"}.
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces/PushService.h"
#include "platform/log/Result.h"

namespace platform {

// The largest payload read; a bigger one is dropped.
inline constexpr std::size_t kMaxPushPayload = 256 * 1024;

struct ParsedPush {
    PushMessage message;
    // Fields that were present with the wrong type (read as empty), for the log.
    std::vector<std::string> ignoredFields;
};

// A missing title or body is empty, missing data is "{}". Text that is not a JSON object (or not
// UTF-8, or too big) is an error.
Result<ParsedPush> ParsePushPayload(std::string_view topic, std::string_view payload);

}  // namespace platform
