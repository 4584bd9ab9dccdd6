// The earnings report on the whole app with a fake game server: one request per period and
// profile opening, answers kept under the period they were asked for, rows and totals.
#include <gtest/gtest.h>

#include "tests/account/ProfileFixture.h"

using namespace profiletest;
using qirova::ReportData;

namespace {

// The arguments come in the order purchase, win, bet, although the object lists bet before win. A
// call with 12.5 and -30 therefore means a win of 12.5 and a bet of -30.
ordered_json Day(const std::string& date, int purchase, double win, double bet, int reffer, int bonus) {
    return {{"_id", date}, {"date", date},     {"purchase", purchase}, {"bet", bet},
            {"win", win},  {"reffer", reffer}, {"bonus", bonus}};
}

// The totals travel beside the days in one answer, so a kept period can bring both back without
// another request.
ordered_json Report(std::vector<ordered_json> days, ordered_json total, const std::string& status = "success",
                    const std::string& message = "") {
    return {
        {"status", status}, {"message", message}, {"result", std::move(days)}, {"total", std::move(total)}};
}

ordered_json Totals(int purchase, double win, double bet, int reffer, int bonus) {
    return {{"totalPurchase", purchase},
            {"totalReffer", reffer},
            {"totalBonus", bonus},
            {"totalWin", win},
            {"totalBet", bet}};
}

// The report shares GetGameDetails with the game histories, so the helpers check the fields that
// mark a report request and read the period from filterData. Kept answers last as long as the
// profile is open, not just as long as the report is.
class ReportScreenTest : public ProfileTest {
protected:
    // Leaves the first request, the one for today, without an answer, so each test decides what
    // comes back. With the earlier requests cleared, it has index 0 for AnswerAt.
    void OpenReport() {
        OpenProfile();
        Root().ClearEmits();
        Tap("PlayerProfile/Report");
        ASSERT_TRUE(Shown(report));
    }
    std::vector<std::string> FiltersAsked() {
        std::vector<std::string> out;
        for (const auto* e : Root().EmitsOf("GetGameDetails")) {
            // Histories ask with the table size in gameType and an empty earningflag; a report
            // must send 0 and the word report.
            EXPECT_EQ(e->arg.value("earningflag", ""), "report");
            EXPECT_EQ(e->arg.value("gameType", -1), 0);
            out.push_back(e->arg.value("filterData", "?"));
        }
        return out;
    }
    std::vector<std::string> RowDates() {
        std::vector<std::string> out;
        for (ReportData* row : report->rows) out.push_back(row->date->GetText());
        return out;
    }
    std::vector<bool> FiltersOn() {
        std::vector<bool> out;
        // The first entry belongs to today and the second to weekly.
        for (auto* n : report->filterBackgrounds) out.push_back(n->ActiveSelf());
        return out;
    }
    bool AnswerAt(std::size_t i, const ordered_json& answer) {
        // The answer goes in as a JSON array with the object as its one element.
        return Root().AnswerAt(i, "[" + answer.dump() + "]");
    }
};

TEST_F(ReportScreenTest, TodayIsAskedForAtOnceAndTheAnswerFillsRowsAndTotals) {
    OpenReport();
    EXPECT_EQ(FiltersAsked(), std::vector<std::string>{"today"});
    EXPECT_TRUE(LoaderShown());
    EXPECT_EQ(FiltersOn(), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(app->Answer(
        "GetGameDetails", Report({Day("2026-12-24", 100, 12.5, -30, 5, 50)}, Totals(100, 12.5, -30, 5, 50))));
    EXPECT_FALSE(LoaderShown());
    ASSERT_EQ(report->rows.size(), 1u);
    ReportData* row = report->rows[0];
    // The field reffer fills the refer cell and bonus fills the one named other. Amounts carry no
    // needless decimals: 100 has none and 12.5 has one.
    const std::pair<eng::Text*, std::string> cells[] = {{row->date, "2026-12-24"}, {row->purchase, "100"},
                                                        {row->win, "12.5"},        {row->bet, "-30"},
                                                        {row->refer, "5"},         {row->other, "50"}};
    for (const auto& [cell, want] : cells) EXPECT_EQ(TextOf(cell), want);
    const std::pair<eng::Text*, std::string> totals[] = {{report->txtTotalPurchase, "100"},
                                                         {report->txtTotalWin, "12.5"},
                                                         {report->txtTotalBet, "-30"},
                                                         {report->txtTotalRefer, "5"},
                                                         {report->txtTotalOther, "50"}};
    for (const auto& [line, want] : totals) EXPECT_EQ(TextOf(line), want);
}

TEST_F(ReportScreenTest, APeriodSeenBeforeIsShownFromWhatWasKept) {
    OpenReport();
    app->Answer("GetGameDetails", Report({Day("today-1", 1, 0, 0, 0, 0)}, Totals(1, 0, 0, 0, 0)));
    Tap("ReportScreen/Filters/Weekly");
    EXPECT_EQ(FiltersOn(), (std::vector<bool>{false, true, false}));
    app->Answer("GetGameDetails",
                Report({Day("w-1", 2, 0, 0, 0, 0), Day("w-2", 3, 0, 0, 0, 0)}, Totals(5, 0, 0, 0, 0)));
    EXPECT_EQ(RowDates(), (std::vector<std::string>{"w-1", "w-2"}));
    Tap("ReportScreen/Filters/Today");
    // Going back to today adds no request; its one row and its total of 1, where weekly had 5,
    // come from the kept answer.
    EXPECT_EQ(FiltersAsked(), (std::vector<std::string>{"today", "weekly"}));
    EXPECT_EQ(RowDates(), std::vector<std::string>{"today-1"});
    EXPECT_EQ(TextOf(report->txtTotalPurchase), "1");

    // closing the report and opening it again keeps the periods while the profile stays open
    Tap("ReportScreen/TitleBar/Back");
    EXPECT_TRUE(Shown(profile));
    Tap("PlayerProfile/Report");
    EXPECT_EQ(FiltersAsked().size(), 2u);
    EXPECT_EQ(TextOf(report->txtTotalPurchase), "1") << "totals of the kept period, not emptied after it";
    // the profile closing forgets them
    Tap("ReportScreen/TitleBar/Back");
    Tap("PlayerProfile/TitleBar/Back");
    EXPECT_TRUE(report->rows.empty());
    home->OpenProfilePanel();
    Tap("PlayerProfile/Report");
    // Today stands twice: the first request was made before the profile closed, the second after
    // its answers had been dropped.
    EXPECT_EQ(FiltersAsked(), (std::vector<std::string>{"today", "weekly", "today"}));
}

TEST_F(ReportScreenTest, AnAnswerForAPeriodNoLongerShownIsKeptUnderItsOwnPeriod) {
    OpenReport();
    Tap("ReportScreen/Filters/Weekly");
    Tap("ReportScreen/Filters/Monthly");
    ASSERT_EQ(FiltersAsked(), (std::vector<std::string>{"today", "weekly", "monthly"}));
    // Index 1 is the weekly request, between today at 0 and monthly at 2. The answer is filed
    // under the period asked for with that request, not the one now selected, so the rows stay
    // empty and the loader stays up.
    ASSERT_TRUE(AnswerAt(1, Report({Day("w", 1, 0, 0, 0, 0)}, Totals(1, 0, 0, 0, 0))));
    EXPECT_TRUE(report->rows.empty()) << "monthly is shown; the weekly answer is only kept";
    EXPECT_TRUE(LoaderShown()) << "still waiting for monthly";
    ASSERT_TRUE(
        AnswerAt(2, Report({Day("m1", 1, 0, 0, 0, 0), Day("m2", 1, 0, 0, 0, 0)}, Totals(2, 0, 0, 0, 0))));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(RowDates(), (std::vector<std::string>{"m1", "m2"}));
    ASSERT_TRUE(report->weeklyReportData.has_value());
    Tap("ReportScreen/Filters/Weekly");
    EXPECT_EQ(RowDates(), std::vector<std::string>{"w"});
    EXPECT_EQ(FiltersAsked().size(), 3u);
}

TEST_F(ReportScreenTest, ARefusalShowsTheMessageKeepsNothingAndIsAskedAgain) {
    OpenReport();
    ASSERT_TRUE(
        app->Answer("GetGameDetails", Report({}, Totals(0, 0, 0, 0, 0), "fail", "Report is resting")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "Report is resting");
    EXPECT_FALSE(report->todayReportData.has_value());
    ClosePanel();
    Tap("ReportScreen/Filters/Weekly");
    // Moving away and back selects today afresh; since the refusal left nothing behind, it is
    // requested a second time.
    Tap("ReportScreen/Filters/Today");
    EXPECT_EQ(FiltersAsked(), (std::vector<std::string>{"today", "weekly", "today"}));
}

TEST_F(ReportScreenTest, ASilentServerFreesTheIndicator) {
    OpenReport();
    // The request for today is left open past the time limit, after which the loader must go and
    // the panel must say that no answer came.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
}

}  // namespace
