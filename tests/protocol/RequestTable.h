/*
 * Pairs calls on SocketGameManager with what each one must put on the wire and in the log. A test
 * walks the rows, runs send with its own manager and callback, and compares the resulting emit
 * with the other fields of the row. The expected payloads spell out the context constants as plain
 * text, so the test must load those constants into the manager, its route, the stored preferences
 * and Ludo::boardId before sending. Changing a constant therefore means changing the payloads that
 * contain its value as well.
 */
#pragma once
// Every request of the catalogue with the payload it must carry, key by key in order and with its
// JSON type, for a fixed signed-in user. Shared by the table test over the fake connection and the
// loopback test against the reference server.
#include <functional>
#include <string>
#include <vector>

#include "platform/net/Socket.h"
#include "protocol/SocketGameManager.h"

namespace qirova::testing {

// The context every expected payload assumes.
inline constexpr const char* kPlayerId = "P-1";
// Reaches the payloads mostly through the route's DeviceId. Some rows pass the same text
// themselves as a pair, for example verifyOTP and exitRoom. The rows for
// GetServerMaintenanceStatus and InAppPurchase expect no deviceId at all.
inline constexpr const char* kDeviceId = "DEV-1";
// Expected as "productName" in many payloads, but not in all: LeaveRoom, RollDice and
// PlayerAction, for instance, do without it. Its place next to deviceId also varies.
// onlineUserList and checkRunningGame put it before deviceId, GetProfile and GetShopDetails after
// it.
inline constexpr const char* kProductName = "QirovaTest";
// Expected as "appVersion", directly after "osName", in the rows for checkMobileNumberSocket,
// registerDataSocket, verifyOTP and enterRoom. None of these calls passes it, so it has to come
// from the manager's own setting.
inline constexpr const char* kAppVersion = "9.8.7";
// The JoinRoom and JoinGame rows expect this value although their calls do not pass it; it comes
// from the uniqueId of the asset object. Rows that do pass a unique id, leaveRunningGame and
// userSelectGotiRemove, use "U-2", so a mix-up of the two sources shows in the payload.
inline constexpr const char* kUniqueId = "U-7";
// Stands for the board stored in Ludo::boardId. PlayerAction, LeaveRoom, GetReconnectGame and
// PlayAgain take no board argument and must send this one. Most rows with a board argument pass
// "B-9" instead, so a method that used the stored board in place of its argument would fail.
// RollDice is the exception: it is given "B-42" explicitly, so its row cannot tell the two apart.
inline constexpr const char* kBoardId = "B-42";
// Must be stored in the preferences under "FCMToken" before sending. It is expected as "fcmId" in
// the two checkMobileNumberSocket rows, whose calls do not pass it.
inline constexpr const char* kFcmToken = "fcm-token-0123456789";

// One request: the call that makes it and all that is expected of it. The rows are written as
// plain braced lists, which are matched to the fields by position, so a field added or moved here
// has to be added or moved in each row too. The text fields point to string literals, so copying a
// row is cheap and nothing has to be freed.
struct RequestRow {
    // A label for failure traces and for finding a row, not always a bare method name. Where a
    // method has two rows, the second carries a suffix, as in "InAppPurchase (whole amount)",
    // which keeps the labels distinct. The test of a waiting request looks up "checkRunningGame"
    // by its full label, so renaming that row breaks the lookup.
    const char* method;
    // The name on the wire, which may differ from the method. GetProfile sends "Playerprofile",
    // GetReconnect sends "ReconnectPlayer", and JoinComputerRoom, JoinprivateRoom and JoinRoom all
    // send "JoinRoom", so event and namespace alone do not identify a row.
    const char* event;
    // Used to look up the socket that must have received the emit. Rows with "/normal" count on
    // the route's game namespace being set to that value while the table is run.
    const char* nsp;        // "/", "/normal" (the game namespace of the tests) or "/computer"
    // Compared after parsing, so spacing is free, but key order and JSON types count. "amount":500
    // is a number in CashfreeCreateOrder, while "amount":"250" is a string in RequestTransfer;
    // neither may be swapped for the other. "authToken" is the last key in each payload.
    const char* expected;   // the payload, "authToken" standing as "<token>"
    // Has to match the log line from its first character, with its exact punctuation:
    // "ReconnectPlayer : " has a space before the colon, "ReconnectGame: " has none. The text
    // after the prefix is parsed as JSON, so the prefix must cover all that stands before the
    // payload.
    const char* logPrefix;  // null when the request writes no log line
    // Makes the call with fixed arguments on the manager it is given and hands the callback on.
    // The lambdas in the table capture nothing, so a row can be copied or kept and run against any
    // manager that has been set up with the context above.
    std::function<void(SocketGameManager&, net::AckCallback)> send;
};

// Builds a new vector on each call, so a caller that keeps an iterator or reference to a row must
// first store the result in a variable. It is inline because the header may be included by several
// test programs' sources, where a plain function definition would be defined more than once at
// link time.
inline std::vector<RequestRow> RequestTable() {
    using S = SocketGameManager;
    using A = net::AckCallback;
    // Rows do not depend on each other, as long as the test clears the emits between them.
    // Argument values are chosen to differ from the context where it matters:
    // GetPlayerDefaultTurnCount and playerProfileInfo ask about "P-2", so sending the signed-in
    // "P-1" would fail. Second rows cover another form of the same call, such as empty texts that
    // must still be sent as "" and an amount of 100.0 that must stay a decimal number. The raw
    // strings end at the first )" so a payload must not contain that pair of characters.
    return {
        {"checkMobileNumberSocket", "checkMobileNumberSocket", "/",
         R"({"name":"Asha","phno":"9876543210","email":"asha@example.com","token":"g-sub-1","profilePic":"http://pic.example/1.png","isGmail":true,"deviceId":"DEV-1","fcmId":"fcm-token-0123456789","osName":"android","appVersion":"9.8.7","authToken":"<token>"})",
         "checkMobileNumberSocket: ",
         [](S& s, A a) {
             // The six arguments come first in the payload, in call order, under the keys name,
             // phno, email, token, profilePic and isGmail. The manager adds deviceId, fcmId,
             // osName, appVersion and authToken after them. The last argument is a bool and must
             // arrive as true, not as "true".
             s.checkMobileNumberSocket("Asha", "9876543210", "asha@example.com", "g-sub-1",
                                       "http://pic.example/1.png", true, a);
         }},
        {"checkMobileNumberSocket (stored number)", "checkMobileNumberSocket", "/",
         R"({"name":"","phno":"9876543210","email":"","token":"","profilePic":"","isGmail":false,"deviceId":"DEV-1","fcmId":"fcm-token-0123456789","osName":"android","appVersion":"9.8.7","authToken":"<token>"})",
         "checkMobileNumberSocket: ",
         [](S& s, A a) { s.checkMobileNumberSocket("", "9876543210", "", "", "", false, a); }},
        {"registerDataSocket", "registerDataSocket", "/",
         R"({"email":"asha@example.com","name":"Asha","phno":"9876543210","reference_refferal_code":"REF1","phnoCode":"+91","deviceToken":"DEV-1","deviceType":"android","country":"IN","loginType":"normal","deviceId":"DEV-1","osName":"android","appVersion":"9.8.7","authToken":"<token>"})",
         nullptr,
         [](S& s, A a) {
             // This method takes key and value pairs, and the payload must keep them in the order
             // given here. The ten pairs are followed by osName, appVersion and authToken from the
             // manager, which makes thirteen keys. deviceId is one of the pairs and is expected
             // once, at that place. The key "reference_refferal_code" is spelled as the expected
             // payload has it, so the two must be changed together or not at all.
             s.registerDataSocket({{"email", "asha@example.com"},
                                   {"name", "Asha"},
                                   {"phno", "9876543210"},
                                   {"reference_refferal_code", "REF1"},
                                   {"phnoCode", "+91"},
                                   {"deviceToken", "DEV-1"},
                                   {"deviceType", "android"},
                                   {"country", "IN"},
                                   {"loginType", "normal"},
                                   {"deviceId", "DEV-1"}},
                                  a);
         }},
        {"verifyOTP", "verifyOTP", "/",
         R"({"otp":"4321","userId":"P-1","deviceId":"DEV-1","osName":"android","appVersion":"9.8.7","authToken":"<token>"})",
         nullptr,
         [](S& s, A a) {
             // Three pairs go in and six keys come out, the manager adding osName, appVersion and
             // authToken. The user is named by "userId" here, where most rows have "playerId". The
             // code is passed as text, so it is expected in quotes as "4321" and not as a number.
             s.verifyOTP({{"otp", "4321"}, {"userId", "P-1"}, {"deviceId", "DEV-1"}}, a);
         }},
        {"ResendOTP", "ResendOTP", "/", R"({"playerId":"P-1","deviceId":"DEV-1","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.ResendOTP(a); }},
        {"updateUserSocketId", "updateUserSocketId", "/",
         R"({"userId":"P-1","playerId":"P-1","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.updateUserSocketId(a); }},
        {"getTournamentsData", "getTournamentsData", "/",
         R"({"tabName":"1v1","playerId":"P-1","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.getTournamentsData("1v1", a); }},
        {"onlineUserList", "onlineUserList", "/",
         R"({"playerId":"P-1","productName":"QirovaTest","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.onlineUserList(a); }},
        {"checkRunningGame", "checkRunningGame", "/",
         R"({"playerId":"P-1","productName":"QirovaTest","deviceId":"DEV-1","authToken":"<token>"})",
         "checkRunningGame - ", [](S& s, A a) { s.checkRunningGame(a); }},
        {"leaveRunningGame", "leaveRunningGame", "/",
         R"({"playerId":"P-1","tableId":"T-1","boardId":"B-9","tournamentId":"TR-3","uniqueId":"U-2","nameSpace":"normal","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.leaveRunningGame("T-1", "B-9", "TR-3", "U-2", "normal", a); }},
        {"JoinTableListing", "JoinTableListing", "/",
         R"({"playerId":"P-1","tableType":"2","selectedGoti":"yellow","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "JoinTableListing - ", [](S& s, A a) { s.JoinTableListing("2", "yellow", a); }},
        {"LeaveTableListing", "LeaveTableListing", "/",
         R"({"playerId":"P-1","tableType":"4","selectedGoti":"red","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "LeaveTableListing - ", [](S& s, A a) { s.LeaveTableListing("4", "red", a); }},
        {"getAllTable", "getAllTable", "/",
         R"({"playerId":"P-1","tableType":"3","selectedGoti":"blue","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "getAllTable - ", [](S& s, A a) { s.getAllTable("3", "blue", a); }},
        {"userSelectGoti", "userSelectGoti", "/",
         R"({"tableId":"T-1","userSelectGoti":"red","playerId":"P-1","deviceId":"DEV-1","authToken":"<token>"})",
         nullptr,
         [](S& s, A a) {
             // The four pairs are followed by authToken alone: unlike registerDataSocket and
             // verifyOTP, this request gets no osName or appVersion. "userSelectGoti" is both the
             // event name and a key of the payload, here with the value "red".
             s.userSelectGoti(
                 {{"tableId", "T-1"}, {"userSelectGoti", "red"}, {"playerId", "P-1"}, {"deviceId", "DEV-1"}},
                 a);
         }},
        {"JoinComputerRoom", "JoinRoom", "/computer",
         R"({"playerId":"P-1","totalPlayer":"3","userSelectGoti":"green","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.JoinComputerRoom(3, "green", a); }},
        {"JoinprivateRoom", "JoinRoom", "/normal",
         R"({"playerId":"P-1","joinType":true,"passcode":"12345678","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.JoinprivateRoom(true, "12345678", a); }},
        {"JoinprivateRoom (create)", "JoinRoom", "/normal",
         R"({"playerId":"P-1","joinType":false,"passcode":"","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.JoinprivateRoom(false, "", a); }},
        {"JoinRoom", "JoinRoom", "/normal",
         R"({"playerId":"P-1","tableId":"T-1","uniqueId":"U-7","userSelectGoti":"blue","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "JoinRoom - ", [](S& s, A a) { s.JoinRoom("T-1", "blue", a); }},
        {"userSelectGotiRemove", "userSelectGotiRemove", "/",
         R"({"playerId":"P-1","tableId":"T-1","uniqueId":"U-2","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.userSelectGotiRemove("T-1", "U-2", a); }},
        {"enterRoom", "enterRoom", "/",
         R"({"tableId":"T-1","playerId":"P-1","deviceId":"DEV-1","osName":"android","appVersion":"9.8.7","authToken":"<token>"})",
         nullptr,
         [](S& s, A a) {
             // Takes the same three pairs as exitRoom below, but the manager adds osName and
             // appVersion before the token. Having both rows guards this difference if the two
             // methods are ever made to share code.
             s.enterRoom({{"tableId", "T-1"}, {"playerId", "P-1"}, {"deviceId", "DEV-1"}}, a);
         }},
        {"exitRoom", "exitroom", "/",
         R"({"tableId":"T-1","playerId":"P-1","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) {
             // Only authToken is added to the pairs. The event is expected in lower case,
             // "exitroom", although the method is exitRoom; the event table test lists the same
             // exception, so a change of case has to be made in both places.
             s.exitRoom({{"tableId", "T-1"}, {"playerId", "P-1"}, {"deviceId", "DEV-1"}}, a);
         }},
        {"JoinGame", "JoinGame", "/normal",
         R"({"playerId":"P-1","tableId":"T-1","boardId":"B-9","TournamentId":"TR-3","uniqueId":"U-7","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "JoinGame: ", [](S& s, A a) { s.JoinGame("B-9", "T-1", "TR-3", a); }},
        {"RollDice", "RollDice", "/normal",
         R"({"playerId":"P-1","boardId":"B-42","deviceId":"DEV-1","diceValue":"","diceKey":"1700000000","authToken":"<token>"})",
         "RollDice: ", [](S& s, A a) { s.RollDice("B-42", "", "1700000000", a); }},
        {"PlayerAction", "PlayerAction", "/normal",
         R"({"tokenId":2,"playerId":"P-1","deviceId":"DEV-1","boardId":"B-42","authToken":"<token>"})",
         "PlayerAction: ", [](S& s, A a) { s.PlayerAction("P-1", 2, a); }},
        {"LeaveRoom", "LeaveRoom", "/normal",
         R"({"playerId":"P-1","boardId":"B-42","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.LeaveRoom(a); }},
        {"GetReconnect", "ReconnectPlayer", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "ReconnectPlayer : ", [](S& s, A a) { s.GetReconnect(a); }},
        {"GetReconnectGame", "ReconnectGame", "/normal",
         R"({"playerId":"P-1","boardId":"B-42","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "ReconnectGame: ", [](S& s, A a) { s.GetReconnectGame(a); }},
        {"PlayAgain", "PlayAgain", "/normal",
         R"({"playerId":"P-1","boardId":"B-42","tableId":"T-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "PlayAgain: ", [](S& s, A a) { s.PlayAgain("T-1", a); }},
        {"GetProfile", "Playerprofile", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.GetProfile(a); }},
        {"CashfreeCreateOrder", "CashfreeCreateOrder", "/",
         R"({"playerId":"P-1","id":"PLAN-5","amount":500,"deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "CashfreeCreateOrder - ", [](S& s, A a) { s.CashfreeCreateOrder(500, "PLAN-5", a); }},
        {"GetShopDetails", "GetShopDetails", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.GetShopDetails(a); }},
        {"JoinTournament", "JoinTournament", "/",
         R"({"playerId":"P-1","tournamentId":"TR-3","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.JoinTournament("TR-3", a); }},
        {"GetWithdrawData", "GetWithdrawData", "/",
         R"({"playerId":"P-1","productName":"QirovaTest","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.GetWithdrawData(a); }},
        {"RequestTransfer", "RequestTransfer", "/",
         R"({"playerId":"P-1","transferMode":"upi","phone":"9876543210","vpa":"asha@upi","bankAccount":"","ifsc":"","amount":"250","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.RequestTransfer("upi", "9876543210", "asha@upi", "", "", "250", a); }},
        {"getUserWithdrawList", "getUserWithdrawList", "/",
         R"({"playerId":"P-1","productName":"QirovaTest","deviceId":"DEV-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.getUserWithdrawList(a); }},
        {"getUserPurchaseHistory", "getUserPurchaseHistory", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.getUserPurchaseHistory(a); }},
        {"PlayerProfileInfo", "PlayerProfileInfo", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.PlayerProfileInfo(a); }},
        {"UpdateProfile", "UpdateProfile", "/",
         R"({"playerId":"P-1","username":"Asha K","avatar":4,"profilePic":"uploads/p.png","isAvtar":false,"deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.UpdateProfile("Asha K", 4, "uploads/p.png", false, a); }},
        {"GetGameDetails", "GetGameDetails", "/",
         R"({"playerId":"P-1","gameType":2,"filterData":"week","earningflag":"report","isTournament":true,"deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.GetGameDetails(2, "week", true, "report", a); }},
        {"PlayerWithFriend", "PlayerWithFriend", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.PlayerWithFriend(a); }},
        {"SubscribePrivateRoom", "SubscribePrivateRoom", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.SubscribePrivateRoom("B-9", a); }},
        {"StartGame", "StartGame", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.StartGame("B-9", a); }},
        {"LeavePrivateRoom", "LeavePrivateRoom", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.LeavePrivateRoom("B-9", a); }},
        {"ReconnectPrivateDashboard", "ReconnectPrivateDashboard", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.ReconnectPrivateDashboard("B-9", a); }},
        {"GetPlayerDefaultTurnCount", "GetPlayerDefaultTurnCount", "/normal",
         R"({"playerId":"P-2","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.GetPlayerDefaultTurnCount("P-2", "B-9", a); }},
        {"LeaderBoard", "LeaderBoard", "/",
         R"({"playerId":"P-1","type":"refer","recordType":"last","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.LeaderBoard("refer", "last", a); }},
        {"sendMessage", "sendMessage", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","message":"Well played","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "sendMessage - ", [](S& s, A a) { s.sendMessage("B-9", "Well played", a); }},
        {"messageList", "messageList", "/normal",
         R"({"playerId":"P-1","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         nullptr, [](S& s, A a) { s.messageList("B-9", a); }},
        {"playerProfileInfo", "PlayerProfileInfo", "/normal",
         R"({"playerId":"P-2","boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "playerProfileInfo - ", [](S& s, A a) { s.playerProfileInfo("P-2", "B-9", a); }},
        {"sendEmoji", "sendEmoji", "/normal",
         R"({"senderId":"P-1","receiverId":"P-2","emojiId":7,"boardId":"B-9","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "sendEmoji - ", [](S& s, A a) { s.sendEmoji("P-1", "P-2", 7, "B-9", a); }},
        {"TermsDetails", "TermsDetails", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})",
         "TermsDetails - ", [](S& s, A a) { s.TermsDetails(a); }},
        {"RulesDetails", "RulesDetails", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.RulesDetails(a); }},
        {"PrivacyPolicyDetails", "PrivacyPolicyDetails", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.PrivacyPolicyDetails(a); }},
        {"NoticeDetails", "NoticeDetails", "/",
         R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.NoticeDetails(a); }},
        {"GetServerMaintenanceStatus", "GetServerMaintenanceStatus", "/",
         R"({"playerId":"P-1","authToken":"<token>"})", nullptr,
         [](S& s, A a) { s.GetServerMaintenanceStatus(a); }},
        {"InAppPurchase", "InAppPurchase", "/", R"({"playerId":"P-1","amount":99.5,"authToken":"<token>"})",
         "InAppPurchase Event: ", [](S& s, A a) { s.InAppPurchase(99.5, a); }},
        {"InAppPurchase (whole amount)", "InAppPurchase", "/",
         R"({"playerId":"P-1","amount":100.0,"authToken":"<token>"})",
         "InAppPurchase Event: ", [](S& s, A a) { s.InAppPurchase(100.0, a); }},
    };
}

}  // namespace qirova::testing
