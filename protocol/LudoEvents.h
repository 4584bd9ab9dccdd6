/*
 * Keeps the protocol's event names in one X-macro table and turns it into two views: named string
 * constants and an array of name and value pairs. QIROVA_LUDO_EVENTS applies whatever macro it is
 * given to each row, so LudoEvents expands it twice, with a different row macro each time. Both
 * views follow the row order and cannot drift apart. SocketGameManager uses the constants as the
 * event argument when it sends. The helper row macros are undefined straight after use, but the
 * table macro itself stays visible to files that include this header.
 */
#pragma once
// The event names of the game protocol, as string constants named after their fields.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

// X(field, value), in the order of the table.
#define QIROVA_LUDO_EVENTS(X)                                   \
    X(onlineUserList, "onlineUserList")                         \
    X(checkRunningGame, "checkRunningGame")                     \
    X(leaveRunningGame, "leaveRunningGame")                     \
    X(JoinTableListing, "JoinTableListing")                     \
    X(getAllTable, "getAllTable")                               \
    X(LeaveTableListing, "LeaveTableListing")                   \
    X(userSelectGoti, "userSelectGoti")                         \
    X(JoinRoom, "JoinRoom")                                     \
    X(CheckGameStartTime, "CheckGameStartTime")                 \
    X(userSelectGotiRemove, "userSelectGotiRemove")             \
    X(SelectedToken, "SelectedToken")                           \
    X(enterRoom, "enterRoom")                                   \
    X(exitRoom, "exitroom")                                     \
    X(JoinGame, "JoinGame")                                     \
    X(RollDice, "RollDice")                                     \
    X(PlayerAction, "PlayerAction")                             \
    X(getTournamentsData, "getTournamentsData")                 \
    X(updateUserSocketId, "updateUserSocketId")                 \
    X(verifyOTP, "verifyOTP")                                   \
    X(ResendOTP, "ResendOTP")                                   \
    X(registerDataSocket, "registerDataSocket")                 \
    X(checkMobileNumberSocket, "checkMobileNumberSocket")       \
    X(LeaveRoom, "LeaveRoom")                                   \
    X(ReconnectPlayer, "ReconnectPlayer")                       \
    X(ReconnectGame, "ReconnectGame")                           \
    X(PlayAgain, "PlayAgain")                                   \
    X(Playerprofile, "Playerprofile")                           \
    X(RechargeRequest, "RechargeRequest")                       \
    X(GetShopDetails, "GetShopDetails")                         \
    X(JoinTournament, "JoinTournament")                         \
    X(GetWithdrawData, "GetWithdrawData")                       \
    X(RequestTransfer, "RequestTransfer")                       \
    X(getUserWithdrawList, "getUserWithdrawList")               \
    X(getUserPurchaseHistory, "getUserPurchaseHistory")         \
    X(PlayerProfileInfo, "PlayerProfileInfo")                   \
    X(UpdateProfile, "UpdateProfile")                           \
    X(GetGameDetails, "GetGameDetails")                         \
    X(PlayerWithFriend, "PlayerWithFriend")                     \
    X(SubscribePrivateRoom, "SubscribePrivateRoom")             \
    X(StartGame, "StartGame")                                   \
    X(UpdateTableListingData, "UpdateTableListingData")         \
    X(getUserSelectGoti, "getUserSelectGoti")                   \
    X(startTimer, "startTimer")                                 \
    X(backToLobby, "backToLobby")                               \
    X(gameStart, "gameStart")                                   \
    X(PlayerInfoList, "playerInfoList")                         \
    X(gameStartTimer, "gameStartTimer")                         \
    X(GameStarted, "GameStarted")                               \
    X(TurnTimer, "OnTurnTimer")                                 \
    X(KeepCurrentPlayer, "KeepCurrentPlayer")                   \
    X(RollDiceDetails, "rollDiceDetails")                       \
    X(rollingDice, "rollingDice")                               \
    X(PlayerActionDetails, "playerActionDetails")               \
    X(PlayerKill, "PlayerKill")                                 \
    X(PlayerLeft, "PlayerLeft")                                 \
    X(PlayerGameWin, "PlayerGameWin")                           \
    X(GameFinished, "GameFinished")                             \
    X(GameFinishedBots, "GameFinishedBots")                     \
    X(EndOfJourney, "EndOfJourney")                             \
    X(ResetGame, "ResetGame")                                   \
    X(displayMessage, "displayMessage")                         \
    X(PrivateRoomDetails, "PrivateRoomDetails")                 \
    X(LeavePrivateRoom, "LeavePrivateRoom")                     \
    X(ReconnectPrivateDashboard, "ReconnectPrivateDashboard")   \
    X(GetPlayerDefaultTurnCount, "GetPlayerDefaultTurnCount")   \
    X(LeaderBoard, "LeaderBoard")                               \
    X(sendMessage, "sendMessage")                               \
    X(messageList, "messageList")                               \
    X(playerProfileInfo, "PlayerProfileInfo")                   \
    X(sendEmoji, "sendEmoji")                                   \
    X(skipMove, "skipMove")                                     \
    X(TermsDetails, "TermsDetails")                             \
    X(RulesDetails, "RulesDetails")                             \
    X(PrivacyPolicyDetails, "PrivacyPolicyDetails")             \
    X(NoticeDetails, "NoticeDetails")                           \
    X(GetServerMaintenanceStatus, "GetServerMaintenanceStatus") \
    X(tourStartTimer, "tourStartTimer")                         \
    X(maxPlayerReached, "maxPlayerReached")

namespace qirova::Constants {

// The field is the name used in C++, the value is the text on the wire, and the two need not
// match. exitRoom is "exitroom", TurnTimer is "OnTurnTimer" and PlayerInfoList is
// "playerInfoList", so a value must not be rebuilt from its field name. Values may also repeat:
// PlayerProfileInfo and playerProfileInfo are two fields that differ in the case of one letter and
// share the value "PlayerProfileInfo". A search of kAll by value therefore meets that text twice,
// while a field name has to be unique or the struct does not compile.
struct LudoEvents {
// The semicolon belongs to the macro because the table puts nothing between its rows. A static
// constexpr member is implicitly inline, so the header can be included from many source files
// without a separate definition. The type is const char*, so comparing two of these with ==
// compares addresses, not text; kAll holds string_view, which compares the characters.
#define QIROVA_LUDO_EVENT_FIELD(field, value) static constexpr const char* field = value;
    // The row X(exitRoom, "exitroom") becomes static constexpr const char* exitRoom = "exitroom";
    // here, and the pair {"exitRoom", "exitroom"} in kAll. A new event needs one new row and
    // nothing else. Each row but the last must end in a backslash, otherwise the macro stops there
    // and the rows below it become stray code.
    QIROVA_LUDO_EVENTS(QIROVA_LUDO_EVENT_FIELD)
#undef QIROVA_LUDO_EVENT_FIELD

    // (field name, value) of every constant, in order; for tests and fuzzing corpora.
    static constexpr std::array kAll = {
#define QIROVA_LUDO_EVENT_ENTRY(field, value) std::pair<std::string_view, std::string_view>{#field, value},
        QIROVA_LUDO_EVENTS(QIROVA_LUDO_EVENT_ENTRY)
#undef QIROVA_LUDO_EVENT_ENTRY
    };
};

}  // namespace qirova::Constants
