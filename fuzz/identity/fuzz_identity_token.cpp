// Feeds ID tokens and key sets, both from the network, to their parsers and to the checks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/identity/IdToken.h"
#include "platform/log/DebugLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // the first line is a key set, the rest a token
    std::size_t cut = input.find('\n');
    std::string_view keys = cut == std::string_view::npos ? input : input.substr(0, cut);
    std::string_view token = cut == std::string_view::npos ? input : input.substr(cut + 1);
    auto set = platform::identity::JsonWebKeySet::Parse(keys);
    auto jws = platform::identity::ParseCompactJws(token);
    if (set && jws) {
        if (const auto* key = set.value().Find(jws.value().kid)) {
            platform::identity::IdTokenExpectations expect{"http://127.0.0.1/oidc", "qirova-desktop", "",
                                                           1700000000};
            (void)platform::identity::CheckIdToken(jws.value(), *key, expect);
        }
    }
    return 0;
}
