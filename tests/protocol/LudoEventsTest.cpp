// The event-name table: 78 constants, each named after its value except six.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "protocol/LudoEvents.h"

namespace qirova {
namespace {

using Constants::LudoEvents;

TEST(LudoEvents, ValuesEqualTheirNamesExceptSix) {
    const std::map<std::string, std::string> renamed = {
        {"exitRoom", "exitroom"},
        {"PlayerInfoList", "playerInfoList"},
        {"TurnTimer", "OnTurnTimer"},
        {"RollDiceDetails", "rollDiceDetails"},
        {"PlayerActionDetails", "playerActionDetails"},
        {"playerProfileInfo", "PlayerProfileInfo"},
    };
    ASSERT_EQ(LudoEvents::kAll.size(), 78u);
    std::set<std::string> names;
    for (const auto& [field, value] : LudoEvents::kAll) {
        EXPECT_TRUE(names.insert(std::string(field)).second) << "duplicate field " << field;
        auto it = renamed.find(std::string(field));
        EXPECT_EQ(value, it == renamed.end() ? field : it->second) << field;
    }
    for (const auto& [field, value] : renamed) EXPECT_TRUE(names.count(field)) << field;
    // the first and last of the table, and the shared value of the two profile constants
    EXPECT_EQ(LudoEvents::kAll.front().first, "onlineUserList");
    EXPECT_EQ(LudoEvents::kAll.back().first, "maxPlayerReached");
    EXPECT_STREQ(LudoEvents::PlayerProfileInfo, LudoEvents::playerProfileInfo);
}

}  // namespace
}  // namespace qirova
