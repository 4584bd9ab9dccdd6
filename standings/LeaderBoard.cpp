/*
 * Keeps one section of the leaderboard visible at a time, and within the referral section one
 * month panel, with the button looks in step. The three period methods only restyle buttons; the
 * caller tells the winners' panel which list to show. An ordinary opening is reset in OnEnable,
 * while OpenReferralMonths makes its choice beforehand and raises openingOnReferral so that
 * OnEnable leaves it alone.
 */
#include "standings/LeaderBoard.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "standings/WinnerPanel.h"
#include "standings/currentMonthPanel.h"
#include "standings/lastMonthPanel.h"

namespace qirova {

void LeaderBoard::OnEnable() {
    if (openingOnReferral) {
        openingOnReferral = false;
        return;
    }
    openedFromReferral = false;
    // runs before the sections wake: the referral section is hidden before its panels could ask
    ResetSelectedgameButtons(0);
    OpenCurrentMonthLIst();
    LoadDailyWinner();
}

void LeaderBoard::OpenReferralMonths(bool lastMonthShown) {
    openedFromReferral = true;
    openingOnReferral = true;
    if (pages[0]) pages[0]->SetActive(false);
    if (lastMonthShown)
        OpenLastMonthWinner();
    else
        OpenCurrentMonthLIst();
    ResetSelectedgameButtons(1);
    // A screen already shown gets no new OnEnable to use up the flag, so it is lowered here. Left
    // raised, it would make the next ordinary opening skip its reset.
    if (!MyExtension::IsShown(this))
        MyExtension::Open(this);
    else
        openingOnReferral = false;
}

void LeaderBoard::OpenCurrentMonthLIst() {
    if (lastMonth) lastMonth->GetNode().SetActive(false);
    if (currentMonth) currentMonth->GetNode().SetActive(true);
    SetLook(btnCurrentMonth, true);
    SetLook(btnLastMonth, false);
}

void LeaderBoard::OpenLastMonthWinner() {
    if (currentMonth) currentMonth->GetNode().SetActive(false);
    if (lastMonth) lastMonth->GetNode().SetActive(true);
    SetLook(btnLastMonth, true);
    SetLook(btnCurrentMonth, false);
}

void LeaderBoard::LoadDailyWinner() {
    SetLook(btnDaily, true);
    SetLook(btnMonthly, false);
    SetLook(btnAllTime, false);
}

void LeaderBoard::LoadMonthlyWinner() {
    SetLook(btnDaily, false);
    SetLook(btnMonthly, true);
    SetLook(btnAllTime, false);
}

void LeaderBoard::LoadAllWinner() {
    SetLook(btnDaily, false);
    SetLook(btnMonthly, false);
    SetLook(btnAllTime, true);
}

// An index outside 0 to kTabs - 1 leaves all markers and pages off, yet is still stored in
// SelectedGames.
void LeaderBoard::ResetSelectedgameButtons(int GameSelect) {
    for (eng::Node* marker : SelectedGame)
        if (marker) marker->SetActive(false);
    SelectedGames = GameSelect;
    if (GameSelect >= 0 && GameSelect < kTabs && SelectedGame[std::size_t(GameSelect)])
        SelectedGame[std::size_t(GameSelect)]->SetActive(true);
    // hide the other section first, so that a panel of it never asks while hidden
    for (int i = 0; i < kTabs; ++i)
        if (pages[std::size_t(i)] && i != GameSelect) pages[std::size_t(i)]->SetActive(false);
    if (GameSelect >= 0 && GameSelect < kTabs && pages[std::size_t(GameSelect)])
        pages[std::size_t(GameSelect)]->SetActive(true);
}

void LeaderBoard::CloseButtonTap() {
    MyExtension::Close(this);
    UIManager* ui = GetUIManager();
    if (!ui) return;
    // The way back to the referral screen needs its slot filled and its component found; otherwise
    // the player goes home. The flag is lowered on both paths.
    if (openedFromReferral && ui->referAndEarn && ui->FindSlotComponent(ui->referAndEarn)) {
        openedFromReferral = false;
        ui->OpenSlot(ui->referAndEarn);
        return;
    }
    openedFromReferral = false;
    ui->ShowHomeScreen();
}

bool LeaderBoard::IsActiveLook(const eng::Image* button) const {
    return button && button->GetSprite() == activeImage;
}

void LeaderBoard::SetLook(eng::Image* button, bool active) {
    if (!button) return;
    button->SetSprite(active ? activeImage : inActiveImage);
    button->SetColor(active ? theme::kGoldLight : eng::Color(255, 255, 255, 120));
    // the label on the button's first child follows the look
    eng::Node& node = button->GetNode();
    // Only child 0 is looked at, so a button's label must be added before anything else on it.
    if (node.ChildCount() > 0)
        if (auto* label = node.Child(0)->GetComponent<eng::Text>())
            label->color = active ? theme::kTextOnLight : theme::kTextOnDark;
}

}  // namespace qirova
