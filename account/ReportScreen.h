#pragma once
// The earnings report: purchases, winnings, bets, referral earnings and bonuses per day for today,
// the last week or the last month, with the totals. Each period is asked for once per opening of
// the profile screen and kept until the profile closes. One instance only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ProfileRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class ReportData;

class ReportScreen : public MonoTemplate {
public:
    static inline ReportScreen* instance = nullptr;
    static constexpr int kFilters = 3;
    // Days shown at most; the server sends one row per day of the period.
    static constexpr std::size_t kMaxRows = 1000;

    ReportScreen();
    ~ReportScreen() override;

    // ---- layout ----
    std::array<eng::Node*, kFilters> filterBackgrounds{};  // only the chosen one is shown
    std::array<eng::Image*, kFilters> filterImages{};      // on or off picture
    eng::SpriteRef filterOn, filterOff;
    eng::Node* RootParent = nullptr;
    std::function<ReportData*(eng::Node& parent)> rowTemplate;
    eng::Text* emptyText = nullptr;  // the one line of an empty report; optional
    eng::Text* txtTotalPurchase = nullptr;
    eng::Text* txtTotalWin = nullptr;
    eng::Text* txtTotalBet = nullptr;
    eng::Text* txtTotalRefer = nullptr;
    eng::Text* txtTotalOther = nullptr;

    // ---- state ----
    std::string filterData;
    std::optional<ReportListData> todayReportData, weeklyReportData, monthlyReportData;
    std::vector<ReportData*> rows;

    // "today", "weekly", "monthly" for 0..2; empty for any other.
    static std::string FilterName(int select);

    void OnSelectFilter(int select);
    void CallEvent();
    void SetData(const ReportListData& data);
    void ClearData();
    void CloseWindow();
    bool IsWaiting() const { return waiting; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAnswer(const std::string& filter, std::uint64_t request, std::uint64_t asked,
                  const std::string& packet);
    std::optional<ReportListData>* CacheOf(const std::string& filter);
    void DestroyRows();
    void EmptyTotals();
    void RefreshEmptyLine();

    std::uint64_t requestsSent = 0;
    std::uint64_t cacheGeneration = 0;  // bumped by ClearData: older answers are not kept
    bool waiting = false;
    bool duplicate = false;
    std::shared_ptr<ReportScreen*> self;
};

}  // namespace qirova
