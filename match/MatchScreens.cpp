/*
 * Builds the match screen and its end screens and joins them through callbacks, so that none of
 * them looks the others up. Results flow from the match to the winner screen and result list,
 * which ask back for the table id and seat colours. Outside requests arrive through the registry's
 * calls, and the match reaches the social panels the same way.
 */
#include "match/MatchScreens.h"

#include "board/PartOfBoard.h"
#include "engine/Node.h"
#include "match/GamePlayScreen.h"
#include "match/GamePlayScreenBuilder.h"
#include "match/LudoPlayer.h"
#include "match/MatchEndScreens.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "shell/UIManager.h"

namespace qirova {

void BuildMatchScreens(UIManager& registry, eng::Node& screenRoot) {
    GamePlayScreen* match = BuildGamePlayScreen(registry, screenRoot);
    // after the match screen, so that the end screens draw over it
    const MatchEndScreens end = BuildMatchEndScreens(registry, screenRoot);
    // Without a match screen nothing is wired, although the end screens have been built by then.
    if (!match) return;
    // True when the id equals the current room's tableId or its tournamentId. An empty id is
    // refused first, because it would equal a field that is still unset.
    registry.calls.onlineMatchOfTable = [handle = match->Handle()](const std::string& tableId) {
        auto alive = handle.lock();
        if (!alive || !*alive || tableId.empty()) return false;
        const GameStartDataResp& room = (*alive)->currentRoomData;
        return room.tableId == tableId || room.tournamentId == tableId;
    };
    if (end.winner) {
        match->showWinnerScreen = [winner = end.winner](const Winners& w) { winner->SetData(w); };
        end.winner->currentTableId = [match] { return match->currentRoomData.tableId; };
    }
    if (end.results) {
        match->showResultList = [results = end.results](const PlayerGameWinBots& r) { results->SetData(r); };
        // Gives -1 when the match screen is gone, the player has no seat or the seat has no
        // highlight.
        end.results->colourOf = [handle = match->Handle()](const std::string& playerId) {
            auto alive = handle.lock();
            LudoPlayer* seat = alive && *alive ? (*alive)->GetPlayerFromID(playerId) : nullptr;
            return seat && seat->parthighlight ? seat->parthighlight->ColorIndex() : -1;
        };
    }
    match->closeEndScreens = [end] { end.CloseAll(); };

    // the social panels answer through the registry, whenever they exist
    RegistryCalls* calls = &registry.calls;
    // The slot is looked up on each call, not copied here, so a panel built later still answers
    // and an unfilled slot does nothing.
    match->openQuickMessages = [calls] {
        if (calls->openQuickMessages) calls->openQuickMessages();
    };
    match->openPlayerDetails = [calls](const std::string& playerId, const std::string& profileJson,
                                       eng::SpriteRef picture) {
        if (calls->openPlayerDetails) calls->openPlayerDetails(playerId, profileJson, std::move(picture));
    };
    match->closeSocialPanels = [calls] {
        if (calls->closeSocialPanels) calls->closeSocialPanels();
    };
    match->emojiTemplate = [calls](eng::Node& parent) -> eng::Node* {
        return calls->makeFlyingEmoji ? calls->makeFlyingEmoji(parent) : nullptr;
    };
    registry.calls.photonRollDiceEvent = [weak = match->Handle()](const std::string& playerId,
                                                                  const std::string& diceKey) {
        auto alive = weak.lock();
        if (alive && *alive) (*alive)->PhotonRollDiceEvent(playerId, diceKey);
    };
}

}  // namespace qirova
