// The play-with-computer panel on the whole app with a fake game server: its defaults on every
// opening, the request on the computer namespace, the answer that opens the match, a refusal, and
// a start that cannot go out twice while the first waits for its answer.
#include "engine/Toggle.h"
#include "lobby/PlayWithComputer.h"
#include "tests/lobby/SearchingFixture.h"

namespace lobbytest {
namespace {

using qirova::PlayWithComputer;

// The helpers act as the player through real taps and as the server through the fake socket. Each
// one that opens, taps or answers ends by running a 1/60 s frame, so a test can check the outcome
// right after the call.
class ComputerTest : public SearchTest {
protected:
    PlayWithComputer& Computer() { return *Ui().playWithComputer; }
    bool ComputerShown() { return qirova::MyExtension::IsShown(&Computer()); }
    net::FakeSocket* ComputerSocket() { return app->fake->Find("/computer"); }
    // Gives 0 while there is no /computer socket, so a test can ask for the count whether or not
    // the panel ever connected.
    std::size_t StartsSent() { return ComputerSocket() ? ComputerSocket()->EmitsOf("JoinRoom").size() : 0; }

    // The player opens the panel from the home screen.
    void OpenPanel() {
        // The order matters: the frame after the opening lets the app act on it before ConnectAll
        // brings the fake's sockets up, and the second frame lets the app react to the connection.
        OpenHome();
        home->OpenWithComputer();
        app->Run(1.0 / 60);
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
    }
    void TapIn(const std::string& path) {
        // The path is looked up below the panel's own node, not from the scene root. A failed
        // ASSERT leaves only this helper: the failure is recorded, but the calling test carries on
        // with its next line.
        eng::Node* n = Computer().GetNode().Find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(app->Scene().TapNode(n)) << path;
        app->Run(1.0 / 60);
    }
    void TapStart() { TapIn("Card/StartButton"); }
    bool AnswerStart(const ordered_json& envelope) {
        // The answer travels as a JSON argument list, so an envelope {"a":1} goes out as
        // [{"a":1}]. The result is kept before the frame runs and tells the test whether a waiting
        // JoinRoom took the answer, so the /computer socket must exist by now.
        const bool answered = ComputerSocket()->Answer("JoinRoom", "[" + envelope.dump() + "]");
        app->Run(1.0 / 60);
        return answered;
    }
    bool StartWorks() { return Computer().button->interactable; }
};

TEST_F(ComputerTest, EveryOpeningStartsFromTwoSeatsAndRedAndStartSendsThemOnTheComputerNamespace) {
    OpenPanel();
    ASSERT_TRUE(ComputerShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(qirova::Game::Lobby::SetComputerSocketNamespace(), "/computer");
    EXPECT_TRUE(Computer().twoPlayerToggle->IsOn());
    EXPECT_TRUE(Computer().redToggle->IsOn());

    // another choice, then away and back
    TapIn("Card/Seats/FourPlayers");
    // Colours are held as indexes: these tests pin yellow to 0, blue to 1 and red to 2.
    TapIn("Card/Colours/Blue");
    EXPECT_EQ(Computer().playerCount, 4);
    EXPECT_EQ(Computer().colorIndex, 1);
    EXPECT_FALSE(Computer().redToggle->IsOn());
    TapIn("Card/CloseButton");
    EXPECT_FALSE(ComputerShown());
    EXPECT_TRUE(HomeShown());
    // Closing drops the colour to -1, which stands for no choice, so the next opening has to set
    // red again itself.
    EXPECT_EQ(Computer().colorIndex, -1);

    // Four seats and blue were chosen before the close, so finding 2 and red here shows that the
    // opening resets the choices.
    OpenPanel();
    EXPECT_EQ(Computer().playerCount, 2);
    EXPECT_EQ(Computer().colorIndex, 2);
    EXPECT_TRUE(Computer().twoPlayerToggle->IsOn());
    EXPECT_FALSE(Computer().fourPlayerToggle->IsOn());
    EXPECT_TRUE(Computer().redToggle->IsOn());
    // The index and the toggles are separate state: colorIndex could be 2 while blue was still
    // lit, so the other three are checked too.
    for (eng::Toggle* t : {Computer().yellowToggle, Computer().blueToggle, Computer().greenToggle})
        EXPECT_FALSE(t->IsOn());

    TapStart();
    ASSERT_EQ(StartsSent(), 1u);
    const auto& arg = ComputerSocket()->EmitsOf("JoinRoom")[0]->arg;
    // The seat count is an int in the panel but a string in the request; a JSON number 2 would
    // fail this comparison.
    EXPECT_EQ(arg["totalPlayer"], "2");
    EXPECT_EQ(arg["userSelectGoti"], "red");
    EXPECT_EQ(arg["playerId"], "P-42");
    EXPECT_EQ(JoinsSent(), 0u) << "nothing on the game namespace";
    EXPECT_TRUE(LoaderShown());
}

TEST_F(ComputerTest, TheChosenSeatsAndColourAreSent) {
    OpenPanel();
    TapIn("Card/Seats/FourPlayers");
    TapIn("Card/Colours/Green");
    TapStart();
    ASSERT_EQ(StartsSent(), 1u);
    const auto& arg = ComputerSocket()->EmitsOf("JoinRoom")[0]->arg;
    EXPECT_EQ(arg["totalPlayer"], "4");
    EXPECT_EQ(arg["userSelectGoti"], "green");
}

TEST_F(ComputerTest, TheAnswerOpensTheMatchAndClosesThePanelAndTheListing) {
    OpenPanel();
    // Shown by hand first, so that the later check proves the answer closed the listing and does
    // not pass merely because it was never open.
    listing->SetActive(true);
    TapStart();
    ASSERT_TRUE(AnswerStart(Envelope("success", Room("B-C1"))));
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["boardId"], "B-C1");
    EXPECT_FALSE(ComputerShown());
    EXPECT_FALSE(Shown(listing));
    EXPECT_FALSE(LoaderShown());
}

TEST_F(ComputerTest, ARefusalShowsTheServersMessageAndKeepsTheChoices) {
    OpenPanel();
    TapIn("Card/Colours/Yellow");
    TapStart();
    ASSERT_TRUE(AnswerStart(Envelope("fail", {}, "Computer tables are busy")));
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Computer tables are busy");
    EXPECT_TRUE(ComputerShown());
    // Yellow is index 0, so a refusal that reset the panel to red (2) or to no colour (-1) would
    // be caught here.
    EXPECT_EQ(Computer().colorIndex, 0);
    EXPECT_TRUE(rooms.empty());
    PressOk();
    EXPECT_TRUE(StartWorks());
    TapStart();
    EXPECT_EQ(StartsSent(), 2u);
}

TEST_F(ComputerTest, AStartCannotGoOutTwiceWhileTheFirstWaitsForItsAnswer) {
    OpenPanel();
    TapStart();
    ASSERT_EQ(StartsSent(), 1u);
    // Two guards are tested in turn: the button goes inert, and StartGame itself refuses, because
    // the direct call below does not pass through the button.
    EXPECT_FALSE(StartWorks());
    Computer().StartGame();  // whatever calls it
    EXPECT_EQ(StartsSent(), 1u);

    // the loader gives up, the start button stays inert until the answer; the close button works
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 0.5);
    // Giving up on the wait only takes the loader away and shows the message. The request is still
    // pending, so a second start now could leave two of them open at the server.
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    PressOk();
    EXPECT_FALSE(StartWorks());
    Computer().StartGame();
    EXPECT_EQ(StartsSent(), 1u);

    // the request layer's own time-out ends it: now the player may try again
    ASSERT_EQ(ComputerSocket()->FailPending(net::AckFailure::TimedOut), 1u);
    // Exactly one pending request was failed above, which confirms that the blocked calls queued
    // nothing; the frame lets the panel react to the failure.
    app->Run(1.0 / 60);
    EXPECT_TRUE(StartWorks());
    TapStart();
    EXPECT_EQ(StartsSent(), 2u);
}

TEST_F(ComputerTest, AnAnswerForAPanelSinceClosedOpensNothing) {
    OpenPanel();
    TapStart();
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 0.5);
    // The no-answer message is dismissed before the close button is tapped; the request itself
    // stays pending through both.
    PressOk();
    TapIn("Card/CloseButton");
    ASSERT_FALSE(ComputerShown());
    // The answer must find a waiting request, so the empty rooms list below means that the panel
    // dropped it, not that nothing arrived.
    ASSERT_TRUE(AnswerStart(Envelope("success", Room("B-C2"))));
    EXPECT_TRUE(rooms.empty());
    EXPECT_TRUE(HomeShown());

    OpenPanel();
    // Even a dropped answer has to end the wait, or the start button would stay inert on every
    // later opening.
    EXPECT_TRUE(StartWorks()) << "the old start has its answer";
}

TEST_F(ComputerTest, NoColourOrAnUnknownOneSendsNothing) {
    OpenPanel();
    // One value above the range and one below it; both must leave the opening's red (2) in place.
    Computer().SetColor(7);
    Computer().SetColor(-3);
    EXPECT_EQ(Computer().colorIndex, 2) << "an index outside 0-3 is not taken";
    // The panel offers 2 or 4 seats, so 3 is ignored and the count stays at 2.
    Computer().SetPlayerCOunt(3);
    EXPECT_EQ(Computer().playerCount, 2);
    // Written straight to the field, because SetColor ignores indexes outside 0-3 and could not
    // produce the no-colour state.
    Computer().colorIndex = -1;
    TapStart();
    EXPECT_EQ(StartsSent(), 0u);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), PlayWithComputer::kPleaseSelectColor);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(ComputerTest, WithoutAMatchScreenTheAnswerLeavesThePanelOpen) {
    // With nobody to take the room, closing the panel would leave the player without a screen, so
    // it stays open with the start button working again.
    Ui().calls.setRoomDataAndPlay = nullptr;
    OpenPanel();
    TapStart();
    ASSERT_TRUE(AnswerStart(Envelope("success", Room("B-C3"))));
    EXPECT_TRUE(ComputerShown());
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(StartWorks());
}

}  // namespace
}  // namespace lobbytest
