// The referral list on the whole app with a fake game server: its request, rows redrawn on every
// answer, refusals, the indicator for another player, and the way to the referral months and back.
#include <gtest/gtest.h>

#include "engine/Text.h"
#include "shell/AnswerWait.h"
#include "standings/LeaderBoard.h"
#include "tests/lobby/HomeFixture.h"
#include "wallet/ReferAndEarn.h"
#include "wallet/ReferEarnData.h"

using namespace lobbytest;
using qirova::MyExtension;
using qirova::ReferAndEarn;
using qirova::ReferEarnData;

namespace {

// Builds one referral record as the server would send it; the date has a default because most
// tests here do not look at it.
ordered_json Referral(const std::string& name, int played, double earned,
                      const std::string& date = "12 Dec 2026") {
    return {{"_id", "R-" + name},
            {"totalPlayed", played},
            {"totalEarn", earned},
            {"createdAt", date},
            {"username", name}};
}

// Opens the referral list through its slot and answers its "GetGameDetails" request by hand. Each
// opening sends a new request, so a test opens the list, answers, and then reads the rows and the
// indicator.
class ReferAndEarnTest : public HomeTest {
protected:
    ReferAndEarn* list = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        list = Ui().referAndEarn;
        ASSERT_NE(list, nullptr);
    }
    // The frame after opening lets the screen start up and send its request; an answer given
    // before that would have nothing to go to.
    void Open() {
        Ui().OpenSlot(list);
        app->Run(1.0 / 60);
    }
    // Closing first makes the second Open a real opening, which asks the server again.
    void Reopen() {
        MyExtension::Close(list);
        Open();
    }
    // The vector is moved into a JSON array, so passing no rows sends an empty array rather than
    // null.
    bool AnswerList(std::vector<ordered_json> rows, const std::string& status = "success",
                    const std::string& message = "") {
        return app->Answer("GetGameDetails", Envelope(status, ordered_json(std::move(rows)), message));
    }
    bool LoaderShown() { return list->loader->ActiveInHierarchy(); }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (ReferEarnData* row : list->items) out.push_back(row->PlayerName->GetText());
        return out;
    }
};

TEST_F(ReferAndEarnTest, OpeningAsksForTheReferralsAndEveryAnswerRebuildsTheRows) {
    Open();
    const auto emits = Root().EmitsOf("GetGameDetails");
    ASSERT_EQ(emits.size(), 1u);
    EXPECT_EQ(emits[0]->arg["gameType"], 0);
    EXPECT_EQ(emits[0]->arg["filterData"], "");
    EXPECT_EQ(emits[0]->arg["isTournament"], false);
    EXPECT_EQ(emits[0]->arg["earningflag"], "refer");
    EXPECT_EQ(emits[0]->arg["playerId"], "P-42");
    EXPECT_TRUE(LoaderShown()) << "the first opening for a player waits behind the indicator";

    ASSERT_TRUE(AnswerList({Referral("Priya", 42, 126.5, "2026-12-01"), Referral("Arjun", 0, 50)}));
    EXPECT_FALSE(LoaderShown());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Priya", "Arjun"}));
    // Kept only to compare addresses later. The next answer replaces the rows, so this pointer
    // must not be read through after that.
    ReferEarnData* first = list->items[0];
    EXPECT_EQ(first->date->GetText(), "2026-12-01");
    EXPECT_EQ(first->totalGames->GetText(), "42");
    // Fractions are kept (126.5), and a whole amount shows without decimals, as the 50 of the
    // second row does.
    EXPECT_EQ(first->totalCommission->GetText(), "126.5");
    EXPECT_EQ(list->items[1]->totalCommission->GetText(), "50");

    // the same answer again still makes the rows anew; no indicator for the same player
    Reopen();
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Names().size(), 2u) << "the rows stay until the answer";
    ASSERT_TRUE(AnswerList({Referral("Priya", 42, 126.5, "2026-12-01"), Referral("Arjun", 0, 50)}));
    ASSERT_EQ(list->items.size(), 2u);
    // A different object in the same place proves the rebuild, since the texts are identical both
    // times.
    EXPECT_NE(list->items[0], first);
}

TEST_F(ReferAndEarnTest, ARefusalEmptiesTheListSaysWhyAndHidesTheIndicator) {
    Open();
    ASSERT_TRUE(AnswerList({Referral("Priya", 1, 1)}));
    Reopen();
    // The list still holds a row from the earlier answer, so the refusal has to clear it and not
    // merely leave an empty list empty.
    ASSERT_TRUE(AnswerList({}, "fail", "Referral list unavailable"));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Referral list unavailable");
    EXPECT_TRUE(list->items.empty());
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(list->emptyText->ActiveInHierarchy());
}

TEST_F(ReferAndEarnTest, AnotherPlayerSeesTheIndicatorAndNeverTheFirstPlayersRows) {
    Open();
    ASSERT_TRUE(AnswerList({Referral("Priya", 1, 1)}));
    MyExtension::Close(list);
    auto other = User();
    other.playerId = "P-99";
    SignIn(other);
    Open();
    // The indicator comes back because the rows now belong to nobody who is signed in; the same
    // player reopening the list would see none.
    EXPECT_TRUE(LoaderShown());
    EXPECT_TRUE(list->items.empty());
    // an answer asked for the first player that lands now is dropped
    MyExtension::Close(list);
    SignIn(User());
    Open();
    // The player changes while the list is open and the request for P-42 is still waiting.
    SignIn(other);
    // The request is picked by position because P-99's request from the earlier opening is also
    // unanswered. The event check confirms that the last thing sent is the list's request and not
    // something caused by the sign-in.
    const std::size_t newest = Root().Emits().size() - 1;
    ASSERT_EQ(Root().Emits()[newest].event, "GetGameDetails");
    // AnswerAt takes the raw argument list of the reply, hence the brackets around the envelope.
    ASSERT_TRUE(Root().AnswerAt(
        newest, "[" + Envelope("success", ordered_json::array({Referral("Stale", 1, 1)})).dump() + "]"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(ReferAndEarnTest, ASilentServerEndsTheIndicator) {
    Open();
    ASSERT_TRUE(LoaderShown());
    // One second past the give-up time, so the wait has surely ended.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(ReferAndEarnTest, MonthButtonsOpenTheReferralMonthsAndBackReturnsHere) {
    const struct {
        const char* button;
        bool last;
        const char* asked;
    } cases[] = {{"CurrentMonth", false, "current"}, {"LastMonth", true, "last"}};
    for (const auto& c : cases) {
        Open();
        // Drops the list's own request, leaving only what the month button sends.
        Root().ClearEmits();
        Tap(std::string("ReferAndEarn/Months/") + c.button);
        app->Run(1.0 / 60);
        qirova::LeaderBoard* board = Ui().leaderBoard;
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(MyExtension::IsShown(list));
        EXPECT_TRUE(MyExtension::IsShown(board));
        EXPECT_EQ(board->SelectedGames, 1);
        const auto asked = Root().EmitsOf("LeaderBoard");
        ASSERT_EQ(asked.size(), 1u) << c.button;
        EXPECT_EQ(asked[0]->arg["type"], "refer");
        EXPECT_EQ(asked[0]->arg["recordType"], c.asked);
        // The referral months were opened from this list, so Back must lead here and not home. The
        // next turn of the loop then starts with the list already showing.
        Tap("LeaderBoard/TitleBar/Back");
        EXPECT_FALSE(MyExtension::IsShown(board));
        EXPECT_TRUE(MyExtension::IsShown(list)) << c.button;
        EXPECT_FALSE(HomeShown());
    }
    // closing the list goes to the profile screen, or home while there is none
    list->CloseWindow();
    EXPECT_FALSE(MyExtension::IsShown(list));
    // The profile screen pointer may be null, so it is tested before the slot is asked about it.
    EXPECT_TRUE(HomeShown() || (Ui().profileScreen && Ui().IsSlotShown(Ui().profileScreen)));
}

}  // namespace
