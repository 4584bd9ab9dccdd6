#pragma once
// The game history: the player's past games of one kind, one row per game, opened by the profile
// with the list it fetched; a tab fetches the same kind again. One instance only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"
#include "standings/GameHistoryRecords.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class GameHistoryData;

class GameHistoryScreen : public MonoTemplate {
public:
    static inline GameHistoryScreen* instance = nullptr;
    // Rows shown at most; a longer list is cut with a log line.
    static constexpr std::size_t kMaxRows = 1000;

    GameHistoryScreen();
    ~GameHistoryScreen() override;
    std::weak_ptr<GameHistoryScreen*> Handle() const { return self; }

    // ---- layout ----
    eng::Text* titleText = nullptr;
    std::vector<std::string> gameNames;  // titles by game kind
    eng::Node* RootParent = nullptr;
    std::function<GameHistoryData*(eng::Node& parent)> rowTemplate;
    std::vector<eng::Node*> SelectedGame;  // tab markers
    eng::Node* butonParent = nullptr;
    eng::Text* emptyText = nullptr;  // the one line of an empty list; optional

    // ---- state ----
    int getGameType = 0;
    bool getIsTournament = false;
    int SelectedGames = 0;
    std::vector<GameHistoryData*> rows;

    void OpenGameHistory(int type, bool tournamentGame, const std::vector<gameHistoryData>& historyList);
    // The same with the list as the JSON text of its games (how the profile hands it over);
    // entries that are not games are logged and skipped.
    void OpenGameHistory(int type, bool tournamentGame, const std::string& listJson);
    void ResetSelectedgameButtons(int GameSelect);
    void CallTableListAPI();
    void CallEvent(int tournamentType);
    void CloseWindow();

    bool IsWaiting() const { return waiting; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void OnAnswer(const std::string& packet);
    void MakeRows(const std::vector<gameHistoryData>& list);
    void DestroyRows();
    void RefreshEmptyLine();

    std::uint64_t requestsSent = 0;
    bool waiting = false;
    bool duplicate = false;
    std::shared_ptr<GameHistoryScreen*> self;
};

}  // namespace qirova
