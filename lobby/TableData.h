#pragma once
// One row of the table listing: a cash table's entry fee, prize and players, and its join
// button, which reserves a seat ("enterRoom") and opens the colour selector.
#include <memory>
#include <string>
#include <vector>

#include "lobby/TableRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class PlayOnline;

class TableData : public MonoTemplate {
public:
    TableData();
    ~TableData() override;
    // Empty once the row is destroyed; for answers that may outlive it.
    std::weak_ptr<TableData*> Handle() const { return self; }

    // ---- layout ----
    eng::Button* JoinButton = nullptr;
    eng::Text* winAmount = nullptr;
    eng::Text* entryFees = nullptr;
    eng::Text* onlinePlayers = nullptr;
    eng::Node* onlinePlayersPill = nullptr;  // shown while the count label has text; optional

    // ---- state ----
    PlayOnline* listing = nullptr;  // the listing the row belongs to
    GetAllTableData data;
    UserSelectGoti selectData;
    std::vector<int> selectedColors;  // colours taken by other players

    const std::string& TableId() const { return data._id; }

    // Fills the row from the record and shows it.
    void SetData(const GetAllTableData& record);
    // "Players : n", also for 0.
    void UpdatePlayerOnlineCount(int n);
    // The join button: reserves a seat on this table.
    void OnOpenGame();
    // The colour choice through the row: the listing's SelectColor, then "userSelectGoti".
    void SetPlayerColor(int i);
    int SelectedColor() const { return playerSelectedColor; }
    // Replaces the previous choice in selectedColors (or appends) and stores the value.
    void SetSelectedColor(int value);

    // The join button is clickable when its own guard is over and no seat request is out.
    void RefreshJoinButton();
    bool JoinGuardRunning() const { return joinGuard; }

    // ---- acknowledgements ----
    void ResponseOfenterRoom(const std::string& packet);
    void ResponseOfuserSelectGoti(const std::string& packet);

private:
    void OpenColorSelector();

    int playerSelectedColor = -1;
    bool joinGuard = false;
    eng::SequenceHandle guardRoutine;
    std::shared_ptr<TableData*> self;
};

}  // namespace qirova
