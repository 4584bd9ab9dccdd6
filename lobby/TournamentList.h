#pragma once
// The tournament list: the tournaments the server offers in three tabs, kept fresh every 5
// seconds while open, with the rows to join them and the prize popup. One instance only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lobby/TournamentRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class TmntListItem;
class TopPlayerInfo;
class PrizeDistribution;

class TournamentList : public MonoTemplate {
public:
    static inline TournamentList* instance = nullptr;
    static constexpr double kRefreshSeconds = 5;
    static constexpr int kTabs = 3;
    // Rows shown at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxTournaments = 100;
    // A start announced further away than this is held at it.
    static constexpr double kMaxStartSeconds = 7 * 24 * 3600;

    TournamentList();
    ~TournamentList() override;
    std::weak_ptr<TournamentList*> Handle() const { return self; }

    // ---- layout ----
    std::array<eng::Node*, kTabs> SelectedGame{};  // the highlight of each tab
    eng::Node* SelectedGameParent = nullptr;       // holds the rows
    std::function<TmntListItem*(eng::Node& parent)> rowTemplate;
    eng::Text* txtChips = nullptr;
    TopPlayerInfo* playerInfo = nullptr;
    eng::Node* tournamentMessage = nullptr;
    PrizeDistribution* distribution = nullptr;
    eng::Text* emptyText = nullptr;  // the one line of an empty list; optional
    eng::Node* loader = nullptr;     // over the rows while a tab is first asked for; optional

    // ---- state ----
    int SelectedGames = 0;
    std::vector<TmntListItem*> items;

    // "all", "1v1", "2winner" for tabs 0..2; empty for any other tab.
    static std::string TabName(int tab);

    void ResetSelectedgameButtons(int GameSelect);
    void CallTableListAPI();
    void RefreshTable(bool displayLoader);
    void OnGetTournamentsDataReceived(const std::string& packet);
    // The Chips property: the balance label.
    void SetChips(double value);
    void SetUserData();
    void GoHome();
    void OpenStoreScreen();
    void OpenProfilePanel();
    void OpenGame();
    void ShowTournamentMessage();
    void HideTournamentMessage();

    bool IsRefreshRunning() const;
    bool IsLoading() const { return loading; }
    TmntListItem* RowOf(const std::string& id) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Cached {
        std::vector<TournamentListItemData> entries;
        double receivedAt = 0;  // scene time
    };
    eng::Sequence RefreshLoop();
    bool RootConnected() const;
    void OnAnswer(int tab, std::uint64_t request, const net::AckReply& reply);
    void Cache(int tab, const std::vector<TournamentListItemData>& entries);
    void ShowCached(int tab);
    void Merge(const std::vector<TournamentListItemData>& entries, bool hasResult);
    TmntListItem* AddRow(const TournamentListItemData& entry);
    void DestroyRows();
    void ShowLoader(bool shown);
    void RefreshEmptyLine();
    double Now() const;
    // The entries fit to show: unnamed or repeated ones are logged and skipped, counts and times bounded.
    static std::vector<TournamentListItemData> ValidEntries(const std::vector<TournamentListItemData>& in);

    std::array<std::optional<Cached>, kTabs> cache;
    std::uint64_t requestsSent = 0;
    bool loading = false;
    bool duplicate = false;
    eng::SequenceHandle refreshRoutine;
    std::shared_ptr<TournamentList*> self;
};

}  // namespace qirova
