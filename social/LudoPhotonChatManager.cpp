/*
 * Relays dice rolls between players over a chat channel. ConnectPhoton registers this object as
 * the service's listener and starts the connection, and OnConnected then joins the channel.
 * channelName is the channel the match wants and joinedChannel the one subscribed to; they differ
 * while connecting or changing boards. chatClient is set once the service has started and is
 * dropped in OnDisconnected. Incoming rolls are checked and handed to the registry's
 * photonRollDiceEvent.
 */
#include "social/LudoPhotonChatManager.h"

#include <ctime>
#include <exception>

#include "platform/log/DebugLog.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RecordReader.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"
#include "social/LudoPhotonChatMessageData.h"

namespace qirova {

using platform::Log;

namespace {

// A roll key is the Unix time in seconds; anything much longer is not one.
constexpr std::size_t kMaxDiceKeyLength = 20;
constexpr std::size_t kLoggedMessageLength = 300;

// Keeps a long message from flooding the log: 300 characters pass unchanged, 301 become the first
// 300 and three dots.
std::string Cut(const std::string& text) {
    return text.size() <= kLoggedMessageLength ? text : text.substr(0, kLoggedMessageLength) + "...";
}

}  // namespace

LudoPhotonChatManager::~LudoPhotonChatManager() {
    // The service holds a pointer to this object and may live longer. listenedTo is used, not
    // chatClient, because the listener is also registered when the connection failed or has ended.
    if (listenedTo) listenedTo->SetListener(nullptr);
    if (instance == this) instance = nullptr;
}

void LudoPhotonChatManager::Awake() {
    // The first manager awake keeps the role, and the destructor clears it only for that one.
    if (!instance) instance = this;
    if (!ChatService()) Log::Debug("LudoPhotonChatManager: no chat service; the roll relay is off");
}

void LudoPhotonChatManager::Update() {
    if (platform::ChatService* service = ChatService()) service->Service();
}

platform::ChatService* LudoPhotonChatManager::ChatService() {
    UIManager* ui = UIManager::instance;
    return ui ? ui->services.chat : nullptr;
}

std::string LudoPhotonChatManager::OwnPlayerId() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return {};
    return ui->assetOfGame->SavedLoginData->playerId;
}

// Local time with the milliseconds added without leading zeros: 7 ms past 09:05:03 reads
// "09:05:03:7".
std::string LudoPhotonChatManager::TimeText(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
    return std::string(text) + ":" + std::to_string(ms);
}

void LudoPhotonChatManager::ConnectPhoton(const std::string& name) {
    // an empty name (a roll made while there was no client) keeps the match's channel
    if (!name.empty()) channelName = name;
    if (chatClient) {
        // another board: leave the old channel for the new one
        if (!channelName.empty() && joinedChannel != channelName) {
            if (!joinedChannel.empty()) UnSubscribePhotonChannel(joinedChannel);
            // While the service is still connecting only the name is kept, and OnConnected joins
            // it later.
            if (chatClient->State() == platform::ChatState::Connected) SubscribePhotonChannel(channelName);
        }
        return;
    }
    platform::ChatService* service = ChatService();
    if (!service) {
        Log::Debug("ConnectPhoton no chat service");
        return;
    }
    try {
        // The listener is set before Connect so that no event raised during the start is missed,
        // and noted at once so that the destructor can detach it even if Connect throws.
        service->SetListener(this);
        listenedTo = service;
        // After a failed start chatClient stays null, so the next roll tries to connect again.
        if (service->Connect(OwnPlayerId()))
            chatClient = service;
        else
            Log::Warning("ConnectPhoton the chat service did not start");
    } catch (const std::exception& e) {
        Log::Error(std::string("ConnectPhoton ") + e.what());
    }
}

void LudoPhotonChatManager::DisconnectPhoton() {
    if (!chatClient) return;
    if (!channelName.empty()) {
        UnSubscribePhotonChannel(channelName);
        channelName.clear();
    }
    // Acts only if the joined channel differs from the wanted one; otherwise the call above has
    // already cleared joinedChannel. chatClient is not reset here but in OnDisconnected.
    if (!joinedChannel.empty()) UnSubscribePhotonChannel(joinedChannel);
    try {
        chatClient->Disconnect();
    } catch (const std::exception& e) {
        Log::Error(std::string("DisconnectPhoton ") + e.what());
    }
}

void LudoPhotonChatManager::SubscribePhotonChannel(const std::string& name) {
    if (!chatClient || name.empty()) return;
    // Noted only when the service accepts the request, so a refused channel is not taken for a
    // joined one.
    if (chatClient->Subscribe(name)) joinedChannel = name;
}

void LudoPhotonChatManager::UnSubscribePhotonChannel(const std::string& name) {
    if (!chatClient || name.empty()) return;
    chatClient->Unsubscribe(name);
    if (joinedChannel == name) joinedChannel.clear();
}

void LudoPhotonChatManager::SendPhotonMessageRollDice(const std::string& diceKey, const std::string& name) {
    if (!chatClient) {
        // this roll goes through the server only; the next one is relayed
        ConnectPhoton("");
        return;
    }
    Log::Debug(std::string("SendPhotonMessageRollDice: chat client ") +
               platform::ChatStateName(chatClient->State()));
    LudoPhotonChatMessageDataDice message;
    message.playerId = OwnPlayerId();
    message.sendTime = TimeText(std::chrono::system_clock::now());
    message.isDiceRollEvent = true;
    message.diceKey = diceKey;
    // An empty name means the channel of the current match.
    const std::string& channel = name.empty() ? channelName : name;
    if (channel.empty()) {
        Log::Debug("SendPhotonMessageRollDice: no channel; the roll is not relayed");
        return;
    }
    chatClient->Publish(channel, chatmessage::Serialize(message));
}

// Sends nothing, which fits OnGetMessages: pawn movements received there are ignored.
void LudoPhotonChatManager::SendPhotonMessagePawnStep(int, int, int) {}

void LudoPhotonChatManager::OnGetMessages(const std::string& name, const std::vector<std::string>& senders,
                                          const std::vector<std::string>& messages) {
    // front() below needs both lists to hold an entry; only the first message and its sender are
    // used.
    if (senders.empty() || messages.empty()) return;
    const std::string& sender = senders.front();
    Log::Debug("OnGetMessages: sender " + sender + " message " + Cut(messages.front()) + " received " +
               TimeText(std::chrono::system_clock::now()));
    // a late message of a board left behind names no seat here
    if (name != channelName) {
        Log::Debug("OnGetMessages: message on a channel this match is not in; ignored");
        return;
    }
    auto parsed = ExtantionMethods::ParseJson(messages.front());
    if (!parsed || !parsed->is_object()) {
        Log::Warning("OnGetMessages: the message is not a JSON object; ignored");
        return;
    }
    const auto data = record::FromJson<LudoPhotonChatMessageData>(*parsed, "LudoPhotonChatMessageData");
    if (data.isDiceRollEvent) {
        // Only the length is checked: a key of 20 characters passes and one of 21 is dropped.
        if (data.diceKey.empty() || data.diceKey.size() > kMaxDiceKeyLength) {
            Log::Warning("OnGetMessages: roll without a usable key; ignored");
            return;
        }
        UIManager* ui = UIManager::instance;
        // The player passed on is the sender named by the chat service, not the playerId written
        // inside the message.
        if (ui && ui->calls.photonRollDiceEvent) ui->calls.photonRollDiceEvent(sender, data.diceKey);
    } else if (data.isPawnMovementEvent) {
        // moves are the server's: a relayed one could make the server's real move be dropped
        Log::Warning("OnGetMessages: pawn movement from " + sender + " ignored; moves come from the server");
    }
}

void LudoPhotonChatManager::OnConnected() {
    Log::Debug("LudoPhotonChatManager: connected");
    if (!channelName.empty()) SubscribePhotonChannel(channelName);
}

void LudoPhotonChatManager::OnDisconnected() {
    Log::Debug("LudoPhotonChatManager: disconnected");
    // channelName is kept on purpose: the next roll finds no client, calls ConnectPhoton with an
    // empty name and so returns to the same channel.
    chatClient = nullptr;
    joinedChannel.clear();
}

}  // namespace qirova
