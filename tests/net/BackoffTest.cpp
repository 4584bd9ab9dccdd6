#include "platform/net/Backoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace net {
namespace {

struct BackoffCase {
    double minMs, maxMs, jitter;
    std::vector<double> draws;  // one per attempt
    std::vector<int> expected;
};

// Worked by hand from delay * 2^attempt, deviation = floor(r * factor * ms), sign from the parity
// of floor(r * 10), as the reference client does; a delay beyond the cap becomes
// max * (1 - factor * r) instead of the cap itself, so capped delays stay spread.
const BackoffCase kCases[] = {
    // no jitter: plain doubling up to the cap
    {1000, 5000, 0, {0.7, 0.7, 0.7, 0.7, 0.7}, {1000, 2000, 4000, 5000, 5000}},
    // r = 0.25: deviation 12.5%, floor(2.5) = 2 is even, so down
    {1000, 5000, 0.5, {0.25, 0.25, 0.25}, {875, 1750, 3500}},
    // r = 0.35: deviation 17.5%, floor(3.5) = 3 is odd, so up; the fourth, 9400, is capped to
    // 5000 * (1 - 0.175)
    {1000, 5000, 0.5, {0.35, 0.35, 0.35, 0.35}, {1175, 2350, 4700, 4125}},
    // the cap comes after the jitter: 6000 - 2550 ends below it, 12000 + 5700 does not
    {6000, 5000, 0.5, {0.85, 0.95}, {3450, 2625}},
    // reaching the cap exactly is not beyond it: 4000 + 1000 stays 5000
    {1000, 5000, 0.5, {0.5, 0.5, 0.5}, {1250, 2500, 5000}},
    // the session's options: a 60 s delay under a 5 s maximum is always capped, and spread
    // over [2.5 s, 5 s] by the draw
    {60000, 5000, 0.5, {0.0, 0.99, 0.5, 0.123, 0.999}, {5000, 2525, 3750, 4692, 2502}},
    // fractions are cut off as JavaScript's `| 0` does
    {333.7, 5000, 0, {0.1, 0.1}, {333, 667}},
};

TEST(Backoff, MatchesTheReferenceFormula) {
    for (const BackoffCase& c : kCases) {
        std::size_t next = 0;
        Backoff backoff(c.minMs, c.maxMs, c.jitter, [&] { return c.draws[next++]; });
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE("min " + std::to_string(c.minMs) + " attempt " + std::to_string(i));
            EXPECT_EQ(backoff.Attempts(), static_cast<int>(i));
            EXPECT_EQ(backoff.Duration(), c.expected[i]);
        }
    }
}

// Clients dropped by one server restart must not come back in the same instant: under the session's
// options the delays of different clients (different draws) differ, all within [max/2, max].
TEST(Backoff, CappedDelaysAreSpreadBelowTheCap) {
    std::vector<double> draws;
    for (int i = 0; i < 200; ++i) draws.push_back(i / 200.0 + 0.0013);
    std::vector<int> delays;
    for (double r : draws) {
        Backoff backoff(60000, 5000, 0.5, [r] { return r; });
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int ms = backoff.Duration();
            ASSERT_GE(ms, 2500) << "r " << r;
            ASSERT_LE(ms, 5000) << "r " << r;
            if (attempt == 0) delays.push_back(ms);
        }
    }
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(std::adjacent_find(delays.begin(), delays.end()), delays.end()) << "two clients in lockstep";
    EXPECT_LT(delays.front(), 2600);
    EXPECT_GT(delays.back(), 4900);
}

TEST(Backoff, ResetStartsOverAndLongRunsStayCapped) {
    Backoff backoff(60000, 5000, 0.5, [] { return 0.999; });
    for (int i = 0; i < 600; ++i) ASSERT_EQ(backoff.Duration(), 2502) << "attempt " << i;
    EXPECT_EQ(backoff.Attempts(), 600);
    backoff.Reset();
    EXPECT_EQ(backoff.Attempts(), 0);
    Backoff plain(1000, 1e12, 0, [] { return 0.0; });
    plain.Duration();
    plain.Reset();
    EXPECT_EQ(plain.Duration(), 1000);
}

}  // namespace
}  // namespace net
