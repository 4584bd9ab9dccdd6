#pragma once
// The winners' ranking for today, this month and all time: each tab asks the server again; an
// answer for a tab no longer shown only refreshes that tab's remembered rows.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"
#include "standings/LeaderboardRecords.h"
#include "standings/WinnerRows.h"

namespace eng {
class Node;
}
namespace net {
struct AckReply;
}

namespace qirova {

class WinnerData;

class WinnerPanel : public MonoTemplate {
public:
    static constexpr int kTabs = 3;

    WinnerPanel();
    ~WinnerPanel() override;

    // ---- layout ----
    std::array<eng::Node*, kTabs> SelectedGame{};  // 0 daily, 1 monthly, 2 all time
    eng::Node* SelectedGameTableList = nullptr;
    std::function<WinnerData*(eng::Node& parent)> wDataObj;
    WinnerRows rows;  // its empty line and loader

    // ---- state ----
    int SelectedGames = 0;

    // "monthly" for tab 1, "all" for tab 2, "daily" for any other.
    static std::string RecordType(int tab);

    void ResetSelectedgameButtons(int GameSelect);
    void CallTableListApi();
    void callEvent(const std::string& recordType);
    // The answer for a period: drawn when that period is shown, otherwise only remembered.
    void ResponseOfLeaderBoard(const std::string& recordType, const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAnswer(const std::string& recordType, const std::string& playerId, std::uint64_t request,
                  const net::AckReply& reply);
    bool Showing(const std::string& recordType) const;

    // the last rows each period answered, for the player they were asked for
    std::map<std::string, std::vector<LeaderboardResult>> remembered;
    std::string rememberedFor;
    std::uint64_t requestsSent = 0;
    std::shared_ptr<WinnerPanel*> self;
};

}  // namespace qirova
