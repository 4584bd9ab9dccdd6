#pragma once
// What the start-wait screen and the tournament timer share: while open they listen on the root
// socket ("backToLobby", "gameStart" and their own broadcasts), take the player home when the
// server sends them back to the lobby, and go home after a reconnection, since a start announced
// while the connection was down is lost (the home screen's running-game check finds the match,
// whatever the re-attach answers).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace qirova {

class MatchWaitScreen : public MonoTemplate {
public:
    MatchWaitScreen();
    ~MatchWaitScreen() override;

    // "backToLobby": the server's message with one OK button that runs MoveToHome.
    void ResponseOfbackToLobby(const std::string& packet);
    // "gameStart": hands the room record to the match screen (each screen in its own order).
    virtual void ResponseOfgameStart(const std::string& packet) = 0;
    // Home screen open, the match screen and this screen closed.
    void MoveToHome();

    // "message" of the object at index 1 of the packet's JSON array; "" when there is none.
    static std::string BackToLobbyMessage(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Registers this screen's broadcasts with Listen; runs each time the screen opens.
    virtual void RegisterBroadcasts() = 0;
    // Clears the screen's labels; runs each time it closes.
    virtual void ClearLabels() = 0;

    // Listens to `event` on the root socket until the screen closes. Other screens may listen
    // to the same event at the same time; only this screen's handler is removed on closing.
    void Listen(const std::string& event, std::function<void(const std::string& packet)> handler);

    // The room record of a "gameStart" packet as JSON text, logged with the event's prefix; ""
    // (and a log line) when the packet carries no record.
    static std::string GameStartRecord(const std::string& packet);
    void HideLoader();
    // The match screen with the room record (calls.setRoomDataAndPlay).
    void SetRoomDataAndPlay(const std::string& room);
    // The table listing closed.
    void ClosePlayOnline();

private:
    void StopListening();
    void OnReconnect(const std::string& packet);

    // The socket the handlers were put on; compared (never followed) before removing them, so a
    // connection replaced meanwhile is left alone.
    net::Socket* listeningOn = nullptr;
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    // handlers and message buttons that outlive the screen do nothing
    std::shared_ptr<MatchWaitScreen*> self;
};

}  // namespace qirova
