#pragma once
// The cash-table listing: the tables of one table size for one pawn count, with entry fee, prize
// and players kept live by the server, and the way into a table (a seat, then the colour selector).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/ColorSelector.h"
#include "lobby/TableRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
class Text;
class Toggle;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class TableData;
class PlayOnlineInsufficientBalancePopup;

class PlayOnline : public MonoTemplate {
public:
    // The join button of a row stays off this long after a tap.
    static constexpr double kJoinGuardSeconds = 3;
    // Rows shown at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxTables = 100;
    static constexpr const char* kInsufficientBalance = "Insufficient Balance.";
    static constexpr const char* kGameWillJoinSoon = "Game will join Soon";

    PlayOnline();
    ~PlayOnline() override;
    std::weak_ptr<PlayOnline*> Handle() const { return self; }

    // ---- layout ----
    std::array<GotiSprites, GotiColor::kCount> colorsOfPlayers;
    PlayOnlineInsufficientBalancePopup* insufficientBalancePopup = nullptr;
    eng::Node* loader = nullptr;  // the listing's own, over the list
    ColorSelector* selector = nullptr;
    eng::Image* playerColor = nullptr;
    eng::Toggle* goti1 = nullptr;
    eng::Toggle* goti2 = nullptr;
    eng::Toggle* goti3 = nullptr;
    eng::Toggle* goti4 = nullptr;
    eng::Node* Parent = nullptr;  // holds the rows
    // Makes a row under the given parent (the row template).
    std::function<TableData*(eng::Node& parent)> rowTemplate;
    eng::Text* title = nullptr;        // optional
    eng::Text* balanceText = nullptr;  // optional
    eng::Text* emptyText = nullptr;    // the one line of an empty list; optional

    // ---- state ----
    std::vector<TableData*> TableDataObjectList;
    int playerSelectedColor = -1;
    std::vector<int> playersColors;
    std::vector<TableDataItem> tableHistoryList;  // the last answer per filter

    // Opens the listing for table size i (2, 3 or 4) with QuickPlay as the game kind.
    void OpenWindow(int i);
    // Rebuilds the list for the current filter: cached rows at once, then asked anew.
    void CallTableListEvent();
    // Opens the home screen and closes the listing.
    void CloseButtonTap();
    void SelectColor(int colorIndex);
    // The PlayersColor property: SelectColor without the picture.
    void SetPlayersColor(int colorIndex);
    // Joins the table on the game socket without a colour and waits for the start there.
    void DirectJoinGame(const std::string& tableId);
    const std::array<GotiSprites, GotiColor::kCount>& GetGotiColors() const { return colorsOfPlayers; }
    ColorSelector* GetColorSelector() const { return selector; }

    // A pawn-count toggle changed; on: that count is asked for.
    void OnGotiToggle(int count, bool on);

    // ---- the seat request, shared by the rows: one at a time ----
    bool EnterRoomOutstanding() const { return enterRoomOut; }
    void BeginEnterRoom();
    void EndEnterRoom();

    // ---- answers and broadcasts ----
    // The answer to the "getAllTable" sent last.
    void ResponseOfgetAllTable(const std::string& packet);
    void OnUpdateTableListingData(const std::string& packet);
    void ResponseOfDirectJoin(const std::string& packet);

    bool IsLoading() const { return loading; }
    // The shown row of a table; null when there is none.
    TableData* RowOf(const std::string& tableId) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Filter {
        int tableType = 0;
        int selectedGoti = 0;
        bool operator==(const Filter&) const = default;
    };
    static Filter CurrentFilter();
    void OnGetAllTable(std::uint64_t request, const net::AckReply& reply);
    void ApplyTables(const TableDataItem& item);
    void Cache(const TableDataItem& item);
    const TableDataItem* Cached(const Filter& filter) const;
    TableData* AddRow(const GetAllTableData& record);
    void DestroyRows();
    void ShowListLoader(bool shown);
    void RefreshEmptyLine();
    void RefreshBalance();
    void Listen(bool on);
    void LeaveTableListing(const Filter& filter);
    // The tables fit to show: unnamed, repeated or badly priced ones are logged and skipped.
    static std::vector<GetAllTableData> ValidTables(const std::vector<GetAllTableData>& tables);

    std::optional<Filter> joinedFilter;  // the filter whose broadcasts the server sends us
    std::uint64_t requestsSent = 0;
    bool loading = false;
    bool enterRoomOut = false;
    bool directJoinOut = false;
    bool listening = false;
    double shownBalance = -1;
    std::shared_ptr<PlayOnline*> self;
};

}  // namespace qirova
