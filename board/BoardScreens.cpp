/*
 * Assembles the node trees of the local match and of its setup panel, and hands each component raw
 * pointers to the nodes it will drive. Little runs here beyond construction: button listeners
 * capture a component pointer and call it when pressed. The match screen is built in dependency
 * order, the board first because the seats put their yard slots under a node the board creates.
 * Lists filled in loops carry meaning in their order: an index is a seat position, a colour, a
 * rank or a player row, and the components look entries up by it.
 */
#include "board/BoardScreens.h"

#include <string>

#include "board/BoardArt.h"
#include "board/BoardBuilder.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/LocalGamePlayPanel.h"
#include "board/PartOfBoard.h"
#include "board/PathManager.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "board/TurnTimer.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/log/DebugLog.h"
#include "shell/MenuScreen.h"
#include "shell/MonoTemplate.h"
#include "shell/MyExtension.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using namespace board_builder;

using eng::Button;
using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

// Gives one seat's die its manual roll controls. The die reads the toggle and the field in
// RollDice and shows or hides the whole panel in OpenDebugTool, so the three pointers set at the
// end are the only link between panel and die.
Node* BuildDebugPanel(Node& seatNode, DiceController* die, const SeatGeometry& g) {
    Node* panel = Placed(seatNode, "DiceDebug", {g.debugX, g.labelY}, {124, 44});
    panel->SetActive(false);
    Node* box = Centred(*panel, "DebugMode", {-40, 0}, {44, 44});
    AddImage(*box, art::RoundedRect(10), Color::Hex(0xF3F4F6), true)->type = Image::Type::Sliced;
    auto* toggle = box->AddComponent<eng::Toggle>();
    Node* check = Centred(*box, "Check", {0, 0}, {30, 30});
    AddImage(*check, art::IconSprite(art::Icon::Check), theme::kSuccess);
    toggle->graphic = check;
    check->SetActive(false);

    Node* field = Centred(*panel, "DiceNumber", {28, 0}, {76, 44});
    AddImage(*field, art::RoundedRect(10), Color::Hex(0xF3F4F6), true)->type = Image::Type::Sliced;
    auto* input = field->AddComponent<eng::InputField>();
    input->contentType = eng::InputField::ContentType::Digits;
    // Five characters hold every positive 16-bit value, up to 32767. A larger entry such as 99999
    // still fits the field and is refused later by ParseDebugValue.
    input->characterLimit = 5;
    Node* text = Centred(*field, "Text", {0, 0}, {64, 40});
    input->textComponent = AddText(*text, "", theme::kCaption, theme::kTextOnLight, true);
    Node* hint = Centred(*field, "Placeholder", {0, 0}, {64, 40});
    input->placeholder = AddText(*hint, "1-6", theme::kCaption, theme::kTextOnLightSecondary);

    // RollDice accepts a null toggle or field, and OpenDebugTool a null panel, so a die without
    // these controls still rolls normally.
    die->debugParent = panel;
    die->debugMode = toggle;
    die->diceNumber = input;
    return panel;
}

// Builds the seat at position k, which picks the corner, the avatar art and the yard slots alike.
// The parts share rowY and are spread along it by avatarX and dieX, so moving a seat means
// changing SeatAt, not the single nodes.
PlayerData* BuildSeat(Node& screen, int k, Node& slots) {
    const BoardArt& art = BoardArt::Get();
    SeatGeometry g = SeatAt(k);
    Node* seatNode = FullScreen(screen, "Seat" + std::to_string(k));
    auto* seat = seatNode->AddComponent<PlayerData>();
    seat->gamePathType = CornerOf(k);

    // a soft panel behind the avatar and the die
    const float cardX = (g.avatarX + g.dieX) * 0.5f;
    // The panel is centred on the midpoint between avatar and die, so it covers both whichever of
    // them is on the left.
    Node* backdrop = Placed(*seatNode, "Panel", {cardX, g.rowY}, {kSeatCardWidth, 128});
    AddImage(*backdrop, art::RoundedRect(theme::kPanelRadius), theme::kPanel)->type = Image::Type::Sliced;

    // The glow is 44 units larger than the avatar, which leaves a rim of 22 on each side. The turn
    // ring further down uses 20, a rim of 10, and so lies inside the glow.
    Node* glow = Placed(*seatNode, "TurnGlow", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 44, BoardArt::kAvatarSize + 44});
    AddImage(*glow, art.glowRing);
    seat->ProfileHighlightAnim = glow->AddComponent<eng::Animation>();
    seat->ProfileHighlightAnim->AddClip(GlowClip());
    glow->SetActive(false);

    Node* avatar =
        Placed(*seatNode, "Avatar", {g.avatarX, g.rowY}, {BoardArt::kAvatarSize, BoardArt::kAvatarSize});
    seat->playerProfilePicture = AddImage(*avatar, art.avatar[k]);
    // Kept apart from the picture component so that the seat still has its own avatar to return to
    // after another picture has been set.
    seat->defaultUserSprite = art.avatar[k];

    Node* ring = Placed(*seatNode, "TurnRing", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 20, BoardArt::kAvatarSize + 20});
    Image* fill = AddImage(*ring, art.turnRing);
    // The filled type lets the ring be drawn as a part of a circle, measured from the top. It
    // starts at zero, so no ring shows before the timer gives it an amount.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Origin::Top;
    fill->SetFillAmount(0);
    seat->turnTimer = ring->AddComponent<TurnTimer>();
    seat->turnTimer->imageToFill = fill;

    // the name centred over (or under) the panel; a long one is cut, never shrunk
    Node* name = Placed(*seatNode, "Name", {cardX, g.labelY}, {kSeatCardWidth - 20, 34});
    seat->txtPlayerName = AddText(*name, "", theme::kCaption + 2, theme::kTextOnDark, true);
    seat->txtPlayerName->bestFit = false;
    seat->txtPlayerName->ellipsis = true;

    Node* dieNode = Placed(*seatNode, "Die", {g.dieX, g.rowY}, {BoardArt::kDieSize, BoardArt::kDieSize});
    AddImage(*dieNode, art.diceNeutral, Color::White(), true)->preserveAspect = true;
    auto* dieButton = dieNode->AddComponent<Button>();
    dieButton->pressFeedback = true;
    // The die starts locked and must be unlocked from outside for a turn. RollDice locks it again
    // once a roll is accepted, so one unlocking gives one roll.
    dieButton->interactable = false;
    auto* die = dieNode->AddComponent<DiceController>();
    die->button = dieButton;
    die->animationSprites = art.diceRolling;
    die->DefaultSprite = art.diceNeutral;
    // The listener holds a plain pointer to the die, which sits on the same node as the button
    // that calls it.
    dieButton->AddListener([die] { die->RollDice(); });
    seat->die = die;
    BuildDebugPanel(*seatNode, die, g);

    Node* arrow = Placed(*seatNode, "Arrow", {g.dieX, g.arrowY}, {36, 40});
    AddImage(*arrow, art.arrow);
    // Seats at the top turn the arrow half round and bob it the opposite way, so its motion
    // mirrors that of the bottom seats. The clip is made per seat because it depends on arrowY,
    // unlike the shared glow and burst clips.
    if (g.top) arrow->localRotation.z = 180;
    auto* bob = arrow->AddComponent<eng::Animation>();
    bob->AddClip(BobClip(g.arrowY, g.top ? -1.0f : 1.0f));
    bob->playAutomatically = true;
    arrow->SetActive(false);
    seat->arrow = arrow;

    Node* burst = Placed(*seatNode, "StarBurst", {g.avatarX, g.rowY}, {150, 150});
    AddImage(*burst, art.starBurst);
    seat->starAnimation = burst->AddComponent<eng::Animation>();
    seat->starAnimation->AddClip(BurstClip());
    burst->SetActive(false);

    // Needs gamePathType, set at the top, to place the slots in the right corner. The slots go
    // under the board's node rather than the seat's, so hiding the seat does not touch them.
    seat->pawnsInitPos = BuildYardSlots(slots, k, seat->gamePathType);
    seatNode->SetActive(false);
    return seat;
}

// ---- result screen ----

GameResultScreen* BuildResultScreen(Node& screen) {
    // Builds three alternatives under one root: the offline ranking and the online message share a
    // rectangle on the main card, and the losing message has a card of its own. Only the offline
    // part starts active inside the hidden root.
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screen, "ResultScreen");
    auto* result = root->AddComponent<GameResultScreen>();
    Node* scrim = FullScreen(*root, "Scrim");
    // It has no sprite, just a colour, and takes hits so that presses beside the card do not reach
    // the match below.
    AddImage(*scrim, nullptr, theme::kScrim, true);

    Node* card = widgets::MakeCard(*root, {600, 860}, true);
    card->SetName("Container");
    card->AddComponent<widgets::PopIn>();
    result->container = card;
    Node* trophy = Centred(*card, "Trophy", {0, 330}, {150, 150});
    AddImage(*trophy, art.trophy);
    Node* title = Centred(*card, "Title", {0, 220}, {520, 60});
    AddText(*title, "Match Over", theme::kTitle, theme::kTextOnLight, true);

    Node* offline = Centred(*card, "Offline", {0, -20}, {520, 420});
    for (int k = 0; k < 4; ++k) {
        // Row centres lie at 150, 50, -50 and -150. With a height of 88 that leaves 12 units
        // between rows, and all four fit in the 420 of their parent.
        Node* row = Centred(*offline, "Row" + std::to_string(k), {0, 150 - 100.0f * k}, {520, 88});
        Node* badge = Centred(*row, "Badge", {-200, 0}, {80, 80});
        AddImage(*badge, art.rankBadge[k])->preserveAspect = true;
        Node* label = Centred(*row, "Name", {80, 0}, {320, 60});
        Text* name = AddText(*label, "", theme::kSection, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
        name->bestFit = false;
        name->ellipsis = true;
        // the player's pawn: the colour and its shape mark
        Node* chip = Centred(*row, "Colour", {-122, 0}, {64, 64});
        Image* token = AddImage(*chip, art.pawn[k]);
        token->preserveAspect = true;
        // Both lists grow once per row, so the same index gives a row and its chip. That index is
        // also the rank, since the row carries rankBadge[k].
        result->players.push_back(row);
        result->colourChips.push_back(token);
    }
    result->offlineGameResult = offline;
    // The chips above were given pawns by row number only as a start. This list is indexed by
    // colour, so a row can be given the pawn of whichever player took that rank.
    for (int c = 0; c < 4; ++c) result->colourTokens.push_back(art.pawn[c]);

    Node* online = Centred(*card, "Online", {0, -20}, {520, 420});
    AddText(*Centred(*online, "Text", {0, 0}, {520, 80}), "Well played!", theme::kSection,
            theme::kTextOnLight, true);
    online->SetActive(false);
    result->onlineGameResult = online;

    widgets::ButtonParts home = widgets::MakePrimaryButton(*card, "Back to Menu", 420);
    home.node->SetName("BackToMenu");
    home.node->SetPosition({0, -340});
    home.button->AddListener([result] { result->BackToMenuScreen(); });

    // This card hangs from the root and not from the container, so either can be hidden without
    // the other. It needs its own menu button for the same reason.
    Node* lose = widgets::MakeCard(*root, {600, 480}, true);
    lose->SetName("LoseScreen");
    AddText(*Centred(*lose, "Text", {0, 90}, {520, 80}), "Better luck next time", theme::kSection,
            theme::kTextOnLight, true);
    widgets::ButtonParts back = widgets::MakePrimaryButton(*lose, "Back to Menu", 420);
    back.node->SetPosition({0, -120});
    back.button->AddListener([result] { result->BackToMenuScreen(); });
    lose->SetActive(false);
    result->loseScreen = lose;

    root->SetActive(false);
    return result;
}

}  // namespace

// Wires the whole match for its controller. The root is switched off before the first component is
// added, so the tree is put together while hidden.
GameController* BuildLocalGameScreen(Node& screenRoot) {
    const BoardArt& art = BoardArt::Get();
    Node* screen = FullScreen(screenRoot, "LocalGameScreen");
    screen->SetActive(false);
    auto* controller = screen->AddComponent<GameController>();
    widgets::MakeBackground(*screen);

    widgets::TitleBar bar = widgets::MakeTitleBar(
        *screen, "Pass & Play",
        [] {
            // The menu is looked up at the press and not while building, so it need not exist yet
            // when this screen is made.
            if (MenuScreen* menu = MonoTemplate::GetMenuScreen())
                MyExtension::Open(menu);
            else
                platform::Log::Warning("LocalGameScreen: no menu screen to open");
        },
        false, art::Icon::Menu);
    bar.back.node->SetName("MenuButton");
    // five taps on the title open the dice debug panel on test builds
    Node& titleNode = bar.title->GetNode();
    // A transparent image without a sprite gives the title an area that can be pressed without
    // changing its look.
    AddImage(titleNode, nullptr, Color::Clear(), true);
    titleNode.AddComponent<Button>()->AddListener([controller] { controller->OnTurnOnDebugMode(); });

    // Must come before the seats: it creates the slots node they use and fills boardParts by
    // colour index.
    BoardParts board = BuildBoard(*screen, controller->boardParts);
    controller->pathManager = board.pathManager;
    controller->pawnsNewParent = board.pawns;

    // The index in idealPlayers is the seat position, running bottom-left, top-left, top-right,
    // bottom-right. Keep this order, since each seat's corner was derived from the same k.
    for (int k = 0; k < 4; ++k) controller->idealPlayers.push_back(BuildSeat(*screen, k, *board.slots));

    Node* engineNode = screen->AddChild("TurnEngine");
    // The turn engine gets a node of its own so that it can be switched on and off apart from the
    // screen. It starts off.
    engineNode->SetActive(false);
    controller->gamePlayController = engineNode->AddComponent<GamePlayController>();

    controller->gameStartAnim = BuildStartAnimation(*screen);
    controller->resultScreen = BuildResultScreen(*screen);

    // The faces are stored from index 0, while a die asks for its picture by value, 1 to 6,
    // through GetDiceValue.
    for (int f = 0; f < 6; ++f) controller->diceValueSprite.push_back(art.diceFace[f]);
    controller->defaultDice = art.diceNeutral;
    controller->diceDefaultImage = art.diceNeutral;
    for (int r = 0; r < 4; ++r) controller->winnerPosition.push_back(art.rankBadge[r]);
    for (int c = 0; c < 4; ++c) controller->colourAvatars.push_back(art.avatar[c]);
    return controller;
}

// Builds the form that collects the number of players, their names and their colours. The controls
// only report to the panel component, which holds the choices until Start calls OpenGameScene.
LocalGamePlayPanel* BuildLocalGamePlayPanel(Node& screenRoot) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screenRoot, "LocalGamePlayPanel");
    root->SetActive(false);
    auto* panel = root->AddComponent<LocalGamePlayPanel>();
    widgets::MakeBackground(*root);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *root, "Pass & Play", [panel] { panel->CloseButtonTap(); }, false, art::Icon::Close);
    bar.back.node->SetName("CloseButton");

    Node* card = widgets::MakeCard(*root, {640, 900}, true);
    card->SetPosition({0, -40});

    Node* countTitle = Centred(*card, "PlayersTitle", {0, 380}, {560, 44});
    AddText(*countTitle, "Number of players", theme::kSection, theme::kTextOnLight, true);
    // Both pill sprites must be set before the loop, because each button is drawn with
    // normalButtonSprite.
    panel->activeButtonSprite = art::GoldPill();
    panel->normalButtonSprite = art.countPill;
    for (int k = 0; k < 3; ++k) {
        // k runs 0 to 2 for 2, 3 and 4 players, at x -180, 0 and 180. The image of a count is
        // therefore at index count - 2 in imgPlayerCountButton.
        int count = k + 2;
        Node* b = Centred(*card, "Count" + std::to_string(count), {-180.0f + 180.0f * k, 300}, {150, 80});
        Image* img = AddImage(*b, panel->normalButtonSprite, Color::White(), true);
        img->type = Image::Type::Sliced;
        auto* button = b->AddComponent<widgets::ThemedButton>();
        button->AddListener([panel, count] { panel->SetPlayerCount(count); });
        AddText(*Centred(*b, "Label", {0, 2}, {120, 60}), std::to_string(count), theme::kSection,
                theme::kTextOnLight, true);
        panel->imgPlayerCountButton.push_back(img);
    }

    Node* namesTitle = Centred(*card, "NamesTitle", {0, 210}, {560, 44});
    AddText(*namesTitle, "Players", theme::kSection, theme::kTextOnLight, true);
    for (int c = 0; c < 4; ++c) panel->playerColors.push_back(art.pawn[c]);
    panel->colorForError = {Color::Hex(0xD99A00), Color::Hex(0x1E88E5), Color::Hex(0xE53935),
                            Color::Hex(0x2E9E44)};

    // the colour picker: four swatches in a small popup
    widgets::PopupParts picker = widgets::MakePopupCard(*root, {560, 300}, "ColorPicker");
    panel->selector = picker.root;
    AddText(*Centred(*picker.card, "Title", {0, 90}, {480, 50}), "Choose a colour", theme::kSection,
            theme::kTextOnLight, true);
    // The listeners outlive this function, so they copy the node pointer instead of referring to
    // the local picker struct.
    Node* pickerRoot = picker.root;
    // A press outside the popup's card closes it and leaves the player's colour as it was.
    picker.scrim->GetNode().AddComponent<Button>()->AddListener(
        [pickerRoot] { pickerRoot->SetActive(false); });
    for (int c = 0; c < 4; ++c) {
        // Swatches stand at -180, -60, 60 and 180; at 96 wide they are 24 apart.
        Node* sw = Centred(*picker.card, "Swatch" + std::to_string(c), {-180.0f + 120.0f * c, -30}, {96, 96});
        AddImage(*sw, art.pawn[c], Color::White(), true);
        auto* button = sw->AddComponent<widgets::ThemedButton>();
        // A swatch passes on only its colour. The row it is meant for was given earlier by
        // SelectColor, called by the button that opened the popup.
        button->AddListener([panel, pickerRoot, c] {
            panel->SetPlayerColors(c);
            pickerRoot->SetActive(false);
        });
    }

    for (int k = 0; k < 4; ++k) {
        PlayerDetail row;
        // Row centres are 120, 16, -88 and -192, which leaves 16 units between rows and keeps the
        // last one clear of the Start button.
        row.mainObj = Centred(*card, "Player" + std::to_string(k), {0, 120.0f - 104.0f * k}, {560, 88});
        Node* colour = Centred(*row.mainObj, "ColorButton", {-236, 0}, {80, 80});
        AddImage(*colour, art.pawn[k], Color::White(), true)->preserveAspect = true;
        row.colorButton = colour->AddComponent<widgets::ThemedButton>();
        row.colorButton->AddListener([panel, pickerRoot, k] {
            // The row has to be reported before the popup offers its swatches. Moving the popup to
            // the end of its siblings keeps it after anything added to the root later.
            panel->SelectColor(k);
            pickerRoot->SetActive(true);
            pickerRoot->SetAsLastSibling();
        });
        widgets::InputParts input =
            widgets::MakeInputField(*row.mainObj, "Player " + std::to_string(k + 1) + " name",
                                    eng::InputField::ContentType::Standard, 440);
        input.node->SetName("NameInput");
        // Shifted right to make room for the colour button: the field spans -176 to 264 and the
        // button ends at -196, a gap of 20.
        input.node->SetPosition({44, 0});
        input.field->characterLimit = 16;
        row.playerNameInput = input.field;
        // The list stores a copy, so every pointer in the row must be filled in before this line.
        panel->goPlayerDetails.push_back(row);
    }

    widgets::ButtonParts start = widgets::MakePrimaryButton(*card, "Start", 420);
    start.node->SetName("StartButton");
    start.node->SetPosition({0, -360});
    start.button->AddListener([panel] { panel->OpenGameScene(); });
    return panel;
}

}  // namespace qirova
