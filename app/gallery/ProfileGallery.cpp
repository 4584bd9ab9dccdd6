/*
 * Stages the profile, profile editor, report and game history screens in their loading, empty,
 * filled and error states. Every entry signs in a sample player, directly or through OpenProfile,
 * and then hands the screen a ready answer, so the usual request is not needed. Loading states add
 * the registry's loader on top of a screen, while the report and history errors add the message
 * panel. Reports and histories are opened over the profile, so OpenProfile runs before them.
 */
#include <string>

#include "account/PlayerProfile.h"
#include "account/ReportScreen.h"
#include "account/UpdateProfile.h"
#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/InputField.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RecordReader.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "standings/GameHistoryScreen.h"

namespace qirova {

namespace {

// Stores the sample player as the whole saved login. The avatar goes to two places, the login and
// the registry's profile picture, and both take it from the same field so that they agree.
void SignIn(AppScene& a) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = user.name = "Rahul Sharma";
    user.playerId = "P-1001";
    user.email = "rahul.sharma@example.in";
    user.phno = "9876543210";
    user.avatar = 3;
    user.totalBalance = 1250.5;
    user.refferal_code = "QIR1001";
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    ui.SetProfilePic(user.avatar);
}

// The adjacent literals join into one JSON text. Some figures are numbers and others quoted
// strings, such as totalWon 46 beside tournamentWin "3", so a reader of this answer has to accept
// both.
const char* kStats =
    R"([{"status":"success","message":"","result":{"_id":"P-1001","refferal_code":"QIR1001","totalWon":46,)"
    R"("twoPlayerWin":28,"threePlayerWin":11,"fourPlayerWin":7,"winRate":"58%","tournamentWin":"3",)"
    R"("totalEarn":12480.5,"referEarn":"340","username":"Rahul Sharma","privateWin":2}}])";

// Shown by an answer, as the screen is when it opens: nothing is asked of the (absent) server.
PlayerProfile* OpenProfile(AppScene& a, const char* answer = kStats) {
    // Signing in comes first, so the saved login is in place when the answer is handled. A null
    // return means the registry has no profile screen.
    SignIn(a);
    PlayerProfile* profile = a.Registry().profileScreen;
    if (profile) profile->ResponseOfPlayerProfileInfo(answer, true);
    return profile;
}

// Returns nothing, so callers fetch the editor from the registry themselves and test it before
// changing its fields.
void OpenEditor(AppScene& a) {
    SignIn(a);
    UIManager& ui = a.Registry();
    MyExtension::Open(ui.updateProfileScreen);
}

// Seven days, newest first, with values derived from the index so that rows differ. Purchases of
// 500 fall on days 0, 3 and 6, giving 1500; wins are four times 36 and three times 12.5, giving
// 181.5; bets run from -20 to -50, giving -245.
ReportListData SampleReport() {
    ReportListData data;
    data.status = "success";
    const char* days[] = {"2026-12-24", "2026-12-23", "2026-12-22", "2026-12-21",
                          "2026-12-20", "2026-12-19", "2026-12-18"};
    int i = 0;
    for (const char* d : days) {
        report::Result r;
        // The date serves as the row's id too, so the dates have to stay distinct.
        r._id = r.date = d;
        r.purchase = i % 3 == 0 ? 500 : 0;
        r.win = i % 2 == 0 ? 36 : 12.5;
        r.bet = -(20 + 5 * i);
        r.reffer = i == 1 ? 15 : 0;
        r.bonus = i == 6 ? 50 : 0;
        // The totals are summed in the same loop as the rows, so changing a formula above cannot
        // make the two disagree.
        data.total.totalPurchase += r.purchase;
        data.total.totalWin += r.win;
        data.total.totalBet += r.bet;
        data.total.totalReffer += r.reffer;
        data.total.totalBonus += r.bonus;
        data.result.push_back(r);
        ++i;
    }
    return data;
}

// Opened on a period already fetched, so that nothing is asked of the (absent) server.
ReportScreen* OpenReport(AppScene& a, const ReportListData& today) {
    OpenProfile(a);
    ReportScreen* report = a.Registry().ReportPanel;
    if (!report) return nullptr;
    // Must be assigned before Open: with the period's data already there, opening has no need to
    // fetch it.
    report->todayReportData = today;
    MyExtension::Open(report);
    return report;
}

// A successful answer without rows, as opposed to a period that was never fetched.
ReportListData NoDays() {
    ReportListData none;
    none.status = "success";
    return none;
}

// Writes eight rows as JSON text from three parallel arrays, which must keep the same length as
// the loop bound. Row 0 is dated 24 Dec 2026, 18:10 and row 7 is 17 Dec 2026, 18:17.
std::string SampleHistory() {
    std::string out = "[";
    const char* results[] = {"Won", "Lost", "Rank 2", "Won", "Left", "Lost", "Won", "Rank 3"};
    const double amounts[] = {10, 10, 50, 25, 5, 100, 10, 50};
    const double coins[] = {8, -10, 15, 20, -5, -100, 8, -50};
    for (int i = 0; i < 8; ++i) {
        if (i) out += ",";
        // std::to_string writes a double with six decimals, so 10 appears as 10.000000, which is
        // still a valid JSON number.
        out += R"({"date":")" + std::to_string(24 - i) + R"( Dec 2026, 18:)" + std::to_string(10 + i) +
               R"(","amount":)" + std::to_string(amounts[i]) + R"(,"win":")" + results[i] + R"(","coins":)" +
               std::to_string(coins[i]) + R"(,"name":"normal"})";
    }
    return out + "]";
}

}  // namespace

std::vector<GalleryEntry> ProfileGallery() {
    return {
        {"profileScreen", "loading",
         [](AppScene& a) {
             OpenProfile(a, "[]");  // the lines before the first answer
             a.Registry().OpenLoader(true, "");
         }},
        {"profileScreen", "filled", [](AppScene& a) { OpenProfile(a); }},
        {"profileScreen", "error",
         [](AppScene& a) {
             // The failure travels in the answer itself: status "fail" with the text in message
             // and an empty result, in place of the default kStats.
             OpenProfile(
                 a,
                 R"([{"status":"fail","message":"Your profile could not be loaded. Please try again.","result":{}}])");
         }},
        {"updateProfileScreen", "avatar chosen",
         [](AppScene& a) {
             OpenEditor(a);
             // Differs from the signed-in avatar 3, so the new choice can be told from the old
             // one.
             if (UpdateProfile* editor = a.Registry().updateProfileScreen) editor->ProfileImageSet(7);
         }},
        {"updateProfileScreen", "picture previewed",
         [](AppScene& a) {
             OpenEditor(a);
             if (UpdateProfile* editor = a.Registry().updateProfileScreen) {
                 // The path is only text in the field; the previewed picture comes from the
                 // built-in avatars, so the file need not exist.
                 editor->inPicturePath->SetText("/home/rahul/Pictures/me.png");
                 editor->BrowseImg(art::Avatars()[5]);
             }
         }},
        {"ReportPanel", "empty", [](AppScene& a) { OpenReport(a, NoDays()); }},
        {"ReportPanel", "loading",
         [](AppScene& a) {
             OpenReport(a, NoDays());
             a.Registry().OpenLoader(true, "");
         }},
        {"ReportPanel", "filled", [](AppScene& a) { OpenReport(a, SampleReport()); }},
        {"ReportPanel", "error",
         [](AppScene& a) {
             OpenReport(a, NoDays());
             // The report itself is a successful empty one; the error is only the message shown
             // over it.
             if (MessagePanel* panel = a.Registry().messagePanel)
                 panel->DisplayMessage("The report could not be loaded. Please try again.");
         }},
        {"GameHistoryPanel", "empty",
         [](AppScene& a) {
             OpenProfile(a);
             if (GameHistoryScreen* h = a.Registry().GameHistoryPanel)
                 h->OpenGameHistory(2, false, std::string("[]"));
         }},
        {"GameHistoryPanel", "loading",
         [](AppScene& a) {
             OpenProfile(a);
             if (GameHistoryScreen* h = a.Registry().GameHistoryPanel) {
                 h->OpenGameHistory(3, false, std::string("[]"));
             }
             a.Registry().OpenLoader(true, "");
         }},
        {"GameHistoryPanel", "filled",
         [](AppScene& a) {
             OpenProfile(a);
             if (GameHistoryScreen* h = a.Registry().GameHistoryPanel)
                 h->OpenGameHistory(2, false, SampleHistory());
         }},
        {"GameHistoryPanel", "error",
         [](AppScene& a) {
             OpenProfile(a);
             if (GameHistoryScreen* h = a.Registry().GameHistoryPanel)
                 h->OpenGameHistory(4, false, std::string("[]"));
             if (MessagePanel* panel = a.Registry().messagePanel)
                 panel->DisplayMessage("Your game history could not be loaded. Please try again.");
         }},
    };
}

}  // namespace qirova
