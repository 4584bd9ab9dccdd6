// Feeds notification payloads, as published on the broker, to their parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/log/DebugLog.h"
#include "platform/push/PushPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    (void)platform::ParsePushPayload("0123456789abcdef",
                                     std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
