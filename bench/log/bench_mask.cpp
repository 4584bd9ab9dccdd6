// Cost of masking: every debug line goes through MaskSecrets before it reaches a sink.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"

namespace {

// Builds a sign-in style log line: a text prefix, then JSON with plain values, empty values and
// token values. Adjacent literals join before the plus signs apply, so only the 152-character
// filler is appended at run time.
std::string SignInPayload() {
    return R"(checkMobileNumberSocket: {"name":"Player One","phno":"9876543210","email":"p1@example.com",)"
           R"("token":"","profilePic":"","isGmail":false,"deviceId":"0f1e2d3c4b5a69788796a5b4c3d2e1f0",)"
           R"("fcmId":")" +
           std::string(152, 'f') +
           R"(","osName":"android","appVersion":"1.0.0",)"
           R"("authToken":"c2VjcmV0LXRva2VuLXZhbHVlLTEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MA=="})";
}

// Here the inner JSON is itself a string value, and the raw literal keeps its backslashes, so
// MaskSecrets meets keys and values wrapped in \" instead of the bare quotes of SignInPayload().
std::string StringifiedPacket() {
    return R"(42["playerInfoList","{\"boardId\":\"b1\",\"players\":[{\"playerId\":\"p1\",\"authToken\":\"abcdefghijklmnopqrstuvwxyz\"},)"
           R"({\"playerId\":\"p2\",\"loginToken\":\"zyxwvutsrqponmlkjihgfedcba\"}]}"])";
}

void BM_MaskPlainLine(benchmark::State& state) {
    const std::string line = "OnTurnTimer Broadcast: player 2, 10 seconds left";
    for (auto _ : state) benchmark::DoNotOptimize(platform::MaskSecrets(line));
}
BENCHMARK(BM_MaskPlainLine);

void BM_MaskSignInPayload(benchmark::State& state) {
    const std::string line = SignInPayload();
    for (auto _ : state) benchmark::DoNotOptimize(platform::MaskSecrets(line));
    // Bytes are input length times iterations, so this rate can be compared with the stringified
    // packet's although the lines differ in length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_MaskSignInPayload);

void BM_MaskStringifiedPacket(benchmark::State& state) {
    const std::string line = StringifiedPacket();
    for (auto _ : state) benchmark::DoNotOptimize(platform::MaskSecrets(line));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_MaskStringifiedPacket);

// A whole log call with the ring as the only sink.
void BM_LogDebugPayload(benchmark::State& state) {
    // The switch is set on the shared instance and stays off after this benchmark returns.
    platform::DebugLog::Instance().SetStderrEnabled(false);
    const std::string line = SignInPayload();
    for (auto _ : state) platform::Log::Debug(line);
}
BENCHMARK(BM_LogDebugPayload);

}  // namespace

BENCHMARK_MAIN();
