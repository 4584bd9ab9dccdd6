#pragma once
// The leaderboard screen: the winners' ranking with its three periods and the referral ranking of
// this and the previous month, one section at a time.
#include <array>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

namespace qirova {

class WinnerPanel;
class currentMonthPanel;
class lastMonthPanel;

class LeaderBoard : public MonoTemplate {
public:
    static constexpr int kTabs = 2;  // 0 winners, 1 referrals

    // ---- layout ----
    WinnerPanel* winnerPanel = nullptr;
    lastMonthPanel* lastMonth = nullptr;
    currentMonthPanel* currentMonth = nullptr;
    std::array<eng::Node*, kTabs> pages{};  // the section each tab shows
    eng::Image* btnLastMonth = nullptr;
    eng::Image* btnCurrentMonth = nullptr;
    eng::Image* btnDaily = nullptr;
    eng::Image* btnMonthly = nullptr;
    eng::Image* btnAllTime = nullptr;
    eng::SpriteRef activeImage;
    eng::SpriteRef inActiveImage;
    std::array<eng::Node*, kTabs> SelectedGame{};  // tab markers

    // ---- state ----
    int SelectedGames = 0;
    // Opened from the referral list: back returns there instead of home.
    bool openedFromReferral = false;

    void OpenCurrentMonthLIst();
    void OpenLastMonthWinner();
    void LoadDailyWinner();
    void LoadMonthlyWinner();
    void LoadAllWinner();
    void ResetSelectedgameButtons(int GameSelect);
    // Opens the screen on the referral months, the previous one when lastMonth.
    void OpenReferralMonths(bool lastMonth);
    void CloseButtonTap();

    // Whether a button wears the active look.
    bool IsActiveLook(const eng::Image* button) const;

protected:
    void OnEnable() override;

private:
    void SetLook(eng::Image* button, bool active);
    bool openingOnReferral = false;
};

}  // namespace qirova
