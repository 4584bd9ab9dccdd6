// --autoplay: the pass-and-play match played to its end, and the signed-in seat of an online match
// found through the registry's gamePlayScreen slot, on a stand-in match screen made of the board's
// own dice, quarters and pawns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "board/DiceController.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace qirova {
class GamePlayScreen;
}

namespace {

using qirova::AutoPlayer;
using qirova::testing::AppUnderTest;

TEST(DriveAutoPlayer, PlaysTheLocalMatchToItsEnd) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    app.Run(0.5);
    ASSERT_TRUE(app.scene->StartLocalMatch(2));
    auto* player = app.Scene().Root().AddChild("AutoPlayer")->AddComponent<AutoPlayer>();
    for (int i = 0; i < 1200 && !player->Finished(); ++i) app.Run(1);
    EXPECT_TRUE(player->Finished());
    EXPECT_GT(player->taps, 10);
}

// Something in the registry's online match slot, as the match library will put there.
class StandInMatchScreen : public eng::Component {};

// Two seats, each with a die and a quarter of four pawns; the signed-in player's quarter is
// turned to position 0, the other's to 1.
struct OnlineMatch {
    AppUnderTest app;
    eng::Node* screen = nullptr;
    eng::Button* ownDie = nullptr;
    eng::Button* otherDie = nullptr;
    std::vector<eng::Button*> ownPawns, otherPawns;
    int ownRolls = 0, otherRolls = 0;
    std::vector<int> ownMoves, otherMoves;
    AutoPlayer* player = nullptr;

    explicit OnlineMatch(bool quarters = true) {
        app.Run(0.5);
        app.HideAllScreens();
        qirova::UIManager& registry = app.Registry();
        screen = registry.screenRoot->AddChild("MatchStandIn");
        screen->Stretch();
        auto* standIn = screen->AddComponent<StandInMatchScreen>();
        registry.gamePlayScreen = static_cast<qirova::GamePlayScreen*>(static_cast<void*>(standIn));
        ownDie = Die("Seat0", {-200, -500}, &ownRolls);
        otherDie = Die("Seat1", {200, 500}, &otherRolls);
        eng::Node* pawnLayer = screen->AddChild("Pawns");
        ownPawns = Quarter(*pawnLayer, "Yellow", 0, quarters, ownMoves);
        otherPawns = Quarter(*pawnLayer, "Red", 1, quarters, otherMoves);
        app.Run(0.1);
        player = app.Scene().Root().AddChild("AutoPlayer")->AddComponent<AutoPlayer>();
    }

    eng::Button* Die(const std::string& seat, eng::Vec2 at, int* rolls) {
        eng::Node* die = screen->AddChild(seat)->AddChild("Die");
        die->SetPosition(at).SetSize({90, 90});
        die->AddComponent<eng::Image>(eng::Color::White());
        auto* button = die->AddComponent<eng::Button>();
        button->interactable = false;
        die->AddComponent<qirova::DiceController>();
        // as the seat does: a press switches its die off
        button->AddListener([button, rolls] {
            ++*rolls;
            button->interactable = false;
        });
        return button;
    }

    std::vector<eng::Button*> Quarter(eng::Node& layer, const std::string& name, int position, bool asQuarter,
                                      std::vector<int>& moves) {
        eng::Node* node = screen->AddChild(name);
        qirova::PartOfBoard* quarter = asQuarter ? node->AddComponent<qirova::PartOfBoard>() : nullptr;
        if (quarter) quarter->position = position;
        std::vector<eng::Button*> buttons;
        for (int k = 0; k < 4; ++k) {
            eng::Node* p = layer.AddChild(name + "Pawn" + std::to_string(k));
            p->SetActive(false);  // shown once its parts are set, as the board builds pawns
            p->SetSize({50, 50});
            auto* image = p->AddComponent<eng::Image>(eng::Color::White());
            auto* button = p->AddComponent<eng::Button>();
            auto* pawn = p->AddComponent<qirova::PawnControl>();
            pawn->button = button;
            pawn->imgButton = pawn->imgPawn = image;
            p->SetActive(true);
            if (quarter) quarter->pawns.push_back(pawn);
            button->AddListener([button, k, &moves] {
                moves.push_back(k);
                button->interactable = false;
            });
            buttons.push_back(button);
        }
        return buttons;
    }
    void Offer(const std::vector<eng::Button*>& pawns, std::initializer_list<int> which) {
        for (int k : which) pawns[size_t(k)]->interactable = true;
    }
};

TEST(DriveAutoPlayer, RollsTheSignedInSeatsDieWhenItIsInteractable) {
    OnlineMatch m;
    m.app.Run(1);
    EXPECT_EQ(m.ownRolls + m.otherRolls, 0) << "no die is offered yet";
    m.ownDie->interactable = true;
    m.app.Run(0.2);
    EXPECT_EQ(m.ownRolls, 1);
    m.ownDie->interactable = true;  // an extra roll
    m.app.Run(0.2);
    EXPECT_EQ(m.ownRolls, 2);

    // a hidden match screen is left alone
    m.screen->SetActive(false);
    m.ownDie->interactable = true;
    m.app.Run(0.5);
    EXPECT_EQ(m.ownRolls, 2);
}

TEST(DriveAutoPlayer, TapsTheFirstOfferedPawnOfTheQuarterAtPositionZeroOnly) {
    OnlineMatch m;
    // another seat's offer shows here too: it is not ours to take
    m.Offer(m.otherPawns, {0, 2});
    m.app.Run(2);
    EXPECT_TRUE(m.otherMoves.empty());

    m.ownDie->interactable = true;
    m.app.Run(0.2);
    m.Offer(m.ownPawns, {1, 3});
    m.app.Run(0.5);
    EXPECT_EQ(m.ownMoves, std::vector<int>{1}) << "one pawn a roll";
    EXPECT_TRUE(m.otherMoves.empty());
    // an offer the server's answer never took away is tapped again
    m.app.Run(AutoPlayer::kPawnRetrySeconds);
    EXPECT_EQ(m.ownMoves, (std::vector<int>{1, 3}));
    // the next roll allows the next pawn at once
    m.ownDie->interactable = true;
    m.app.Run(0.2);
    m.Offer(m.ownPawns, {0});
    m.app.Run(0.2);
    EXPECT_EQ(m.ownMoves, (std::vector<int>{1, 3, 0}));
    EXPECT_EQ(m.ownRolls, 2);
    EXPECT_TRUE(m.otherMoves.empty());
}

// Without board quarters, an offer soon after our own roll is taken as ours, a later one not.
TEST(DriveAutoPlayer, WithoutQuartersOnlyAnOfferRightAfterOurRollIsTaken) {
    OnlineMatch m(false);
    m.Offer(m.otherPawns, {1});
    m.app.Run(1);
    EXPECT_TRUE(m.otherMoves.empty()) << "no roll of ours yet";

    m.otherPawns[1]->interactable = false;
    m.ownDie->interactable = true;
    m.app.Run(0.2);
    m.Offer(m.ownPawns, {2});
    m.app.Run(0.2);
    EXPECT_EQ(m.ownMoves, std::vector<int>{2});

    m.ownDie->interactable = true;
    m.app.Run(0.2);
    m.app.Run(AutoPlayer::kOwnOfferSeconds + 0.5);
    m.Offer(m.otherPawns, {0});
    m.app.Run(1);
    EXPECT_TRUE(m.otherMoves.empty()) << "too long after our roll";
    EXPECT_EQ(m.ownRolls, 2);
}

}  // namespace
