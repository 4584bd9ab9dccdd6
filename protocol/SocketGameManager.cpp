/*
 * Builds the client's requests as JSON and sends them over the root, game or computer socket. A
 * request method fills a payload from its arguments and the session's player, device and product
 * values, then calls Send, which picks the socket and attaches a step that adds the auth token at
 * departure. The answer comes back through the caller's Ack. When there is no socket, Fail reports
 * that to the same Ack, usually from the next Update, or from OnDisable. UseSettings has to run
 * before the first request, since keys, product name, version and timeout come from it.
 */
#include "protocol/SocketGameManager.h"

#include <chrono>

#include "platform/crypto/AuthToken.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/AuthTokenData.h"
#include "protocol/Ludo.h"
#include "protocol/LudoEvents.h"
#include "protocol/RequestRoute.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

using Constants::LudoEvents;
using Json = nlohmann::ordered_json;

namespace {
// Goes out as osName in the sign-in, registration, OTP check and enterRoom payloads; the other
// requests do not carry it.
constexpr const char* kOsName = "android";
}

// Affects requests made after the call. One already handed to a socket keeps the key, IV and
// timeout it was given, because TokenMaker and Send captured them earlier.
void SocketGameManager::UseSettings(const platform::AppSettings& settings) {
    aesKey = settings.aesKey;
    aesIV = settings.aesIV;
    productName = settings.productName;
    appVersion = settings.version;
    answerTimeoutSeconds = settings.answerTimeoutSeconds;
}

// An asset set on this object wins over the one of the UIManager singleton. The result is null
// when neither exists, so callers test it before use.
AssetOfGame* SocketGameManager::Asset() const {
    if (assetOfGame) return assetOfGame;
    return UIManager::instance ? UIManager::instance->assetOfGame : nullptr;
}

// Empty until login data is present. Requests are not held back for that: they go out with an
// empty playerId.
std::string SocketGameManager::PlayerId() const {
    AssetOfGame* asset = Asset();
    return asset && asset->SavedLoginData ? asset->SavedLoginData->playerId : std::string();
}

// Without a route this is empty, but such a payload never leaves, because SocketFor then returns
// null as well.
std::string SocketGameManager::DeviceId() const {
    return route ? route->DeviceId() : std::string();
}

std::string SocketGameManager::UniqueId() const {
    AssetOfGame* asset = Asset();
    return asset ? asset->uniqueId : std::string();
}

// Uses the store set on this object first, then the one in the UIManager services; with neither,
// the token is an empty string.
std::string SocketGameManager::FcmToken() const {
    platform::PreferenceStore* store = prefs;
    if (!store && UIManager::instance) store = UIManager::instance->services.prefs;
    return store ? store->GetString("FCMToken") : std::string();
}

// Returns a closure instead of a token so that the time is read late. Player id, key, IV and clock
// are captured now, by value, and the timestamp is taken on each call. If a packet is built at
// second 100 and leaves at second 130, its token carries 130, with the player id as it was at 100.
std::function<std::string()> SocketGameManager::TokenMaker() const {
    return [userId = PlayerId(), key = aesKey, iv = aesIV, clock = unixNow] {
        // A clock set in unixNow replaces the system clock, which lets a caller fix the timestamp.
        const std::int64_t timestamp = clock ? clock() : DateTimeToUnix(std::chrono::system_clock::now());
        auto token = platform::MakeAuthToken(userId, timestamp, key, iv);
        if (!token) {
            // A failed token does not stop the request: the error is logged and the packet goes
            // out with an empty authToken.
            platform::Log::Error("Custom Error: no authToken for this request: " + token.error());
            return std::string();
        }
        return *token;
    };
}

// Makes the closure and runs it at once, so here the timestamp is the moment of the call.
std::string SocketGameManager::MakeToken() const {
    return TokenMaker()();
}

net::Socket* SocketGameManager::GetRootSocket() const {
    return route ? route->RootSocket() : nullptr;
}

net::Socket* SocketGameManager::GameSocket() const {
    return route ? route->GameSocket() : nullptr;
}

// Asks the route on every call instead of keeping the pointer, so a request follows a change of
// game namespace. Null means no route yet, or a route that has no such socket yet.
net::Socket* SocketGameManager::SocketFor(Target target) const {
    if (!route) return nullptr;
    switch (target) {
        case Target::Root:
            return route->RootSocket();
        case Target::Game:
            return route->GameSocket();
        case Target::Computer:
            return route->ComputerSocket();
    }
    // Reached only by a value outside the three cases; Send treats it like a missing socket.
    return nullptr;
}

// The common way out for every request here. The payload arrives without a token; the beforeSend
// step adds it. logPrefix may be null, and then this function writes no debug line with the
// payload.
void SocketGameManager::Send(Target target, const char* event, Json payload, Ack ack, const char* logPrefix) {
    net::Socket* socket = SocketFor(target);
    if (!socket) {
        static constexpr const char* kNames[] = {"root", "game", "computer"};
        // The target's number is the index into kNames, so the names must stay in the order of the
        // Target values: 0 root, 1 game, 2 computer.
        platform::Log::Error(std::string("Custom Error: \"") + event + "\" not sent: no " +
                             kNames[static_cast<int>(target)] + " socket yet");
        // With an empty Ack there is nobody to tell, and the log line above is the only trace. The
        // test also spares Fail from calling an empty function.
        if (ack) Fail(std::move(ack), net::AckFailure::NoSocket);
        return;
    }
    net::EmitOptions options;
    options.answerTimeoutSeconds = answerTimeoutSeconds;
    // The token is made when the packet leaves, so one that waited for the connection is fresh.
    // The closure owns what it needs: it may run after this emitter is gone.
    options.beforeSend = [token = TokenMaker(), logPrefix](Json& sent) {
        // Assignment replaces an authToken that a caller's dictionary may already hold, so the
        // fresh one wins.
        sent["authToken"] = token();
        // Secrets are masked before the text reaches the log. logPrefix is captured as a bare
        // pointer and read when the packet leaves, so it must outlive the call; the callers here
        // pass string literals.
        if (logPrefix) platform::Log::Debug(logPrefix + platform::MaskSecrets(JsonText(sent)));
    };
    socket->Emit(event, payload, std::move(ack), std::move(options));
}

// Queues the failure so that the Ack normally runs after the request method has returned, as a
// real answer would. Only on an inactive object does it run inside the call, so callers must be
// ready for both. The Ack must not be empty.
void SocketGameManager::Fail(Ack ack, net::AckFailure failure) {
    net::AckReply reply;
    reply.failure = failure;
    if (!IsActiveAndEnabled()) {
        ack(reply);  // not in a running scene: nothing would deliver it later
        return;
    }
    undelivered.push_back({std::move(ack), std::move(reply)});
}

// Hands out the failures queued by Fail, in the order they were queued.
void SocketGameManager::Update() {
    if (undelivered.empty()) return;
    // a callback may send again and queue a new failure: that one waits for the next frame
    auto due = std::move(undelivered);
    // A moved-from vector is valid but its content is unspecified, so it is cleared before
    // callbacks can add to it. With two failures due, a callback that fails again appends to
    // undelivered while the loop walks due, so the loop's iterators stay valid.
    undelivered.clear();
    for (auto& [ack, reply] : due) ack(reply);
}

// Delivers what is still queued now, so that those callers do not wait on an Update that no longer
// comes while the object is disabled.
void SocketGameManager::OnDisable() {
    Update();
}

// Covers requests whose whole body is player, device and product. ordered_json keeps insertion
// order, so the order of the assignments is the order of the keys in the text. onlineUserList,
// checkRunningGame and a few others put productName before deviceId and therefore build their own
// body.
void SocketGameManager::SendPlayerRequest(Target target, const char* event, Ack ack, const char* logPrefix) {
    Json p;
    p["playerId"] = PlayerId();
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(target, event, std::move(p), std::move(ack), logPrefix);
}

// ---- sign-in and registration ----

void SocketGameManager::checkMobileNumberSocket(const std::string& name, const std::string& phoneNumber,
                                                const std::string& email, const std::string& token,
                                                const std::string& photoUrl, bool isGmail, Ack ack) {
    // Several keys differ from the parameter names: phoneNumber goes out as phno and photoUrl as
    // profilePic.
    Json p;
    p["name"] = name;
    p["phno"] = phoneNumber;
    p["email"] = email;
    p["token"] = token;
    p["profilePic"] = photoUrl;
    p["isGmail"] = isGmail;
    p["deviceId"] = DeviceId();
    // Read from the preference store under "FCMToken"; an empty string is sent when there is no
    // store.
    p["fcmId"] = FcmToken();
    p["osName"] = kOsName;
    p["appVersion"] = appVersion;
    platform::Log::Debug("FCMTokenId: " + platform::MaskValue(Ludo::FCMTokenId));
    Send(Target::Root, LudoEvents::checkMobileNumberSocket, std::move(p), std::move(ack),
         "checkMobileNumberSocket: ");
}

void SocketGameManager::registerDataSocket(const Dictionary& args, Ack ack) {
    // The caller's entries go in first, so osName and appVersion set below replace entries of the
    // same name. Player and device ids are not added here; the caller has to put them in the
    // dictionary if the request needs them.
    Json p = ExtantionMethods::GetJsonObjects(args);
    p["osName"] = kOsName;
    p["appVersion"] = appVersion;
    Send(Target::Root, LudoEvents::registerDataSocket, std::move(p), std::move(ack));
}

// Follows the same pattern as registerDataSocket: the dictionary first, then the two client fields
// on top. No log prefix is passed, so Send does not log the code the user typed.
void SocketGameManager::verifyOTP(const Dictionary& args, Ack ack) {
    Json p = ExtantionMethods::GetJsonObjects(args);
    p["osName"] = kOsName;
    p["appVersion"] = appVersion;
    Send(Target::Root, LudoEvents::verifyOTP, std::move(p), std::move(ack));
}

// Identifies the player by playerId alone, so the login data must already be in place; the phone
// number is not repeated.
void SocketGameManager::ResendOTP(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::ResendOTP, std::move(p), std::move(ack));
}

void SocketGameManager::updateUserSocketId(Ack ack) {
    Json p;
    // The same id is sent under both userId and playerId.
    p["userId"] = PlayerId();
    p["playerId"] = PlayerId();
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::updateUserSocketId, std::move(p), std::move(ack));
}

// ---- home, tables, rooms ----

void SocketGameManager::getTournamentsData(const std::string& tabName, Ack ack) {
    Json p;
    p["tabName"] = tabName;
    p["playerId"] = PlayerId();
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::getTournamentsData, std::move(p), std::move(ack));
}

void SocketGameManager::onlineUserList(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["productName"] = productName;
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::onlineUserList, std::move(p), std::move(ack));
}

void SocketGameManager::checkRunningGame(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["productName"] = productName;
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::checkRunningGame, std::move(p), std::move(ack), "checkRunningGame - ");
}

void SocketGameManager::leaveRunningGame(const std::string& tId, const std::string& bId,
                                         const std::string& tourId, const std::string& Uid,
                                         const std::string& nspace, Ack ack) {
    // The ids come from the caller, not from Ludo or the asset, so a running game can be left
    // without entering its room first. They match the fields of GameStartDataResp. The request
    // uses the root socket and thus does not depend on a game namespace being set.
    Json p;
    p["playerId"] = PlayerId();
    p["tableId"] = tId;
    p["boardId"] = bId;
    p["tournamentId"] = tourId;
    p["uniqueId"] = Uid;
    p["nameSpace"] = nspace;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::leaveRunningGame, std::move(p), std::move(ack));
}

namespace {
// One body for joining, leaving and reading a table list, so the three requests describe the list
// with the same keys. As a free function it sees no members, and the callers pass the session
// values in.
Json TableListingPayload(const std::string& playerId, const std::string& tabletype,
                         const std::string& selectedGoti, const std::string& deviceId,
                         const std::string& productName) {
    Json p;
    p["playerId"] = playerId;
    p["tableType"] = tabletype;
    p["selectedGoti"] = selectedGoti;
    p["deviceId"] = deviceId;
    p["productName"] = productName;
    return p;
}
}  // namespace

void SocketGameManager::JoinTableListing(const std::string& tabletype, const std::string& selectedGoti,
                                         Ack ack) {
    Send(Target::Root, LudoEvents::JoinTableListing,
         TableListingPayload(PlayerId(), tabletype, selectedGoti, DeviceId(), productName), std::move(ack),
         "JoinTableListing - ");
}

void SocketGameManager::LeaveTableListing(const std::string& tabletype, const std::string& selectedGoti,
                                          Ack ack) {
    Send(Target::Root, LudoEvents::LeaveTableListing,
         TableListingPayload(PlayerId(), tabletype, selectedGoti, DeviceId(), productName), std::move(ack),
         "LeaveTableListing - ");
}

void SocketGameManager::getAllTable(const std::string& tabletype, const std::string& selectedGoti, Ack ack) {
    Send(Target::Root, LudoEvents::getAllTable,
         TableListingPayload(PlayerId(), tabletype, selectedGoti, DeviceId(), productName), std::move(ack),
         "getAllTable - ");
}

// Sends the dictionary as it is, with only authToken added on departure. Ids and product name are
// the caller's task.
void SocketGameManager::userSelectGoti(const Dictionary& data, Ack ack) {
    Send(Target::Root, LudoEvents::userSelectGoti, ExtantionMethods::GetJsonObjects(data), std::move(ack));
}

void SocketGameManager::JoinComputerRoom(int Players, const std::string& selectedGoti, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    // The count travels as a JSON string: 4 players become "4", not 4.
    p["totalPlayer"] = std::to_string(Players);
    p["userSelectGoti"] = selectedGoti;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    // Three methods send the event "JoinRoom" and differ in socket and keys. This one needs the
    // computer socket, which is null until the play-with-computer panel has set its namespace;
    // before that the Ack gets NoSocket.
    Send(Target::Computer, LudoEvents::JoinRoom, std::move(p), std::move(ack));
}

// The private-room form of JoinRoom: it names the room by passcode and sends no tableId or
// uniqueId. joinType is a JSON boolean.
void SocketGameManager::JoinprivateRoom(bool type, const std::string& passcodeStr, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["joinType"] = type;
    p["passcode"] = passcodeStr;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::JoinRoom, std::move(p), std::move(ack));
}

void SocketGameManager::JoinRoom(const std::string& tableId, const std::string& selectedGoti, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["tableId"] = tableId;
    // Taken from the asset at the moment of the call, so the asset's uniqueId must be set before
    // joining; without an asset it is empty.
    p["uniqueId"] = UniqueId();
    p["userSelectGoti"] = selectedGoti;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::JoinRoom, std::move(p), std::move(ack), "JoinRoom - ");
}

// Here uniqueId is a parameter, unlike in JoinRoom, and the request goes over the root socket.
void SocketGameManager::userSelectGotiRemove(const std::string& tableId, const std::string& uniqueId,
                                             Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["tableId"] = tableId;
    p["uniqueId"] = uniqueId;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::userSelectGotiRemove, std::move(p), std::move(ack));
}

void SocketGameManager::enterRoom(const Dictionary& data, Ack ack) {
    Json p = ExtantionMethods::GetJsonObjects(data);
    p["osName"] = kOsName;
    p["appVersion"] = appVersion;
    Send(Target::Root, LudoEvents::enterRoom, std::move(p), std::move(ack));
}

// The value of this event is "exitroom", with a small r. Unlike enterRoom, nothing is added to the
// dictionary here.
void SocketGameManager::exitRoom(const Dictionary& data, Ack ack) {
    Send(Target::Root, LudoEvents::exitRoom, ExtantionMethods::GetJsonObjects(data), std::move(ack));
}

// ---- the match ----

void SocketGameManager::JoinGame(const std::string& bId, const std::string& tableId,
                                 const std::string& TournamentId, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["tableId"] = tableId;
    p["boardId"] = bId;
    // This key starts with a capital T, while leaveRunningGame and JoinTournament write
    // tournamentId. JSON keys are case-sensitive, so the spellings are not interchangeable.
    p["TournamentId"] = TournamentId;
    p["uniqueId"] = UniqueId();
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::JoinGame, std::move(p), std::move(ack), "JoinGame: ");
}

// The board is the caller's argument here, while PlayerAction reads Ludo::boardId. The dice value
// is passed on as text, without conversion or a range check.
void SocketGameManager::RollDice(const std::string& boardId, const std::string& DiceValue,
                                 const std::string& diceKey, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["boardId"] = boardId;
    p["deviceId"] = DeviceId();
    p["diceValue"] = DiceValue;
    p["diceKey"] = diceKey;
    Send(Target::Game, LudoEvents::RollDice, std::move(p), std::move(ack), "RollDice: ");
}

// playerId is a parameter that hides nothing of the session: it is sent as given, and may differ
// from PlayerId(). pawnId goes out as tokenId.
void SocketGameManager::PlayerAction(const std::string& playerId, int pawnId, Ack ack) {
    Json p;
    p["tokenId"] = pawnId;
    p["playerId"] = playerId;
    p["deviceId"] = DeviceId();
    // Read from the static room context, so Ludo::boardId must be set before the first move.
    p["boardId"] = Ludo::boardId;
    Send(Target::Game, LudoEvents::PlayerAction, std::move(p), std::move(ack), "PlayerAction: ");
}

void SocketGameManager::LeaveRoom(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    // Ludo::boardId is read during this call. Leave first and call Ludo::Clear() afterwards, or
    // the request carries an empty board.
    p["boardId"] = Ludo::boardId;
    p["deviceId"] = DeviceId();
    Send(Target::Game, LudoEvents::LeaveRoom, std::move(p), std::move(ack));
}

// Sends no board and uses the root socket, so it works before a game namespace is known.
// GetReconnectGame is the counterpart for a known board and needs the game socket.
void SocketGameManager::GetReconnect(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::ReconnectPlayer, std::move(ack), "ReconnectPlayer : ");
}

void SocketGameManager::GetReconnectGame(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["boardId"] = Ludo::boardId;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::ReconnectGame, std::move(p), std::move(ack), "ReconnectGame: ");
}

// The board comes from the static context but the table from the caller, so the two must belong to
// the same match.
void SocketGameManager::PlayAgain(const std::string& tableId, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["boardId"] = Ludo::boardId;
    p["tableId"] = tableId;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::PlayAgain, std::move(p), std::move(ack), "PlayAgain: ");
}

// ---- profile and wallet ----

void SocketGameManager::GetProfile(Ack ack) {
    // Playerprofile and PlayerProfileInfo are separate events, although both are sent with the
    // same three fields.
    SendPlayerRequest(Target::Root, LudoEvents::Playerprofile, std::move(ack));
}

void SocketGameManager::CashfreeCreateOrder(int Amount, const std::string& planId, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["id"] = planId;
    p["amount"] = Amount;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    // The event name is a literal because the LudoEvents table has no row for it; code that walks
    // kAll will not meet it. InAppPurchase below is the same case.
    Send(Target::Root, "CashfreeCreateOrder", std::move(p), std::move(ack), "CashfreeCreateOrder - ");
}

void SocketGameManager::GetShopDetails(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::GetShopDetails, std::move(ack));
}

void SocketGameManager::JoinTournament(const std::string& tournamentId, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["tournamentId"] = tournamentId;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::JoinTournament, std::move(p), std::move(ack));
}

void SocketGameManager::GetWithdrawData(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["productName"] = productName;
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::GetWithdrawData, std::move(p), std::move(ack));
}

// Keys differ from the parameters: type is sent as transferMode, upi as vpa and Bank as
// bankAccount. Every key is present, even when its argument is empty. The amount is text here, so
// "100" stays a JSON string, while CashfreeCreateOrder sends the number 100. With no log prefix,
// Send does not log the account data.
void SocketGameManager::RequestTransfer(const std::string& type, const std::string& phone,
                                        const std::string& upi, const std::string& Bank,
                                        const std::string& ifsc, const std::string& Amt, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["transferMode"] = type;
    p["phone"] = phone;
    p["vpa"] = upi;
    p["bankAccount"] = Bank;
    p["ifsc"] = ifsc;
    p["amount"] = Amt;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::RequestTransfer, std::move(p), std::move(ack));
}

void SocketGameManager::getUserWithdrawList(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["productName"] = productName;
    p["deviceId"] = DeviceId();
    Send(Target::Root, LudoEvents::getUserWithdrawList, std::move(p), std::move(ack));
}

void SocketGameManager::getUserPurchaseHistory(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::getUserPurchaseHistory, std::move(ack));
}

void SocketGameManager::PlayerProfileInfo(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::PlayerProfileInfo, std::move(ack));
}

// Both the avatar number and the photo URL are sent whatever isAvtar says; the flag is only passed
// along. The key is spelled isAvtar, like the parameter.
void SocketGameManager::UpdateProfile(const std::string& uName, int profilePic, const std::string& photoUrl,
                                      bool isAvtar, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["username"] = uName;
    p["avatar"] = profilePic;
    p["profilePic"] = photoUrl;
    p["isAvtar"] = isAvtar;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::UpdateProfile, std::move(p), std::move(ack));
}

void SocketGameManager::GetGameDetails(int Type, const std::string& filter, bool istournament,
                                       const std::string& earningflags, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["gameType"] = Type;
    p["filterData"] = filter;
    // The key is earningflag, without the final s of the parameter.
    p["earningflag"] = earningflags;
    p["isTournament"] = istournament;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::GetGameDetails, std::move(p), std::move(ack));
}

// ---- private rooms ----

void SocketGameManager::PlayerWithFriend(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::PlayerWithFriend, std::move(ack));
}

namespace {
// The player id is a parameter because not all callers mean the local player:
// GetPlayerDefaultTurnCount and playerProfileInfo pass the id they were given.
Json BoardPayload(const std::string& playerId, const std::string& bId, const std::string& deviceId,
                  const std::string& productName) {
    Json p;
    p["playerId"] = playerId;
    p["boardId"] = bId;
    p["deviceId"] = deviceId;
    p["productName"] = productName;
    return p;
}
}  // namespace

// The private-room calls take the board from the caller instead of Ludo::boardId, so they work
// before the static room context is filled. They still need the game socket.
void SocketGameManager::SubscribePrivateRoom(const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::SubscribePrivateRoom,
         BoardPayload(PlayerId(), bId, DeviceId(), productName), std::move(ack));
}

void SocketGameManager::StartGame(const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::StartGame, BoardPayload(PlayerId(), bId, DeviceId(), productName),
         std::move(ack));
}

void SocketGameManager::LeavePrivateRoom(const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::LeavePrivateRoom, BoardPayload(PlayerId(), bId, DeviceId(), productName),
         std::move(ack));
}

void SocketGameManager::ReconnectPrivateDashboard(const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::ReconnectPrivateDashboard,
         BoardPayload(PlayerId(), bId, DeviceId(), productName), std::move(ack));
}

// Asks about the player pId, who need not be the local one; the device id is still that of this
// client.
void SocketGameManager::GetPlayerDefaultTurnCount(const std::string& pId, const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::GetPlayerDefaultTurnCount, BoardPayload(pId, bId, DeviceId(), productName),
         std::move(ack));
}

// ---- standings, social, content ----

void SocketGameManager::LeaderBoard(const std::string& type, const std::string& recordType, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["type"] = type;
    p["recordType"] = recordType;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Root, LudoEvents::LeaderBoard, std::move(p), std::move(ack));
}

void SocketGameManager::sendMessage(const std::string& bId, const std::string& Msg, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    p["boardId"] = bId;
    p["message"] = Msg;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::sendMessage, std::move(p), std::move(ack), "sendMessage - ");
}

void SocketGameManager::messageList(const std::string& bId, Ack ack) {
    Send(Target::Game, LudoEvents::messageList, BoardPayload(PlayerId(), bId, DeviceId(), productName),
         std::move(ack));
}

void SocketGameManager::playerProfileInfo(const std::string& pId, const std::string& bId, Ack ack) {
    // Shares the wire name "PlayerProfileInfo" with the method PlayerProfileInfo. What tells them
    // apart is the game socket and the boardId in the body.
    Send(Target::Game, LudoEvents::playerProfileInfo, BoardPayload(pId, bId, DeviceId(), productName),
         std::move(ack), "playerProfileInfo - ");
}

void SocketGameManager::sendEmoji(const std::string& sId, const std::string& rId, int eId,
                                  const std::string& bId, Ack ack) {
    Json p;
    // This body has no playerId; the sender is named by senderId, which the caller supplies.
    p["senderId"] = sId;
    p["receiverId"] = rId;
    p["emojiId"] = eId;
    p["boardId"] = bId;
    p["deviceId"] = DeviceId();
    p["productName"] = productName;
    Send(Target::Game, LudoEvents::sendEmoji, std::move(p), std::move(ack), "sendEmoji - ");
}

void SocketGameManager::TermsDetails(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::TermsDetails, std::move(ack), "TermsDetails - ");
}

void SocketGameManager::RulesDetails(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::RulesDetails, std::move(ack));
}

void SocketGameManager::PrivacyPolicyDetails(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::PrivacyPolicyDetails, std::move(ack));
}

void SocketGameManager::NoticeDetails(Ack ack) {
    SendPlayerRequest(Target::Root, LudoEvents::NoticeDetails, std::move(ack));
}

// Sends only the player id, with neither device nor product, so it cannot use SendPlayerRequest.
void SocketGameManager::GetServerMaintenanceStatus(Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    Send(Target::Root, LudoEvents::GetServerMaintenanceStatus, std::move(p), std::move(ack));
}

void SocketGameManager::InAppPurchase(double amount, Ack ack) {
    Json p;
    p["playerId"] = PlayerId();
    // The amount is a double and is written as a JSON number, so 99.5 stays 99.5;
    // CashfreeCreateOrder takes whole numbers only.
    p["amount"] = amount;
    Send(Target::Root, "InAppPurchase", std::move(p), std::move(ack), "InAppPurchase Event: ");
}

}  // namespace qirova
