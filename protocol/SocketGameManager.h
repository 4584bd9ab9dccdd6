#pragma once
// The request emitter: one method per request of the game protocol. Each builds its payload with
// the keys in protocol order, picks the socket and sends, with the caller's acknowledgement
// callback; the token is added when the packet actually leaves. Every callback runs exactly once:
// with the answer, or with a failure (no socket, closed, connection lost, no answer within
// answerTimeoutSeconds). It keeps no state between requests but the settings and the failures
// still to deliver.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "platform/net/Socket.h"
#include "protocol/ExtantionMethods.h"

namespace platform {
class PreferenceStore;
struct AppSettings;
}  // namespace platform

namespace qirova {

class AssetOfGame;
class RequestRoute;

class SocketGameManager : public eng::Component {
public:
    using Ack = net::AckCallback;
    enum class Target { Root, Game, Computer };

    // Shared with the server; from the settings file, never logged.
    std::string aesKey;
    std::string aesIV;
    std::string productName;
    std::string appVersion;

    // Seconds an answer may take; then the callback runs with net::AckFailure::TimedOut. This also
    // ends a request the server has no handler for.
    double answerTimeoutSeconds = 60;

    // The session's sockets. A request without its socket is not sent: a log line, and its callback
    // runs with net::AckFailure::NoSocket on the next frame (never inside the call that sent it, so
    // the caller has finished setting up its wait); at once when the emitter is not in a running
    // scene, where no frame would deliver it.
    RequestRoute* route = nullptr;
    // The signed-in user and the seat identifier; the registry's when null.
    AssetOfGame* assetOfGame = nullptr;
    // Where "FCMToken" is read; the registry's store when null.
    platform::PreferenceStore* prefs = nullptr;
    // Whole Unix seconds for the token, read when the request leaves; the system clock when empty.
    std::function<std::int64_t()> unixNow;

    SocketGameManager() = default;
    explicit SocketGameManager(const platform::AppSettings& settings) { UseSettings(settings); }
    // Takes aesKey, aesIV, the product name, the version and the answer time-out from the settings.
    void UseSettings(const platform::AppSettings& settings);

    net::Socket* GetRootSocket() const;
    net::Socket* GameSocket() const;

    // A fresh token for the signed-in user (empty user id before sign-in). Empty, with a log line,
    // when the key or vector has the wrong length.
    std::string MakeToken() const;

    // ---- sign-in and registration ----
    void checkMobileNumberSocket(const std::string& name, const std::string& phoneNumber,
                                 const std::string& email, const std::string& token,
                                 const std::string& photoUrl, bool isGmail, Ack ack);
    void registerDataSocket(const Dictionary& args, Ack ack);
    void verifyOTP(const Dictionary& args, Ack ack);
    void ResendOTP(Ack ack);
    void updateUserSocketId(Ack ack);

    // ---- home, tables, rooms ----
    void getTournamentsData(const std::string& tabName, Ack ack);
    void onlineUserList(Ack ack);
    void checkRunningGame(Ack ack);
    void leaveRunningGame(const std::string& tId, const std::string& bId, const std::string& tourId,
                          const std::string& Uid, const std::string& nspace, Ack ack);
    void JoinTableListing(const std::string& tabletype, const std::string& selectedGoti, Ack ack);
    void LeaveTableListing(const std::string& tabletype, const std::string& selectedGoti, Ack ack);
    void getAllTable(const std::string& tabletype, const std::string& selectedGoti, Ack ack);
    void userSelectGoti(const Dictionary& data, Ack ack);
    void JoinComputerRoom(int Players, const std::string& selectedGoti, Ack ack);
    void JoinprivateRoom(bool type, const std::string& passcodeStr, Ack ack);
    void JoinRoom(const std::string& tableId, const std::string& selectedGoti, Ack ack);
    void userSelectGotiRemove(const std::string& tableId, const std::string& uniqueId, Ack ack);
    void enterRoom(const Dictionary& data, Ack ack);
    void exitRoom(const Dictionary& data, Ack ack);

    // ---- the match ----
    void JoinGame(const std::string& bId, const std::string& tableId, const std::string& TournamentId,
                  Ack ack);
    void RollDice(const std::string& boardId, const std::string& DiceValue, const std::string& diceKey,
                  Ack ack);
    void PlayerAction(const std::string& playerId, int pawnId, Ack ack);
    void LeaveRoom(Ack ack);
    void GetReconnect(Ack ack);
    void GetReconnectGame(Ack ack);
    void PlayAgain(const std::string& tableId, Ack ack);

    // ---- profile and wallet ----
    void GetProfile(Ack ack);
    void CashfreeCreateOrder(int Amount, const std::string& planId, Ack ack);
    void GetShopDetails(Ack ack);
    void JoinTournament(const std::string& tournamentId, Ack ack);
    void GetWithdrawData(Ack ack);
    void RequestTransfer(const std::string& type, const std::string& phone, const std::string& upi,
                         const std::string& Bank, const std::string& ifsc, const std::string& Amt, Ack ack);
    void getUserWithdrawList(Ack ack);
    void getUserPurchaseHistory(Ack ack);
    void PlayerProfileInfo(Ack ack);
    void UpdateProfile(const std::string& uName, int profilePic, const std::string& photoUrl, bool isAvtar,
                       Ack ack);
    void GetGameDetails(int Type, const std::string& filter, bool istournament,
                        const std::string& earningflags, Ack ack);

    // ---- private rooms ----
    void PlayerWithFriend(Ack ack);
    void SubscribePrivateRoom(const std::string& bId, Ack ack);
    void StartGame(const std::string& bId, Ack ack);
    void LeavePrivateRoom(const std::string& bId, Ack ack);
    void ReconnectPrivateDashboard(const std::string& bId, Ack ack);
    void GetPlayerDefaultTurnCount(const std::string& pId, const std::string& bId, Ack ack);

    // ---- standings, social, content ----
    void LeaderBoard(const std::string& type, const std::string& recordType, Ack ack);
    void sendMessage(const std::string& bId, const std::string& Msg, Ack ack);
    void messageList(const std::string& bId, Ack ack);
    void playerProfileInfo(const std::string& pId, const std::string& bId, Ack ack);
    void sendEmoji(const std::string& sId, const std::string& rId, int eId, const std::string& bId, Ack ack);
    void TermsDetails(Ack ack);
    void RulesDetails(Ack ack);
    void PrivacyPolicyDetails(Ack ack);
    void NoticeDetails(Ack ack);
    void GetServerMaintenanceStatus(Ack ack);
    void InAppPurchase(double amount, Ack ack);

protected:
    void Update() override;
    void OnDisable() override;

private:
    std::string PlayerId() const;
    std::string DeviceId() const;
    std::string UniqueId() const;
    std::string FcmToken() const;
    AssetOfGame* Asset() const;
    net::Socket* SocketFor(Target target) const;
    // Emits with the answer time-out; as the packet leaves, "authToken" is added (after the other
    // keys, or in place when the payload has one) and the log line written when `logPrefix` is given.
    void Send(Target target, const char* event, nlohmann::ordered_json payload, Ack ack,
              const char* logPrefix = nullptr);
    // A token for the user signed in now, stamped with the clock each time it is called; it owns
    // copies of what it needs.
    std::function<std::string()> TokenMaker() const;
    // Calls `ack` with the failure on the next frame (see `route`).
    void Fail(Ack ack, net::AckFailure failure);
    // playerId, deviceId, productName, authToken: the tail most requests share.
    void SendPlayerRequest(Target target, const char* event, Ack ack, const char* logPrefix = nullptr);

    std::vector<std::pair<Ack, net::AckReply>> undelivered;
};

}  // namespace qirova
