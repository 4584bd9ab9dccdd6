#pragma once
// The winner screen that "GameFinished" opens: the winner's name, phone, winnings and
// commission, a trophy banner when the signed-in player won, the way back into the search
// (play again) and the share of the winnings. It leaves the match by itself five seconds after
// opening unless the player asked to play again.
#include <functional>
#include <memory>
#include <string>

#include "match/MatchEndRecords.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
class Button;
}  // namespace eng

namespace qirova {

class WinnerScreen : public MonoTemplate {
public:
    static constexpr double kAutoLeaveSeconds = 5;
    static constexpr double kShareWindowSeconds = 2;

    WinnerScreen();
    ~WinnerScreen() override;

    // ---- layout ----
    eng::Node* Banner = nullptr;      // shown when the signed-in player won
    eng::Node* LosePlayer = nullptr;  // shown otherwise
    eng::Text* PlayerName = nullptr;
    eng::Text* Playermobile = nullptr;
    eng::Text* PlayerWon = nullptr;  // the amount
    eng::Text* commision = nullptr;
    eng::Button* btnShare = nullptr;
    eng::Button* btnPlayAgain = nullptr;
    eng::Button* btnClose = nullptr;  // leaves the match at once

    // The table of the match being shown; the match screen connects it to its room record.
    std::function<std::string()> currentTableId;

    // Fills the texts and pictures from the winner's record and opens the screen.
    void SetData(const Winners& winner);
    // Sends "PlayAgain" for the current table; ignored while an earlier one is unanswered.
    void PlayAgain();
    // Back to the opponent search on the table the server names, without leaving the match.
    void RejoinGame(const std::string& tableId, const std::string& userSelectGoti);
    void ShareButtonTap();
    // The close control: leaves the match at once.
    void LeaveNow();

    std::string ShareText() const;
    bool IsPlayAgainOut() const { return playAgainOut; }

    // An amount as the shortest decimal text that reads back to the same number (45, 12.5).
    static std::string AmountText(double amount);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResponseOfPlayAgain(const net::AckReply& reply);
    void Clear();
    void SetButtonsWaiting(bool waiting);

    eng::SequenceHandle autoLeave;
    eng::SequenceHandle shareWindow;  // on the registry
    bool playAgainOut = false;
    // acknowledgements and message buttons that outlive the screen do nothing
    std::shared_ptr<WinnerScreen*> self;
};

}  // namespace qirova
