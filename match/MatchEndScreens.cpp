/*
 * Builds the node trees for the waiting countdown, the tournament countdown, the winner screen and
 * the result list under one screen root. Each builder puts a screen component on its root, fills
 * the tree with images, labels and buttons, and stores the nodes that change later in the
 * component's fields. Button listeners call back into that component. BuildMatchEndScreens runs
 * the builders, wires the two countdowns into the registry as fields and callbacks, and returns
 * the other two screens to its caller. Texts that depend on the match start empty and must be
 * filled by the screens.
 */
#include "match/MatchEndScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardArt.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "match/BotPlayersWinnerObjec.h"
#include "match/GameCountSound.h"
#include "match/StartGameTimer.h"
#include "match/TournamentTimer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "shell/Art.h"
#include "shell/MyExtension.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::Centred;
using build::FullScreen;

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

constexpr Color kEndScrim = Color(8, 6, 24, 224);
// Tints the same trophy art a dull grey for a win by someone else, so no second picture is needed.
constexpr Color kLostTrophy = Color(150, 156, 186, 150);
// Used for text on the light result card: the row amounts and the wallet line.
constexpr Color kPriceOnLight = theme::kGoldEdge;
constexpr Color kRowDivider = Color(31, 41, 55, 28);

// Makes a new centred node for the text and returns the Text, so a caller can keep it in a
// screen's field or ignore it when the words never change.
Text* Label(Node& parent, const std::string& name, Vec2 centre, Vec2 size, const std::string& text,
            float fontSize, Color color, bool bold, TextAnchor alignment = TextAnchor::MiddleCenter) {
    return AddLabel(*Centred(parent, name, centre, size), text, fontSize, color, bold, alignment);
}

// A lead (a coin or a caption) and a value centred together as one: the value's label is as
// wide as its text, up to a widest width past which the text shrinks to fit. A lead with a text
// is as wide as that text.
class CentredPair : public eng::Component {
public:
    // Both lead and value must be set, or the row is left exactly as it was built.
    Node* lead = nullptr;
    Text* value = nullptr;
    // maxWidth limits the value alone. The lead and the gap come on top of it, so the parent row
    // has to be wide enough for all three.
    float maxWidth = 400, gap = 12;

protected:
    // The layout is worked out again in each LateUpdate, so a value or caption changed at any time
    // is centred without the screen asking for it.
    void LateUpdate() override {
        if (!lead || !value) return;
        // Rounding up keeps the box from being a fraction narrower than its text; the cap comes
        // last, so a long value gets a box of exactly maxWidth.
        const float width = std::min(std::ceil(value->PreferredSize(0).x), maxWidth);
        float leadWidth = lead->sizeDelta.x;
        // A lead without a Text, such as the coin, keeps the width it was built with. A caption is
        // measured, and its node is resized only when the width has changed.
        if (auto* text = lead->GetComponent<Text>()) {
            leadWidth = std::ceil(text->PreferredSize(0).x);
            if (lead->sizeDelta.x != leadWidth) lead->SetSize({leadWidth, lead->sizeDelta.y});
        }
        // With a 60 wide coin, a gap of 12 and a value 148 wide, the total is 220. The coin's
        // centre goes to -110 + 30 = -80 and the value's to 110 - 74 = 36, which leaves the gap
        // from -50 to -38. Both formulas expect centre pivots; the y positions are kept.
        const float total = leadWidth + gap + width;
        Node& label = value->GetNode();
        if (label.sizeDelta.x != width) label.SetSize({width, label.sizeDelta.y});
        lead->SetPosition({-total / 2 + leadWidth / 2, lead->anchoredPosition.y});
        label.SetPosition({total / 2 - width / 2, label.anchoredPosition.y});
    }
};

// A few paper strips over the win, in the pawn colours and gold.
void AddConfetti(Node& parent) {
    struct Piece {
        Vec2 at;
        float angle;
        int colour;  // 0-3 pawn colours, 4 gold
    };
    // The colour must be 0 to 4: values below 4 index the pawn colours, and anything else falls to
    // gold.
    static const Piece kPieces[] = {
        {{-290, 540}, 20, 0},  {{-210, 470}, -35, 1}, {{-300, 400}, 60, 4}, {{-170, 560}, 75, 2},
        {{-250, 250}, -15, 3}, {{-140, 380}, 40, 4},  {{180, 545}, -25, 3}, {{260, 470}, 30, 2},
        {{300, 380}, -60, 4},  {{150, 400}, 15, 1},   {{245, 265}, 50, 0},  {{-60, 575}, -70, 4},
        {{70, 560}, 35, 2},    {{-320, 300}, 10, 1},  {{322, 196}, -45, 0},
    };
    Node* confetti = FullScreen(parent, "Confetti");
    int k = 0;
    for (const Piece& p : kPieces) {
        // Even pieces are 22 by 12 and odd ones 14 by 30, so neighbours in the table differ in
        // shape. Reordering the table therefore changes which pieces are tall.
        Node* n = Centred(*confetti, "Piece" + std::to_string(k), p.at,
                          {k % 2 ? 14.0f : 22.0f, k % 2 ? 30.0f : 12.0f});
        n->localRotation.z = p.angle;
        AddImage(*n, art::RoundedRect(4), p.colour < 4 ? theme::kPawnColors[p.colour] : theme::kGoldLight,
                 true);
        ++k;
    }
}

// ---- the winner screen ----

WinnerScreen* BuildWinnerScreen(Node& screenRoot) {
    // The banner and LosePlayer trees are both built here, above one winner's card they share,
    // because the outcome is not known yet.
    const BoardArt& boardArt = BoardArt::Get();
    Node* root = FullScreen(screenRoot, "WinnerScreen");
    root->SetActive(false);
    auto* screen = root->AddComponent<WinnerScreen>();
    AddImage(*FullScreen(*root, "Scrim"), nullptr, kEndScrim, false, true);

    // the signed-in player won: a glowing trophy and the gold ribbon
    Node* banner = FullScreen(*root, "Banner");
    AddImage(*Centred(*banner, "Glow", {0, 350}, {560, 560}), boardArt.sunburst);
    AddConfetti(*banner);
    AddImage(*Centred(*banner, "Trophy", {0, 360}, {250, 250}), boardArt.trophy)->preserveAspect = true;
    Node* ribbon = Centred(*banner, "Ribbon", {0, 180}, {460, 104});
    AddImage(*ribbon, art::GoldPill(), Color::White(), true);
    Label(*ribbon, "Text", {0, 3}, {400, 80}, "You Won", 52, theme::kTextOnLight, true);
    screen->Banner = banner;

    // someone else won
    Node* lose = FullScreen(*root, "LosePlayer");
    AddImage(*Centred(*lose, "Trophy", {0, 370}, {210, 210}), boardArt.trophy, kLostTrophy)->preserveAspect =
        true;
    Label(*lose, "Title", {0, 200}, {640, 64}, "Better luck next time", theme::kTitle, theme::kTextOnDark,
          true);
    Label(*lose, "Caption", {0, 148}, {640, 36}, "This match was won by", theme::kCaption + 2,
          theme::kTextOnDarkSecondary, false);
    screen->LosePlayer = lose;

    // the winner's card
    Node* card = widgets::MakeCard(*root, {600, 340});
    card->SetName("WinnerCard");
    card->SetPosition({0, -70});
    Label(*card, "Heading", {0, 132}, {540, 30}, "WINNER", theme::kCaption, theme::kGoldLight, true);
    screen->PlayerName = Label(*card, "PlayerName", {0, 92}, {540, 48}, "", 36, theme::kTextOnDark, true);
    screen->Playermobile =
        Label(*card, "Playermobile", {0, 52}, {540, 32}, "", 24, theme::kTextOnDarkSecondary, false);
    AddImage(*Centred(*card, "Divider", {0, 22}, {500, 2}), nullptr, theme::kDivider);

    // The coin and the amount are both placed at x 0 only for a start; CentredPair sets them side
    // by side and replaces the amount's width of 100.
    Node* won = Centred(*card, "Amount", {0, -42}, {560, 96});
    Node* coin = Centred(*won, "Coin", {0, 0}, {60, 60});
    AddImage(*coin, art::IconSprite(art::Icon::Rupee))->preserveAspect = true;
    screen->PlayerWon = Label(*won, "PlayerWon", {0, 0}, {100, 96}, "", 72, theme::kGoldLight, true);
    auto* amountRow = won->AddComponent<CentredPair>();
    amountRow->lead = coin;
    amountRow->value = screen->PlayerWon;
    // The widest row is 60 + 12 + 470 = 542, which still fits the 560 of the Amount node.
    amountRow->maxWidth = 470;

    Node* commission = Centred(*card, "Commission", {0, -122}, {540, 36});
    Text* caption = Label(*commission, "Caption", {0, 0}, {140, 36}, "Commission", 24,
                          theme::kTextOnDarkSecondary, false);
    screen->commision = Label(*commission, "commision", {0, 0}, {60, 36}, "", 24, theme::kTextOnDark, true);
    auto* commissionRow = commission->AddComponent<CentredPair>();
    // The lead is a node, so the caption's own node is passed. As it carries a Text, its built
    // width of 140 gives way to the measured one.
    commissionRow->lead = &caption->GetNode();
    commissionRow->value = screen->commision;
    commissionRow->maxWidth = 300;

    widgets::ButtonParts again = widgets::MakePrimaryButton(*root, "Play Again", 460);
    again.node->SetName("PlayAgain");
    again.node->SetPosition({0, -330});
    // The listener keeps a plain pointer to the screen, which sits on the root this button hangs
    // under. The same holds for Share and Close below.
    again.button->AddListener([screen] { screen->PlayAgain(); });
    screen->btnPlayAgain = again.button;

    widgets::ButtonParts share = widgets::MakeSecondaryButton(*root, "Share", 460);
    share.node->SetName("Share");
    share.node->SetPosition({0, -440});
    // The icon goes left of centre and the label moves 22 to the right, so the two share the
    // button without overlapping a centred label.
    widgets::MakeIcon(*share.node, art::Icon::Share, 32)->GetNode().SetPosition({-70, 0});
    share.label->GetNode().SetPosition({22, 0});
    share.button->AddListener([screen] { screen->ShareButtonTap(); });
    screen->btnShare = share.button;

    widgets::ButtonParts close = widgets::MakeIconButton(*root, art::Icon::Close);
    close.node->SetName("Close");
    // Anchored to the top right corner, so the offsets are negative. Half a button is added to
    // each because the position is that of its centre, leaving kMargin at the right and kSafeTop
    // above.
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition(
        {-theme::kMargin - theme::kIconButton / 2, -theme::kSafeTop - theme::kIconButton / 2});
    close.button->dimWhenDisabled = true;
    close.button->AddListener([screen] { screen->LeaveNow(); });
    screen->btnClose = close.button;

    // Neither outcome shows until the screen turns one on.
    banner->SetActive(false);
    lose->SetActive(false);
    return screen;
}

// ---- the result list ----

constexpr int kResultRows = 4;
// Offsets in a row are counted from its centre, so its left edge is at -278 and its right edge at
// 278.
constexpr float kRowWidth = 556;

// Rows are placed downwards from y 262, one kListRow apart, with i counting from 0. A row is only
// a frame: the art it may need is copied into its component, and it stays hidden until a result is
// put in it.
BotPlayersWinnerObjec* BuildResultRow(Node& card, int i) {
    const BoardArt& boardArt = BoardArt::Get();
    Node* n = Centred(card, "Row" + std::to_string(i), {0, 262 - theme::kListRow * float(i)},
                      {kRowWidth, theme::kListRow});
    auto* row = n->AddComponent<BotPlayersWinnerObjec>();
    // kResultRows serves here as the number of rank badges too, so raising it also needs longer
    // badge arrays on both sides.
    for (int r = 0; r < kResultRows; ++r) row->badges[size_t(r)] = boardArt.rankBadge[size_t(r)];
    row->ownColor = theme::kGoldDark;
    row->otherColor = Color(31, 41, 55, 50);

    Node* divider = n->AddChild("Divider");
    // The anchors span the row's bottom edge, so a width of 0 means no extra width beyond the full
    // row, and the line is 1 high.
    divider->SetAnchors({0, 0}, {1, 0});
    divider->SetPivot({0.5f, 0});
    divider->SetSize({0, 1});
    AddImage(*divider, nullptr, kRowDivider);

    row->rankBadge = AddImage(*Centred(*n, "Rank", {-kRowWidth / 2 + 36, 0}, {64, 64}), nullptr);
    row->rankBadge->preserveAspect = true;
    // the player's pawn in its colour with its shape mark
    for (int c = 0; c < 4; ++c) row->colourTokens[size_t(c)] = boardArt.pawn[size_t(c)];
    // There is no sprite yet, so the chip is hidden until a pawn colour is chosen for the row.
    row->colourChip = AddImage(*Centred(*n, "Colour", {-kRowWidth / 2 + 100, 0}, {52, 52}), nullptr);
    row->colourChip->preserveAspect = true;
    row->colourChip->GetNode().SetActive(false);
    row->ownMark = AddImage(*Centred(*n, "Dot", {-kRowWidth / 2 + 140, 0}, {16, 16}), art::Circle());

    Node* name = Centred(*n, "Name", {-kRowWidth / 2 + 156, 0}, {250, 48});
    // With the pivot at the left, x is the name's left edge: -278 + 156 = -122. The name is 250
    // wide and ends at 128, 10 short of the price tag that starts at 138.
    name->SetPivot({0, 0.5f});
    row->txtPlayerName = AddLabel(*name, "", 28, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    // A long name keeps its font size and is cut with an ellipsis, so names look alike in all
    // rows.
    row->txtPlayerName->bestFit = false;
    row->txtPlayerName->ellipsis = true;

    Node* price = Centred(*n, "Price", {kRowWidth / 2 - 70, 0}, {140, 48});
    AddImage(*Centred(*price, "Coin", {-52, 0}, {30, 30}), art::IconSprite(art::Icon::Rupee))
        ->preserveAspect = true;
    Node* amount = Centred(*price, "Amount", {18, 0}, {100, 48});
    row->txtPlayerPrice = AddLabel(*amount, "", 26, kPriceOnLight, true, TextAnchor::MiddleLeft);
    // The coin and the amount hang under this one node, so they can be shown or hidden together.
    row->priceTag = price;

    n->SetActive(false);
    return row;
}

// Puts the list's component on the popup's root and its content on the popup's card. The empty
// notice and the wallet line start hidden, as the rows do.
botsGameFinishScreen* BuildResultList(Node& screenRoot) {
    widgets::PopupParts popup = widgets::MakePopupCard(screenRoot, {620, 860}, "ResultList");
    auto* screen = popup.root->AddComponent<botsGameFinishScreen>();
    Node& card = *popup.card;
    AddImage(*Centred(card, "Trophy", {-128, 370}, {64, 64}), BoardArt::Get().trophy)->preserveAspect = true;
    Label(card, "Title", {0, 370}, {240, 60}, "Results", theme::kTitle, theme::kTextOnLight, true);
    AddImage(*Centred(card, "TitleDivider", {0, 326}, {556, 2}), nullptr, kRowDivider);
    // Rows are added from top to bottom, so an index in PlayersList is also the place on the card.
    for (int i = 0; i < kResultRows; ++i) screen->PlayersList.push_back(BuildResultRow(card, i));

    screen->emptyText = Label(card, "Empty", {0, 150}, {540, 40}, "No results to show", theme::kBody,
                              theme::kTextOnLightSecondary, false);
    screen->emptyText->GetNode().SetActive(false);

    Node* refer = Centred(card, "Refer", {0, -196}, {540, 56});
    AddImage(*refer, art::RoundedRect(16), Color(245, 158, 11, 36), true);
    AddLabel(*refer, "Prizes are added to your wallet", 24, kPriceOnLight, true);
    refer->SetActive(false);
    screen->Refer = refer;

    widgets::ButtonParts home = widgets::MakePrimaryButton(card, "Back to Home", 420);
    home.node->SetName("Home");
    home.node->SetPosition({0, -330});
    home.button->AddListener([screen] { screen->LeaveNow(); });
    return screen;
}

// ---- the timers ----

// The big seconds over a soft disc with a gold ring.
Node* CountdownDisc(Node& card, Vec2 centre) {
    Node* disc = Centred(card, "Disc", centre, {200, 200});
    AddImage(*disc, art::Circle(), theme::kPanelStrong);
    Node* ring = disc->AddChild("Ring");
    ring->Stretch(0);
    // The corner radius of 100 is half the disc's 200, which makes the outline a circle. Change
    // the two sizes together.
    AddImage(*ring, art::RoundedOutline(100, 6), theme::kGoldLight, true);
    return disc;
}

// The disc holds a spinner and a countdown at the same spot. Only the spinner is visible at first,
// and the screen gets both nodes' parts to swap them.
StartGameTimer* BuildStartGameTimer(Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "StartGameTimer");
    root->SetActive(false);
    auto* screen = root->AddComponent<StartGameTimer>();
    AddImage(*FullScreen(*root, "Backdrop"), nullptr, Color(0, 0, 0, 60), false, true);

    Node* card = widgets::MakeCard(*root, {600, 600});
    card->SetName("Card");
    card->SetPosition({0, 20});
    Label(*card, "Title", {0, 236}, {540, 60}, "Get Ready", theme::kTitle, theme::kTextOnDark, true);

    Node* disc = CountdownDisc(*card, {0, 60});
    Node* spinner = Centred(*disc, "Waiting", {0, 0}, {120, 120});
    AddImage(*spinner, art::SpinnerDots());
    spinner->AddComponent<widgets::Spin>()->degreesPerSecond = 240;
    screen->waitingMark = spinner;
    Node* count = Centred(*disc, "Countdown", {0, 0}, {180, 130});
    screen->countdown = AddLabel(*count, "", 96, theme::kGoldLight, true);
    // The sound component sits on the countdown's own node, so it is inactive along with the
    // digits while the spinner shows.
    count->AddComponent<GameCountSound>();
    count->SetActive(false);

    Node* timer = Centred(*card, "Timer", {0, -124}, {540, 96});
    // Timer here is the wrapped sentence below the disc; the digits are in countdown. On the
    // tournament screen the field of the same name holds the digits.
    screen->Timer = AddLabel(*timer, "", 30, theme::kTextOnDark, true);
    screen->Timer->wrap = true;

    Node* dots = Centred(*card, "Pawns", {0, -226}, {160, 24});
    // The dots' centres fall at -60, -20, 20 and 60, even about the middle of the card.
    for (int c = 0; c < 4; ++c)
        AddImage(*Centred(*dots, "Dot" + std::to_string(c), {-60 + 40.0f * float(c), 0}, {20, 20}),
                 art::Circle(), theme::kPawnColors[c]);
    return screen;
}

TournamentTimer* BuildTournamentTimer(Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "TournamentTimer");
    root->SetActive(false);
    auto* screen = root->AddComponent<TournamentTimer>();
    AddImage(*FullScreen(*root, "Backdrop"), nullptr, Color(0, 0, 0, 60), false, true);

    Node* card = widgets::MakeCard(*root, {600, 680});
    card->SetName("Card");
    card->SetPosition({0, 20});
    AddImage(*Centred(*card, "Trophy", {0, 250}, {110, 110}), BoardArt::Get().trophy)->preserveAspect = true;
    Label(*card, "Title", {0, 160}, {540, 60}, "Tournament", theme::kTitle, theme::kTextOnDark, true);
    Label(*card, "StartsIn", {0, 112}, {540, 34}, "starts in", theme::kBody, theme::kTextOnDarkSecondary,
          false);

    Node* disc = CountdownDisc(*card, {0, -20});
    Node* count = Centred(*disc, "Timer", {0, 0}, {180, 130});
    // There is no spinner on this screen, so the digits' node stays active from the start and is
    // empty until a time is set.
    screen->Timer = AddLabel(*count, "", 96, theme::kGoldLight, true);
    count->AddComponent<GameCountSound>();

    Label(*card, "Seconds", {0, -150}, {540, 34}, "seconds", theme::kBody, theme::kTextOnDarkSecondary,
          false);
    Node* message = Centred(*card, "Message", {0, -236}, {520, 70});
    Text* text = AddLabel(*message, "Your tournament match is about to begin", theme::kCaption + 2,
                          theme::kTextOnDark, false);
    text->wrap = true;
    return screen;
}

}  // namespace

// Closes the winner screen and the result list only. The two countdown screens belong to the
// registry's fields and are not touched.
void MatchEndScreens::CloseAll() const {
    MyExtension::Close(winner);
    MyExtension::Close(results);
}

// Call it once for each screen root: a second call builds new trees and points the registry's
// fields and callbacks at the new countdowns, leaving the old nodes in place.
MatchEndScreens BuildMatchEndScreens(UIManager& registry, Node& screenRoot) {
    StartGameTimer* wait = BuildStartGameTimer(screenRoot);
    TournamentTimer* tournament = BuildTournamentTimer(screenRoot);
    registry.WaitForGameScreen = wait;
    registry.TournamentTimerScreen = tournament;
    // The callbacks hold plain pointers to the countdown screens, so they must not be called after
    // those screens are destroyed.
    registry.calls.openWaitForGame = [wait](const std::string& text) { wait->OpenWithText(text); };
    registry.calls.setTimerforTournament = [tournament](const std::string& data) {
        tournament->SetTimerforTournament(data);
    };

    MatchEndScreens end;
    end.winner = BuildWinnerScreen(screenRoot);
    end.results = BuildResultList(screenRoot);
    return end;
}

}  // namespace qirova
