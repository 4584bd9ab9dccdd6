#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "lobby/CreateRoom.h"
#include "lobby/JoinRoom.h"
#include "platform/net/FakeConnection.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// A server that has not answered yet: requests wait on a socket that never connects, so a screen
// shows what it shows while waiting instead of the no-connection message of an offline gallery.
class WaitingRoute final : public RequestRoute {
public:
    net::Socket* RootSocket() override { return socket.get(); }
    net::Socket* GameSocket() override { return socket.get(); }
    net::Socket* ComputerSocket() override { return socket.get(); }
    std::string DeviceId() override { return "gallery-device"; }
    void Reset() {
        if (socket) socket->CloseSession();  // the waits of an earlier opening end
        socket = std::make_unique<net::FakeSocket>("/");
    }

private:
    std::unique_ptr<net::FakeSocket> socket;
};

void SignIn(AppScene& a) {
    static WaitingRoute route;
    route.Reset();
    if (a.Registry().socketManager) a.Registry().socketManager->route = &route;
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = "P-1001";
    user.totalBalance = 1250.5;
    user.isWalletEnable = true;
    user.avatar = 2;
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    ui.SetProfilePic(2);
}

// The join screen once the server has named the rooms' namespace.
JoinRoom* OpenJoin(AppScene& a) {
    SignIn(a);
    JoinRoom* join = a.Registry().joinRoom;
    if (!join) return nullptr;
    MyExtension::Open(join);
    join->ResponseOfPlayerWithFriend(
        R"([{"status":"success","message":"","result":{"nameSpace":"private"}}])");
    return join;
}

const char* const kMe =
    R"({"id":"P-1001","playerName":"Rahul Sharma","avatar":2,"profilePic":"default.png"})";
const char* const kAsha = R"({"id":"P-7","playerName":"Asha","avatar":5,"profilePic":"default.png"})";
const char* const kVikram = R"({"id":"P-8","playerName":"Vikram Singh","avatar":7,"profilePic":""})";

// The room with the server's details; the subscription's wait is not shown.
void OpenRoom(AppScene& a, const std::string& joiners, const std::string& createrId) {
    SignIn(a);
    CreateRoom* room = a.Registry().createRoom;
    if (!room) return;
    room->EnableCreateRoomAndSetData("B-3001");
    a.Registry().OpenLoader(false, "");
    room->OnPrivateRoomDetails(R"(["PrivateRoomDetails",{"joiners":[)" + joiners + R"(],"createrId":")" +
                               createrId + R"(","passcode":"48213705","boardId":"B-3001"}])");
}

}  // namespace

std::vector<GalleryEntry> PrivateRoomGallery() {
    return {
        {"joinRoom", "code typed",
         [](AppScene& a) {
             if (JoinRoom* join = OpenJoin(a))
                 for (const char* key : {"4", "8", "2", "1", "3"}) join->NumPressOperation(key);
         }},
        {"joinRoom", "create popup",
         [](AppScene& a) {
             if (JoinRoom* join = OpenJoin(a)) join->confirmationPopupOn();
         }},
        {"createRoom", "creator with two joiners",
         [](AppScene& a) { OpenRoom(a, std::string(kMe) + "," + kAsha + "," + kVikram, "P-1001"); }},
        {"createRoom", "creator alone", [](AppScene& a) { OpenRoom(a, kMe, "P-1001"); }},
        {"createRoom", "guest", [](AppScene& a) { OpenRoom(a, std::string(kAsha) + "," + kMe, "P-7"); }},
    };
}

}  // namespace qirova
