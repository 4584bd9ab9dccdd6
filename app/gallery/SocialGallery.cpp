/*
 * Fills the match screen and two panels with canned data for the gallery, without a server. Most
 * of the work is in OpenMatch, which signs in the sample player, gives the match screen its room
 * and then the list of four seats. An entry then passes a further event, acknowledgement or
 * profile straight to the handler or callback concerned. Ids tie the pieces together: the board
 * id, the signed-in player's id and the seat ids in later packets are the ones OpenMatch used.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Image.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "platform/net/Socket.h"
#include "protocol/GameStartDataResp.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "social/EmojiAnimation.h"
#include "social/MessageScreen.h"
#include "social/playerDetailsScreen.h"

namespace qirova {

namespace {

using nlohmann::ordered_json;

constexpr const char* kBoard = "B-3107";
constexpr const char* kMe = "P-1001";

// Builds the text of an event as a two-element array, name first and payload second, for example
// ["sendEmoji",{"senderId":"P-2003",...}].
std::string Packet(const char* event, const ordered_json& payload) {
    return ordered_json::array({event, payload}).dump();
}

// One token is made for each distance. Token ids are 10 * seat + index + 1, so seat 2 gets 21 to
// 24; they stay unique across seats only while a seat has at most ten tokens.
ordered_json Seat(const char* id, const char* name, int seat, std::vector<int> distances) {
    ordered_json tokens = ordered_json::array();
    for (size_t i = 0; i < distances.size(); ++i)
        tokens.push_back({{"id", 10 * seat + int(i) + 1},
                          {"startPos", 0},
                          {"currentPos", 0},
                          {"distance", distances[i]},
                          {"inAtTurn", 0}});
    return {{"username", name},   {"mobile", "98xxxxxx" + std::to_string(10 + seat)},
            {"id", id},           {"seatIndex", seat},
            {"avatar", seat + 1}, {"profilePic", ""},
            {"tokenColor", ""},   {"colorIndex", seat},
            {"tokens", tokens}};
}

// A four-player cash match under way; the signed-in player is server seat 0.
GamePlayScreen* OpenMatch(AppScene& a) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = kMe;
    // The login is stored before the match gets its room or player list, so the id that equals
    // seat 0 is already in place when they are handled.
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    GamePlayScreen* match = ui.gamePlayScreen;
    if (!match) return nullptr;
    GameStartDataResp room;
    room.boardId = kBoard;
    room.tableId = "T-3";
    room.nameSpace = "normal";
    room.selectedGoti = "yellow";
    room.playerCount = 4;
    match->SetRoomDataAndPlay(room);
    // A brace list made up of string-and-value pairs becomes an object and other brace lists
    // become arrays, so playerInfo and winnerPrizeData are arrays of objects here.
    ordered_json list = {
        {"boardId", kBoard},
        {"playerInfo",
         {Seat(kMe, "Rahul Sharma", 0, {4, 0, 17, 0}), Seat("P-2002", "Vikram Singh", 1, {0, 9, 0, 0}),
          Seat("P-2003", "Ananya", 2, {12, 0, 0, 3}), Seat("P-2004", "Meera", 3, {0, 0, 25, 0})}},
        {"gamePlayercounts", "4 Players"},
        {"gamePlaySelectedGoti", "4 Goti"},
        {"winnerPrizeData", {{{"Rank", 1}, {"amount", 160}}, {{"Rank", 2}, {"amount", 40}}}}};
    match->OnPlayerInfoListReceived(Packet("playerInfoList", list));
    return match;
}

net::AckReply Answer(const ordered_json& envelope) {
    net::AckReply reply;
    reply.args = ordered_json::array({envelope}).dump();
    return reply;
}

// The _id is that of seat 1 in OpenMatch. winRate, tournamentWin and referEarn are strings while
// the other figures are numbers, and dump() keeps that difference in the text the panel receives.
const ordered_json kProfile = {{"_id", "P-2002"},    {"refferal_code", "VIK2002"}, {"totalWon", 143},
                               {"twoPlayerWin", 61}, {"threePlayerWin", 38},       {"fourPlayerWin", 29},
                               {"winRate", "57%"},   {"tournamentWin", "9"},       {"totalEarn", 12840.5},
                               {"referEarn", "350"}, {"username", "Vikram Singh"}, {"privateWin", 15}};

}  // namespace

std::vector<GalleryEntry> SocialGallery() {
    return {
        {"messageScreen", "quick messages",
         [](AppScene& a) {
             // The result is not needed: the panel comes from the registry and is opened even when
             // there is no match screen.
             OpenMatch(a);
             MessageScreen* panel = a.Registry().messageScreen;
             if (!panel) return;
             MyExtension::Open(panel);
             ordered_json list = ordered_json::array();
             // The double braces append an object such as {"message":"Hello!"}; a single pair
             // would append a two-element array instead.
             for (const char* m : {"Hello!", "Good luck!", "Well played!", "Hurry up!", "Oops!", "Nice move!",
                                   "Thank you!", "Good game!"})
                 list.push_back({{"message", m}});
             panel->ResponseOfmessageList(
                 Answer({{"status", "success"}, {"message", ""}, {"result", {{"messageList", list}}}}));
         },
         1.0},
        {"playerDetailspanel", "statistics and emoji",
         [](AppScene& a) {
             GamePlayScreen* match = OpenMatch(a);
             UIManager& ui = a.Registry();
             if (!match || !ui.calls.openPlayerDetails) return;
             // A missing seat or picture does not stop the entry; the panel is then opened with a
             // null sprite.
             LudoPlayer* seat = match->GetPlayerFromID("P-2002");
             ui.calls.openPlayerDetails(
                 "P-2002", kProfile.dump(),
                 seat && seat->playerProfilePicture ? seat->playerProfilePicture->GetSprite() : nullptr);
             // Index 5 is the sixth emotion, so the tap is skipped when the panel holds fewer than
             // six.
             if (ui.playerDetailspanel && ui.playerDetailspanel->emotionList.size() > 5)
                 ui.playerDetailspanel->emotionList[5]->OnSendEmojiButtonTap();
         },
         1.0},
        {"gamePlayScreen", "an emoji in flight",
         [](AppScene& a) {
             if (GamePlayScreen* m = OpenMatch(a))
                 m->OnSendEmoji(Packet(
                     "sendEmoji",
                     {{"senderId", "P-2003"}, {"receiverId", kMe}, {"emojiId", 2}, {"boardId", kBoard}}));
         },
         0.55},
        {"gamePlayScreen", "a chat bubble",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a);
             if (!m) return;
             m->OndisplayMessage(
                 Packet("displayMessage",
                        {{"playerId", "P-2002"}, {"message", "Well played!"}, {"boardId", kBoard}}));
             // A second, longer message from the signed-in player follows in the same match, so
             // the entry covers both an opponent's seat and the player's own.
             m->OndisplayMessage(
                 Packet("displayMessage", {{"playerId", kMe},
                                           {"message", "Good luck, everyone! Let the best player win."},
                                           {"boardId", kBoard}}));
         },
         1.0},
    };
}

}  // namespace qirova
