/*
 * Runs the leaderboard against a scripted game server and a real loopback HTTP server. SetUp hands
 * the picture codec, a fresh data folder and the server's address to the app before a test opens
 * the board. A test then opens it, answers the waiting "LeaderBoard" requests with Board or
 * Refusal, and reads the rows back with Names. Banner downloads need wall time as well as frames,
 * which RunUntil supplies.
 */
#pragma once
// The leaderboard on the whole app with a fake game server: answers built from rows, the panels'
// rows read back, and the banner pictures served from a loopback HTTP server into a data folder
// of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/storage/DataFolder.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerData.h"
#include "standings/WinnerPanel.h"
#include "standings/currentMonthPanel.h"
#include "standings/lastMonthPanel.h"
#include "tests/http/LocalHttpServer.h"
#include "tests/lobby/HomeFixture.h"

namespace standingstest {

using namespace lobbytest;
using qirova::LeaderBoard;
using qirova::WinnerData;

// The id is made from the rank, so rank 3 gives "P-3", and two rows of equal rank would share an
// id.
inline ordered_json Row(int rank, const std::string& name, double amount,
                        const std::string& mobile = "98XXXX1") {
    return {{"_id", "P-" + std::to_string(rank)},
            {"rank", rank},
            {"name", name},
            {"mobile", mobile},
            {"amount", amount}};
}

// With the defaults there is neither a winner nor a banner, which suits the period lists and makes
// a month panel show its banner text.
inline ordered_json Board(std::vector<ordered_json> rows, const std::string& banner = "",
                          const std::string& winner = "") {
    return {
        {"status", "success"},
        {"message", ""},
        {"statusCode", "200"},
        {"result", {{"winnerOfMonth", winner}, {"list", ordered_json(std::move(rows))}, {"banner", banner}}}};
}

inline ordered_json Refusal(const std::string& message) {
    return {{"status", "fail"}, {"message", message}, {"statusCode", "400"}, {"result", nullptr}};
}

class LeaderBoardTest : public HomeTest {
protected:
    LeaderBoard* board = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        board = Ui().leaderBoard;
        ASSERT_NE(board, nullptr);
        Ui().services.imageCodec = &codec;
        // The process id and the test name keep parallel runs apart. A folder left over under the
        // same name is removed first, because an old cached banner would spare a download and
        // upset the hit counts.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("qirova-standings-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        auto opened = platform::DataFolder::Open(folder.string(), "qirova");
        ASSERT_TRUE(opened) << opened.error();
        dataFolder.emplace(*opened);
        // The services hold a plain pointer into the optional, so it must not be reset or filled
        // again while the app is in use.
        Ui().services.dataFolder = &*dataFolder;
        app->settings.assetOrigins = {{"Developer", server.Url("")}};
    }
    void TearDown() override {
        // The optional is still empty when SetUp stopped at a failed assertion, hence the check.
        if (dataFolder) std::filesystem::remove_all(dataFolder->Path());
        HomeTest::TearDown();
    }

    void OpenBoard() {
        OpenHome();
        home->OpenLeaderBoard();
        app->Run(1.0 / 60);
    }
    // (type, recordType) of every "LeaderBoard" emit, in order.
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (const auto* e : Root().EmitsOf("LeaderBoard"))
            out.push_back(e->arg.value("type", "?") + "/" + e->arg.value("recordType", "?"));
        return out;
    }
    // Answers the newest waiting "LeaderBoard" request (the shown panel's).
    bool AnswerBoard(const ordered_json& envelope) {
        // Walks backwards because requests of hidden panels may still be waiting earlier in the
        // list. The test i-- > 0 compares before it decrements, so the unsigned index ends the
        // loop properly at zero and on an empty list.
        const auto& emits = Root().Emits();
        for (std::size_t i = emits.size(); i-- > 0;)
            if (emits[i].event == "LeaderBoard" && emits[i].Pending())
                return Root().AnswerAt(i, "[" + envelope.dump() + "]");
        return false;
    }
    // Takes the request that has waited longest, the opposite end from AnswerBoard, to play an
    // answer that arrives late.
    bool AnswerOldest(const ordered_json& envelope) { return app->Answer("LeaderBoard", envelope); }

    static std::vector<std::string> Names(const qirova::WinnerRows& rows) {
        std::vector<std::string> out;
        for (WinnerData* row : rows.Items()) out.push_back(row->PlayerName->GetText());
        return out;
    }
    // A node that is on but has an inactive parent counts as not shown, and so does a null
    // pointer.
    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
    static bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }

    // Frames with a little wall time for loopback transfers until pred holds; false after 5 s.
    bool RunUntil(const std::function<bool()>& pred) {
        // 2500 turns of 2 ms make the 5 s. They also ask for 2500/60, about 41.7 s, of app time,
        // so the app's own time limits may run out during a long wait.
        for (int i = 0; i < 2500; ++i) {
            if (pred()) return true;
            app->Run(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pred();
    }

    std::string PngBytes(int width, int height) {
        eng::Texture texture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) texture.SetPixel(x, y, eng::Color(40, uint8_t(x * 7), 200, 255));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(codec.EncodePng(texture, bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    platform::sdl::SdlImageCodec codec;
    testing_http::LocalHttpServer server;
    std::optional<platform::DataFolder> dataFolder;
};

}  // namespace standingstest
