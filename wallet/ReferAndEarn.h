#pragma once
// The referral list: the users who joined with the player's code, asked for each time it opens
// and redrawn on every answer; its month buttons open the referral leaderboard.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"
#include "wallet/ReferAndEarnRecords.h"

namespace eng {
class Node;
}
namespace net {
struct AckReply;
}

namespace qirova {

class ReferEarnData;

class ReferAndEarn : public MonoTemplate {
public:
    // Rows shown at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxRows = 1000;

    ReferAndEarn();
    ~ReferAndEarn() override;

    // ---- layout ----
    eng::Node* RootParent = nullptr;
    std::function<ReferEarnData*(eng::Node& parent)> rowTemplate;
    eng::Node* loader = nullptr;     // the list's own busy indicator
    eng::Node* emptyText = nullptr;  // optional

    // ---- state ----
    std::string previousEventCallPlayerId;
    std::vector<ReferEarnData*> items;

    void CallEvent();
    // Every answer rebuilds the rows.
    void ResponseOfGetGameDetails(const std::string& packet);
    void CloseWindow();
    // The referral leaderboard of this month or, with lastMonth, the previous one.
    void OpenMonth(bool lastMonth);
    bool IsLoading() const { return loading; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAnswer(const std::string& playerId, std::uint64_t request, const net::AckReply& reply);
    void DestroyRows();
    void ShowLoader(bool shown);

    bool loading = false;
    std::uint64_t requestsSent = 0;
    std::shared_ptr<ReferAndEarn*> self;
};

}  // namespace qirova
