#pragma once
// The in-match roll relay: every device of a match joins the chat channel named after the board,
// publishes the start of its player's rolls there, and starts the die of whoever a received roll
// names, ahead of the server's own broadcast. The server stays the authority.
#include <chrono>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/interfaces/ChatService.h"

namespace qirova {

class LudoPhotonChatManager : public eng::Component, public platform::ChatListener {
public:
    static inline LudoPhotonChatManager* instance = nullptr;  // the first one made

    ~LudoPhotonChatManager() override;

    // Remembers the channel (an empty name keeps the current one) and connects when there is no
    // client; a client already in another channel leaves it for this one.
    void ConnectPhoton(const std::string& channelName);
    // Leaves the channel and disconnects; without a client nothing happens.
    void DisconnectPhoton();
    void SubscribePhotonChannel(const std::string& channelName);
    void UnSubscribePhotonChannel(const std::string& channelName);
    // Publishes a roll on the given channel, or on the current one when it is empty.
    void SendPhotonMessageRollDice(const std::string& diceKey, const std::string& channelName);
    // Moves are not published: the server's broadcast is the only source of moves.
    void SendPhotonMessagePawnStep(int tokenId, int currentDistance, int stepsToMove);

    void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;
    void OnConnected() override;
    void OnDisconnected() override;

    const std::string& ChannelName() const { return channelName; }
    bool HasClient() const { return chatClient != nullptr; }

    // "HH:mm:ss", a colon and the milliseconds without leading zeros, in local time.
    static std::string TimeText(std::chrono::system_clock::time_point when);

protected:
    void Awake() override;
    void Update() override;

private:
    static std::string OwnPlayerId();
    // The registry's chat service (its settings are the deployment's); null: the relay is off.
    static platform::ChatService* ChatService();

    std::string channelName;
    platform::ChatService* chatClient = nullptr;  // the service while a connection is wanted
    platform::ChatService* listenedTo = nullptr;  // the service this manager is the listener of
    std::string joinedChannel;                    // the channel asked of the client
};

}  // namespace qirova
