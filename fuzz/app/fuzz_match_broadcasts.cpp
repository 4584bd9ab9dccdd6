// Raw frames from a hostile server while an online match is open and seated, with the opponent
// search open beside it: every broadcast handler of the match screen, its seats and the search
// sees them. Nothing may crash or hang; afterwards a well-formed player list still seats the
// players and the registry still hears the root socket. Input: frames separated by 0x1e.
#include "fuzz/app/FuzzApp.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"

using namespace fuzzapp;

namespace {

constexpr const char* kRoom =
    R"({"gameStarted":true,"selectedGoti":"red","playerCount":4,"tableId":"T-1","boardId":"B-1",)"
    R"("tournamentId":"","uniqueId":"U-1","nameSpace":"normal"})";

// Four seated players, the signed-in one at server seat 0; `name` on every seat.
std::string PlayerList(const std::string& name, bool withBoard) {
    std::string list = R"(42/normal,["playerInfoList",{)";
    if (withBoard) list += R"("boardId":"B-1",)";
    list += R"("gamePlayercounts":"4 Players","gamePlaySelectedGoti":"1 Goti",)"
            R"("winnerPrizeData":[{"Rank":1,"amount":90},{"Rank":2,"amount":30}],"playerInfo":[)";
    static const char* const colours[4] = {"yellow", "blue", "red", "green"};
    for (int seat = 0; seat < 4; ++seat) {
        if (seat) list += ",";
        list += R"({"username":")" + name + R"(","mobile":"98xxxxxx0)" + std::to_string(seat) +
                R"(","id":")" + (seat == 0 ? std::string("P-1") : "P-" + std::to_string(seat + 1)) +
                R"(","seatIndex":)" + std::to_string(seat) + R"(,"avatar":)" + std::to_string(seat) +
                R"(,"profilePic":"",)" + R"("tokenColor":")" + colours[seat] + R"(","colorIndex":)" +
                std::to_string(seat) +
                R"(,"tokens":[{"id":0,"distance":0},{"id":1,"distance":3},{"id":2,"distance":20},)"
                R"({"id":3,"distance":57}]})";
    }
    return list + "]}]";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    platform::DebugLog::Instance().SetEnabled(false);
    frames.clear();

    {
        FuzzScene scene;
        qirova::AppScene& app = scene.app;
        qirova::UIManager& ui = app.Registry();
        qirova::PlayerDetails user;
        user.playerId = "P-1";
        user.username = "Fuzz";
        ui.assetOfGame->SavedLoginData = user;
        Run(app, 3);  // handshake and namespaces
        if (ui.calls.setRoomDataAndPlay) ui.calls.setRoomDataAndPlay(kRoom);
        if (ui.calls.openSearch) ui.calls.openSearch("T-1", "red", 4);
        Run(app, 3);  // the match namespace connects
        frames.emplace_back(PlayerList("Seated", true));
        Run(app, 2);

        QueueFrames(input);
        FeedFrames(app);

        // A well-formed list without a board id is accepted by an open match on its namespace.
        qirova::GamePlayScreen* match = ui.gamePlayScreen;
        if (match && qirova::MyExtension::IsShown(match) &&
            qirova::Game::Lobby::SetSocketNamespace() == "normal" && qirova::Game::Lobby::GameSocket() &&
            qirova::Game::Lobby::GameSocket()->IsConnected()) {
            frames.clear();
            frames.emplace_back(PlayerList("Canary", false));
            Run(app, 2);
            qirova::LudoPlayer* seat = match->GamePlayers.empty() ? nullptr : match->GamePlayers[0];
            if (seat && seat->txtPlayerName && seat->txtPlayerName->GetText() != "Canary") std::abort();
        }
        CheckRegistryStillListens(app);
    }
    frames.clear();
    return 0;
}
