/*
 * Checks what the shared DebugLog stores, counts and prints when lines are sent through the static
 * Log calls. The log is one instance that outlives each test, so the fixture puts its switches,
 * capacity and contents back before and after each case. Tests write lines and read them back
 * through Recent or Since, capturing stderr where the printed text matters.
 */
#include "platform/log/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::DebugLog;
using platform::Log;
using platform::LogLevel;

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        DebugLog& log = DebugLog::Instance();
        log.SetEnabled(true);
        log.SetStderrEnabled(false);
        log.SetCapacity(DebugLog::kDefaultCapacity);
        // Clearing empties the ring but raises the change count instead of zeroing it, so tests
        // compare against a count read beforehand.
        log.Clear();
    }
    DebugLog& log = DebugLog::Instance();
};

TEST_F(DebugLogTest, DisabledDropsDebugAndInfoButKeepsWarningsAndErrorsOnStderr) {
    log.SetEnabled(false);
    log.SetStderrEnabled(true);
    const auto before = log.ChangeCount();
    testing::internal::CaptureStderr();
    Log::Debug("debug line");
    Log::Info("info line");
    Log::Warning("warning line");
    Log::Error("error line");
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err.find("debug line"), std::string::npos);
    EXPECT_EQ(err.find("info line"), std::string::npos);
    EXPECT_NE(err.find("warning line"), std::string::npos);
    EXPECT_NE(err.find("error line"), std::string::npos);
    auto lines = log.Recent();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    // Two of the four lines were stored, so the count moves by two; dropped lines do not touch it.
    EXPECT_EQ(log.ChangeCount(), before + 2);
}

TEST_F(DebugLogTest, EnabledKeepsEveryLevelInOrder) {
    Log::Debug("a");
    Log::Info("b");
    Log::Warning("c");
    Log::Error("d");
    auto lines = log.Recent();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[3].text, "d");
    // Stored lines are numbered consecutively: three more follow "a", so "d" is three higher.
    EXPECT_EQ(lines[3].sequence, lines[0].sequence + 3);
    EXPECT_EQ(log.LastSequence(), lines[3].sequence);
}

TEST_F(DebugLogTest, RingKeepsTheNewestLines) {
    log.SetCapacity(5);
    // Twelve lines into a ring of five push out 0 to 6 and leave 7 to 11.
    for (int i = 0; i < 12; ++i) Log::Debug("line " + std::to_string(i));
    auto lines = log.Recent();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().text, "line 7");
    EXPECT_EQ(lines.back().text, "line 11");

    auto since = log.Since(lines[2].sequence);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].text, "line 10");
}

TEST_F(DebugLogTest, ChangeCountMovesOnEveryStoredLineAndOnClear) {
    auto c0 = log.ChangeCount();
    Log::Debug("x");
    EXPECT_EQ(log.ChangeCount(), c0 + 1);
    log.Clear();
    EXPECT_EQ(log.ChangeCount(), c0 + 2);
    EXPECT_TRUE(log.Recent().empty());
    log.SetEnabled(false);
    Log::Debug("dropped");
    EXPECT_EQ(log.ChangeCount(), c0 + 2);
}

TEST_F(DebugLogTest, SecretsAreMaskedInEverySink) {
    log.SetStderrEnabled(true);
    testing::internal::CaptureStderr();
    Log::Debug(R"(RollDice: {"playerId":"p1","authToken":"c2VjcmV0LXRva2VuLXZhbHVlLTEyMzQ="})");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("c2VjcmV0"), std::string::npos) << err;
    // The value has 32 characters, enough for the mask to keep its last four.
    EXPECT_NE(err.find(R"("authToken":"***MzQ=")"), std::string::npos) << err;
    EXPECT_EQ(log.Recent().back().text, R"(RollDice: {"playerId":"p1","authToken":"***MzQ="})");
}

TEST_F(DebugLogTest, LongLinesAreCutInTheRingOnACharacterBoundary) {
    // Two-byte characters placed so the byte limit falls inside one.
    std::string text = "x";
    while (text.size() < DebugLog::kMaxRingLineLength + 100) text += "\xc3\xa9";
    Log::Debug(text);
    const std::string stored = log.Recent().back().text;
    // The three extra bytes are the dots added after the cut; the lower bound catches a cut that
    // drops much more than one split character.
    ASSERT_LE(stored.size(), DebugLog::kMaxRingLineLength + 3);
    ASSERT_GT(stored.size(), DebugLog::kMaxRingLineLength - 4);
    EXPECT_EQ(stored.substr(stored.size() - 3), "...");
    std::string body = stored.substr(0, stored.size() - 3);
    EXPECT_EQ(body.size() % 2, 1u);  // "x" plus whole two-byte characters
    EXPECT_EQ(body.substr(body.size() - 2), "\xc3\xa9");
}

}  // namespace
