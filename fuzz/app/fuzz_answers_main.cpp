// The entry points of every answer target: each target's own source gives its scenarios
// (fuzzapp::kAnswerScenarios), and the input plays one of them (fuzzapp::PlayScenario).
#include "fuzz/app/FuzzApp.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzapp::InstallServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzapp::PlayScenario(fuzzapp::kAnswerScenarios,
                          std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
