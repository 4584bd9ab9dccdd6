/*
 * Starts a social test from a seated match: the base setup runs first, then the match opens, four
 * players sit down and one frame runs. Tests push server events in with AnswerGame and read the
 * panels back as plain strings. MessageList gives a complete envelope, while Profile gives the
 * bare result.
 */
#pragma once
// The online match of the match tests, seated with four players (the signed-in one in slot 0,
// then "B", "C", "D"), with the social panels at hand.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Loader.h"
#include "social/EmojiAnimation.h"
#include "social/MessageScreen.h"
#include "social/defaultMessageData.h"
#include "social/playerDetailsScreen.h"
#include "tests/match/MatchFixture.h"

namespace socialtest {

using matchtest::Envelope;
using matchtest::kBoard;
using matchtest::kMe;
using nlohmann::ordered_json;

class SocialTest : public matchtest::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
        Seat(matchtest::FourPlayers(0));
        Frame();
    }

    qirova::MessageScreen& Messages() { return *Ui().messageScreen; }
    qirova::playerDetailsScreen& Details() { return *Ui().playerDetailspanel; }
    bool LoaderShown() { return Shown(Ui().loader); }

    // The envelope is sent as the single element of a JSON array, the form Answer takes its
    // arguments in.
    bool AnswerGame(const std::string& event, const ordered_json& envelope) {
        return Game().Answer(event, "[" + envelope.dump() + "]");
    }
    std::vector<std::string> RowTexts() {
        std::vector<std::string> out;
        for (auto* row : Messages().Rows()) out.push_back(row->txtMessage->GetText());
        return out;
    }
    static ordered_json MessageList(std::vector<std::string> messages) {
        // Starting from array() makes an empty vector come out as [] and not as null.
        ordered_json list = ordered_json::array();
        for (const auto& m : messages) list.push_back({{"message", m}});
        return Envelope("success", {{"messageList", list}});
    }
    static ordered_json Profile(const std::string& name, double earned = 12840.5) {
        return {{"_id", "X"},          {"refferal_code", "R"}, {"totalWon", 20},   {"twoPlayerWin", 11},
                {"threePlayerWin", 6}, {"fourPlayerWin", 3},   {"winRate", "57%"}, {"tournamentWin", "2"},
                {"totalEarn", earned}, {"referEarn", "0"},     {"username", name}, {"privateWin", 4}};
    }
    static std::string Text(const eng::Text* t) { return t ? t->GetText() : "<none>"; }
};

}  // namespace socialtest
