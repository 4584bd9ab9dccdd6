// Two players at one cash table against the local game server: the app in this process sends a
// quick message and an emoji; the second app, its own process driven by a drive file, shows the
// bubble on the sender's seat and the emoji flying to its own picture.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "AppProcess.h"
#include "DevServer.h"
#include "DriveSteps.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/ColorSelector.h"
#include "lobby/PlayOnline.h"
#include "lobby/TableData.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"
#include "social/EmojiAnimation.h"
#include "social/MessageScreen.h"
#include "social/defaultMessageData.h"
#include "social/playerDetailsScreen.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

constexpr const char* kOtp = "1234";
constexpr double kSearchSeconds = 300;  // the first to search waits this long for the other
constexpr double kMeetSeconds = 200;
constexpr const char* kOtherPhone = "9876500202";

// The second player: signs up, sits at the first two-seat table in red, then waits for the
// bubble and the emoji that the first player sends.
std::string ViewerDrive() {
    std::ostringstream d;
    d << SignUpToHomeSteps("Ravi Kumar", kOtherPhone, kOtp, "ravi@example.com")
      << FirstTwoSeatTableSteps("ColorRed", kMeetSeconds) << "wait-for ChatBubble 120\n"
      << "expect \"Good luck!\"\n"
      << "wait-for FlyingEmoji 60\n"
      << "quit\n";
    return d.str();
}

}  // namespace

class SocialE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
};

TEST_F(SocialE2e, AQuickMessageAndAnEmojiSentByOneAppShowOnTheOther) {
    DevServer server(DevServer::Options{.timerScale = 1, .fixedOtp = kOtp});
    ASSERT_EQ(server.Error(), "");
    auto answer = server.Control("POST", "search-seconds", {{"seconds", kSearchSeconds}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();

    const auto drive = server.Folder() / "viewer.drive";
    std::ofstream(drive) << ViewerDrive();
    AppProcess viewer(QIROVA_APP_BINARY,
                      {"--headless", "--settings", server.ClientSettingsFile().string(), "--data-dir",
                       (server.Folder() / "viewer").string(), "--drive", drive.string()},
                      server.Folder() / "viewer.log");
    ASSERT_TRUE(viewer.Started()) << QIROVA_APP_BINARY;

    E2eApp app(server.ClientSettings(), server.Folder() / "sender");
    ASSERT_TRUE(app.Ready());
    ASSERT_NO_FATAL_FAILURE(SignUp(app, server, "9876500201"));
    ASSERT_TRUE(ClearHome(app)) << "the home screen stayed covered";
    UIManager& ui = app.Registry();

    // the first two-seat table, the first free colour, the search
    ASSERT_TRUE(Tap(app, "TwoPlayers/Face"));
    TableData* row = nullptr;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            if (!app.Shown(ui.playOnline) || ui.playOnline->TableDataObjectList.empty()) return false;
            row = ui.playOnline->TableDataObjectList.front();
            return row && row->IsActiveAndEnabled();
        },
        20))
        << "no table listed";
    ASSERT_TRUE(Tap(app, &row->JoinButton->GetNode()));
    ColorSelector* selector = ui.playOnline->GetColorSelector();
    int colour = -1;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            if (!selector->IsActiveAndEnabled()) return false;
            for (int i = 0; i < 4 && colour < 0; ++i)
                if (i != 2 && selector->IsClickable(i)) colour = i;  // red is the other player's
            return colour >= 0;
        },
        15));
    ASSERT_TRUE(Tap(app, &selector->btnColorSelector[size_t(colour)]->GetNode()));
    GamePlayScreen* match = ui.gamePlayScreen;
    LudoPlayer* other = nullptr;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            if (!app.Shown(match)) return false;
            for (LudoPlayer* seat : match->GamePlayers)
                if (seat && seat != match->GamePlayers[0] && !seat->PlayerId.empty() &&
                    seat->GetNode().ActiveInHierarchy())
                    other = seat;
            return other != nullptr;
        },
        kMeetSeconds))
        << "the two players did not meet:\n"
        << Tail(viewer.Output());

    // a quick message from the panel's list
    ASSERT_TRUE(Tap(app, &match->ChatButton->GetNode()));
    MessageScreen* panel = ui.messageScreen;
    defaultMessageData* goodLuck = nullptr;
    ASSERT_TRUE(app.RunUntil(
        [&] {
            for (defaultMessageData* r : panel->Rows())
                if (r->Message() == "Good luck!") goodLuck = r;
            return goodLuck != nullptr;
        },
        15))
        << "no quick messages listed";
    app.RunFor(0.5);
    ASSERT_TRUE(Tap(app, &goodLuck->GetNode()));
    ASSERT_TRUE(app.RunUntil([&] { return !app.Shown(panel); }, 15)) << "the message was not taken";
    // every device shows it, the sender's own included
    EXPECT_TRUE(app.RunUntil([&] { return match->GamePlayers[0]->chatBubble->ActiveInHierarchy(); }, 10));
    app.RunFor(2);

    // an emoji thrown at the other player from their profile
    ASSERT_TRUE(Tap(app, &other->Profile->GetNode()));
    playerDetailsScreen* details = ui.playerDetailspanel;
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(details) && details->emotionList.size() > 2; }, 15))
        << "no player details popup";
    app.RunFor(0.5);
    ASSERT_TRUE(Tap(app, &details->emotionList[2]->GetNode()));
    EXPECT_EQ(details->EmojiId, 2);
    ASSERT_TRUE(Tap(app, "playerDetailsScreen/Card/Buttons/Send"));
    ASSERT_TRUE(app.RunUntil([&] { return !app.Shown(details); }, 15)) << "the emoji was not taken";
    EXPECT_TRUE(app.RunUntil([&] { return !match->emojiList.empty(); }, 10)) << "no emoji flew here";

    // the other app shows both, then quits by its drive file
    ASSERT_TRUE(app.RunUntil([&] { return !viewer.Running(); }, 90)) << Tail(viewer.Output());
    const int code = viewer.Wait(5);
    const std::string out = viewer.Output();
    EXPECT_EQ(code, 0) << Tail(out);
    EXPECT_NE(out.find("OndisplayMessage Broadcast: "), std::string::npos) << Tail(out);
    EXPECT_NE(out.find("\"emojiId\":2"), std::string::npos) << Tail(out);
}
