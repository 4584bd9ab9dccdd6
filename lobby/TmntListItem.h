#pragma once
// One row of the tournament list: name, prize pool, players joined, the countdown to the start
// and the join button; "JoinTournament" leaves once per tap and the button rests until its answer.
#include <memory>
#include <string>

#include "lobby/TournamentRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class TournamentList;

class TmntListItem : public MonoTemplate {
public:
    static constexpr const char* kPleaseWait = "Please Wait";
    // A join this close to the start shows the list's notice.
    static constexpr double kNoticeSeconds = 10;

    TmntListItem();
    ~TmntListItem() override;
    std::weak_ptr<TmntListItem*> Handle() const { return self; }

    // ---- layout ----
    eng::Text* type = nullptr;  // the name
    eng::Text* kind = nullptr;  // the kind's display name; optional
    eng::Text* pricePool = nullptr;
    eng::Text* playersJoined = nullptr;
    eng::Text* tableCloseTimer = nullptr;
    eng::Node* Fade = nullptr;
    eng::Button* btnJoin = nullptr;  // its first child carries the entry-fee label
    eng::Button* btnOpenTournament = nullptr;

    // ---- state ----
    TournamentList* list = nullptr;
    TournamentListItemData data;
    std::string tType;
    double totalSeconds = 0;

    const std::string& Id() const { return data._id; }
    void SetData(const TournamentListItemData& record);
    void JoinTournament();
    void OpenPrizeDistribution();
    // The joined row's button: tells the player that the timer opens by itself.
    void OpenTournament();
    bool JoinOutstanding() const { return joinOut; }

    void ResponseOfJoinTournament(const std::string& packet);

    // Minutes and seconds of `seconds`, two digits each at least; an hour or more shows its total
    // minutes (3725 -> "62:05").
    static std::string CountdownText(double seconds);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void ShowCountdown();
    void RefreshButtons();

    bool joinOut = false;
    std::shared_ptr<TmntListItem*> self;
};

}  // namespace qirova
