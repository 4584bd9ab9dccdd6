/*
 * Fills and clears one row of the match result list. SetData writes the texts, chooses the badge,
 * colours the own-player mark and only then shows the row, while ShowColour sets the pawn picture
 * separately. Sprites that are missing or out of range hide their image instead of leaving an old
 * one.
 */
#include "match/BotPlayersWinnerObjec.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "match/WinnerScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/AssetOfGame.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

bool IsSignedInPlayer(const std::string& playerId) {
    UIManager* ui = UIManager::instance;
    // An empty id matches nobody, even if the stored login has an empty id too.
    return !playerId.empty() && ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData &&
           ui->assetOfGame->SavedLoginData->playerId == playerId;
}

}  // namespace

void BotPlayersWinnerObjec::SetData(const Winners& winnerData, bool isTournamentPlayer) {
    if (txtPlayerName) txtPlayerName->SetText(eng::CutText(winnerData.playerName, limits::kName));
    if (txtPlayerPrice) txtPlayerPrice->SetText(WinnerScreen::AmountText(winnerData.amount));
    ShowPrice(isTournamentPlayer);
    if (rankBadge) {
        const int rank = winnerData.rank;
        // Rank 1 uses badges[0] and rank 4 badges[3]; rank 0, rank 5 or an unset sprite hides the
        // badge and logs a warning.
        const bool known = rank >= 1 && rank <= int(badges.size()) && badges[size_t(rank - 1)];
        if (known)
            rankBadge->SetSprite(badges[size_t(rank - 1)]);
        else
            platform::Log::Warning("BotPlayersWinnerObjec: rank " + std::to_string(rank) +
                                   " has no badge; the row shows none");
        rankBadge->GetNode().SetActive(known);
    }
    if (ownMark) ownMark->SetColor(IsSignedInPlayer(winnerData.playerId) ? ownColor : otherColor);
    GetNode().SetActive(true);
}

void BotPlayersWinnerObjec::ShowColour(int colour) {
    if (!colourChip) return;
    const bool known = colour >= 0 && colour < int(colourTokens.size()) && colourTokens[size_t(colour)];
    if (known) colourChip->SetSprite(colourTokens[size_t(colour)]);
    colourChip->GetNode().SetActive(known);
}

void BotPlayersWinnerObjec::Reset() {
    // Only the texts are cleared; badge, mark and pawn keep their state until they are set again.
    if (txtPlayerName) txtPlayerName->SetText("");
    if (txtPlayerPrice) txtPlayerPrice->SetText("");
}

void BotPlayersWinnerObjec::OnDisable() {
    Reset();
}

void BotPlayersWinnerObjec::ShowPrice(bool shown) {
    if (priceTag)
        priceTag->SetActive(shown);
    else if (txtPlayerPrice)
        txtPlayerPrice->GetNode().SetActive(shown);
}

}  // namespace qirova
