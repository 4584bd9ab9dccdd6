/*
 * Builds the listing's node tree once and wires it: every widget the listing, selector and popup
 * need later is stored in their public fields, and button taps are bound to their methods. The
 * listing node is hidden before its component is added, then filled from the background up, with
 * the two popups last. Rows are not built here; the listing gets a function that makes one on
 * demand. Finally the registry receives the listing and a call that turns a game kind into a table
 * size and opens it.
 */
#include "lobby/PlayOnlineScreens.h"

#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/ColorSelector.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyBuilders.h"
#include "lobby/PlayOnline.h"
#include "lobby/PlayOnlineArt.h"
#include "lobby/PlayOnlineInsufficientBalancePopup.h"
#include "lobby/TableData.h"
#include "platform/log/DebugLog.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/ShellTypes.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AtLeft;
using build::AtTop;

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

// Labels of this listing default to the left edge.
Text* AddLabel(Node& n, const std::string& text, float size, Color color, bool bold,
               TextAnchor alignment = TextAnchor::MiddleLeft) {
    return build::AddLabel(n, text, size, color, bold, alignment);
}

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kFilterTop = 168, kFilterHeight = 144;
// The list starts 24 units below the filter card: 168 + 144 + 24 = 336.
constexpr float kListTop = kFilterTop + kFilterHeight + 24;
constexpr float kSegmentHeight = 72;
constexpr float kRowSpacing = 12;
constexpr float kColorButton = 128;

// A secondary button that reads on a light card: dark outline and dark label.
widgets::ButtonParts DarkSecondary(Node& parent, const std::string& label, float width) {
    widgets::ButtonParts b = widgets::MakeSecondaryButton(parent, label, width);
    // Only the colours change after the shared builder has run, so size, shape and tap behaviour
    // stay those of other secondary buttons.
    b.image->color = theme::kTextOnLightSecondary;
    b.label->color = theme::kTextOnLight;
    return b;
}

// ---- a row ----

TableData* BuildTableRow(Node& content) {
    // The fields of the row's TableData are filled as the widgets are made, and the caller gets
    // that component back with empty texts. Details, prize and button are placed side by side from
    // fixed offsets, so widening one means moving its neighbours: details are 220 wide from the
    // margin, and the prize starts at 262.
    Node* row = content.AddChild("Table");
    row->SetSize({0, theme::kListRow});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = theme::kListRow;
    AddImage(*row, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    Node* edge = row->AddChild("Edge");
    edge->Stretch(0);
    AddImage(*edge, art::RoundedOutline(theme::kPanelRadius, 2), Color(255, 255, 255, 36), true);
    auto* table = row->AddComponent<TableData>();

    // entry fee over the players on the table; alone, the fee sits in the middle
    Node* details = AtLeft(*row, "Details", theme::kMargin, 0, {220, 88});
    auto* column = details->AddComponent<eng::VerticalLayoutGroup>();
    column->childAlignment = TextAnchor::MiddleLeft;
    column->spacing = 4;
    Node* entry = details->AddChild("EntryFee");
    entry->SetSize({220, 40});
    table->entryFees = AddLabel(*entry, "", 30, theme::kTextOnDark, true);
    Node* online = details->AddChild("OnlinePlayers");
    online->SetSize({220, 30});
    Node* dot = AtLeft(*online, "Live", 0, 0, {12, 12});
    AddImage(*dot, art::Circle(), theme::kSuccess);
    Node* count = AtLeft(*online, "Count", 20, 0, {200, 30});
    table->onlinePlayers = AddLabel(*count, "", theme::kCaption, theme::kTextOnDarkSecondary, false);
    // The pill is the whole line, dot and count together. Switching it off takes both away, and
    // the column then centres the fee by itself.
    table->onlinePlayersPill = online;

    // the prize in gold
    Node* prize = AtLeft(*row, "Prize", 262, 0, {210, 88});
    Node* caption = AtLeft(*prize, "Caption", 0, 24, {210, 28});
    AddLabel(*caption, "Prize", theme::kCaption, theme::kTextOnDarkSecondary, false);
    Image* coin = widgets::MakeIcon(*prize, art::Icon::Rupee, 34);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    // The coin is placed by its centre: 17 is half of its 34 units, so it spans 0 to 34 and leaves
    // 8 units before the amount at 42. The -14 matches the amount's offset and keeps both on one
    // line below the caption.
    coin->GetNode().SetPosition({17, -14});
    Node* amount = AtLeft(*prize, "Amount", 42, -14, {168, 46});
    table->winAmount = AddLabel(*amount, "0", 38, theme::kGoldLight, true);

    widgets::ButtonParts play = widgets::MakePrimaryButton(*row, "Play", 148);
    play.node->SetName("Play");
    play.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    // Anchored to the right edge and placed by its centre, so 74, half of the 148 width, is added
    // to the margin. A change of width needs the same change here.
    play.node->SetPosition({-theme::kMargin - 74, 0});
    // The raw pointer is enough, because the button and the TableData belong to the same row node
    // and go away together.
    play.button->AddListener([table] { table->OnOpenGame(); });
    table->JoinButton = play.button;
    return table;
}

// ---- the pawn-count control ----

void BuildPawnFilter(Node& screen, PlayOnline& listing) {
    Node* card = widgets::MakeCard(screen, {kContentWidth, kFilterHeight});
    card->SetName("PawnFilter");
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    card->SetPivot({0.5f, 1});
    // Anchor and pivot are both at the top centre, so the offset is the distance from the top of
    // the screen to the top of the card, negative because y grows upwards.
    card->SetPosition({0, -kFilterTop});
    Node* caption = AtTop(*card, "Caption", 0, 14, {kContentWidth - 2 * theme::kMargin, 32});
    AddLabel(*caption, "Pawns per player", theme::kCaption, theme::kTextOnDarkSecondary, false);

    constexpr float kTrackWidth = kContentWidth - 2 * theme::kMargin;
    Node* track = AtTop(*card, "Segments", 0, 54, {kTrackWidth, kSegmentHeight});
    AddImage(*track, art::RoundedRect(kSegmentHeight / 2), Color(0, 0, 0, 70), true);
    // The four toggles share this group, which makes them one choice instead of four switches.
    auto* group = track->AddComponent<eng::ToggleGroup>();

    // Addresses of the listing's own fields, so that the loop can fill them by index: i = 0 writes
    // goti1 and i = 3 writes goti4.
    eng::Toggle** toggles[] = {&listing.goti1, &listing.goti2, &listing.goti3, &listing.goti4};
    const float segment = kTrackWidth / 4;
    for (int i = 0; i < 4; ++i) {
        const int count = i + 1;
        const std::string text = std::to_string(count) + (count == 1 ? " Pawn" : " Pawns");
        Node* cell = track->AddChild("Goti" + std::to_string(count));
        cell->SetAnchors({0, 0.5f}, {0, 0.5f});
        cell->SetPivot({0.5f, 0.5f});
        // Places the cell by its centre: the first sits half a segment from the left edge and the
        // last three and a half, so four cells fill the track exactly.
        cell->SetPosition({segment * (float(i) + 0.5f), 0});
        cell->SetSize({segment, kSegmentHeight});
        AddImage(*cell, nullptr, Color::Clear(), false, true);
        Node* label = cell->AddChild("Label");
        label->Stretch(0);
        // On a stretched node the size is a difference from the parent, so -16 keeps the label 8
        // units clear of each side.
        label->SetSize({-16, 0});
        AddLabel(*label, text, theme::kBody, theme::kTextOnDark, true, TextAnchor::MiddleCenter);

        // the chosen segment: a gold pill with dark text over the plain one
        Node* on = cell->AddChild("On");
        on->Stretch(6);
        // The inset of 6 leaves a pill 60 high in a 72 high segment. The radius of 36 - 6 = 30 is
        // half of that, which keeps the ends fully round; inset and radius must change together.
        AddImage(*on, art::RoundedRect(kSegmentHeight / 2 - 6), theme::kGoldLight, true);
        Node* onLabel = on->AddChild("Label");
        onLabel->Stretch(0);
        onLabel->SetSize({-12, 0});
        AddLabel(*onLabel, text, theme::kBody, theme::kTextOnLight, true, TextAnchor::MiddleCenter);

        auto* toggle = cell->AddComponent<eng::Toggle>();
        toggle->graphic = on;
        toggle->SetGroup(group);
        // One pawn is the starting choice. It is set before the handler below is attached, so
        // building the screen cannot ask the listing for tables.
        toggle->SetIsOn(count == 1, false);
        // The lambda needs a pointer: capturing the reference by value would copy the component.
        // The name hides the screen node inside this loop.
        PlayOnline* screen = &listing;
        // Both directions are passed on, so the listing also hears of a segment going off and has
        // to look at the flag.
        toggle->onValueChanged = [screen, count](bool isOn) { screen->OnGotiToggle(count, isOn); };
        *toggles[i] = toggle;
    }
}

// ---- the list with its own loader ----

void BuildTableList(Node& screen, PlayOnline& listing) {
    lobby_build::RowListParts rows = lobby_build::BuildRowList(
        screen, "Tables", kListTop, kRowSpacing, "No tables for this choice yet", "Finding tables...");
    // New rows go under this content node, so it must be the one the row list lays out and not the
    // outer frame.
    listing.Parent = rows.content;
    listing.emptyText = rows.emptyText;
    // Captures nothing, so it can be called as often as the list is rebuilt, each call giving a
    // fresh row under the given parent.
    listing.rowTemplate = [](Node& parent) { return BuildTableRow(parent); };
    listing.loader = rows.loader;
}

// ---- the insufficient-balance popup ----

PlayOnlineInsufficientBalancePopup* BuildInsufficientBalancePopup(Node& screen) {
    widgets::PopupParts popup = widgets::MakePopupCard(screen, {600, 452}, "InsufficientBalancePopup");
    // The component sits on the popup's root and not on its card, so closing it takes the whole
    // popup away and not just the card.
    auto* panel = popup.root->AddComponent<PlayOnlineInsufficientBalancePopup>();
    Node* card = popup.card;

    Node* badge = AtTop(*card, "Badge", 0, 36, {96, 96});
    AddImage(*badge, lobby_art::TileGradient(), theme::kGoldDark, true);
    Node* glyph = badge->AddChild("Glyph");
    glyph->SetSize({56, 56});
    AddImage(*glyph, lobby_art::GlyphSprite(lobby_art::Glyph::Wallet), Color::White())->preserveAspect = true;

    Node* title = AtTop(*card, "Title", 0, 152, {520, 48});
    AddLabel(*title, "Insufficient Balance", 36, theme::kTextOnLight, true, TextAnchor::MiddleCenter);
    Node* message = AtTop(*card, "Message", 0, 208, {520, 76});
    Text* text = message->AddComponent<Text>("Add cash to your wallet to join this table.", theme::kBody,
                                             theme::kTextOnLightSecondary);
    text->alignment = TextAnchor::MiddleCenter;

    Node* buttons = AtTop(*card, "Buttons", 0, 320, {520, theme::kButtonHeight});
    widgets::ButtonParts later = DarkSecondary(*buttons, "Not Now", 240);
    later.node->SetName("NotNow");
    // Centres at -130 and 130 with widths of 240 give spans of -250 to -10 and 10 to 250: a gap of
    // 20 between the buttons and 10 units left at each end of the 520 strip.
    later.node->SetPosition({-130, 0});
    later.button->AddListener([panel] { panel->ClosePanel(); });
    widgets::ButtonParts add = widgets::MakePrimaryButton(*buttons, "Add Cash", 240);
    add.node->SetName("AddCash");
    add.node->SetPosition({130, 0});
    add.button->AddListener([panel] { panel->OpenAddCash(); });
    return panel;
}

// ---- the colour selector ----

ColorSelector* BuildColorSelector(Node& screen) {
    widgets::PopupParts popup = widgets::MakePopupCard(screen, {656, 452}, "ColorSelector");
    auto* selector = popup.root->AddComponent<ColorSelector>();
    Node* card = popup.card;

    Node* title = AtTop(*card, "Title", 0, 40, {480, 48});
    AddLabel(*title, "Choose your colour", 36, theme::kTextOnLight, true, TextAnchor::MiddleCenter);
    Node* hint = AtTop(*card, "Hint", 0, 94, {520, 32});
    AddLabel(*hint, "Colours with a check are taken", theme::kCaption, theme::kTextOnLightSecondary, false,
             TextAnchor::MiddleCenter);

    widgets::ButtonParts close = widgets::MakeIconButton(*card, art::Icon::Close);
    close.node->SetName("Close");
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-56, -56});
    close.image->color = Color(31, 41, 55, 24);
    // The shared icon button is made for dark surfaces, so its icon is recoloured for the light
    // card. Both lookups are checked, and without an icon the button still works.
    if (Node* icon = close.node->Find("Icon"))
        if (auto* img = icon->GetComponent<Image>()) img->color = theme::kTextOnLight;
    close.button->AddListener([selector] { selector->CloseWindow(); });

    // The order is the colour index used by the button pictures, the selector's array and
    // SetColor. Swapping two names would put a caption under the wrong colour.
    static const char* const kNames[GotiColor::kCount] = {"Yellow", "Blue", "Red", "Green"};
    constexpr float kStep = 150;
    for (int i = 0; i < GotiColor::kCount; ++i) {
        // Centres the four columns on the card: -225, -75, 75 and 225. With buttons 128 wide that
        // leaves 22 units between neighbours.
        const float x = (float(i) - 1.5f) * kStep;
        Node* button = AtTop(*card, std::string("Color") + kNames[i], x, 160, {kColorButton, kColorButton});
        AddImage(*button, play_online_art::ColorButton(i), Color::White(), false, true);
        // the check mark is the button's first child
        Node* mark = button->AddChild("CheckMark");
        mark->Stretch(0);
        AddImage(*mark, play_online_art::TakenMark(), Color::White());
        // Hidden at first, so a colour looks free until it is marked as taken.
        mark->SetActive(false);
        auto* b = button->AddComponent<widgets::ThemedButton>();
        b->dimWhenDisabled = true;
        // The index is captured by value, so each button keeps its own colour after the loop has
        // moved on.
        b->AddListener([selector, i] { selector->SetColor(i); });
        selector->btnColorSelector[i] = b;

        Node* caption = AtTop(*card, std::string("Caption") + kNames[i], x, 300, {kStep - 8, 36});
        AddLabel(*caption, kNames[i], theme::kBody, theme::kTextOnLight, true, TextAnchor::MiddleCenter);
    }

    Node* note = AtTop(*card, "Note", 0, 364, {560, 32});
    AddLabel(*note, "The search starts as soon as you pick", theme::kCaption, theme::kTextOnLightSecondary,
             false, TextAnchor::MiddleCenter);
    return selector;
}

// ---- the listing ----

PlayOnline* BuildPlayOnline(Node& screenRoot) {
    Node* node = screenRoot.AddChild("PlayOnline");
    node->Stretch(0);
    // built hidden: adding the component to a hidden node sends nothing
    node->SetActive(false);
    auto* listing = node->AddComponent<PlayOnline>();

    widgets::MakeBackground(*node);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *node, "2 Players", [listing] { listing->CloseButtonTap(); }, true);
    listing->title = bar.title;
    listing->balanceText = bar.balanceText;

    BuildPawnFilter(*node, *listing);
    BuildTableList(*node, *listing);

    for (int i = 0; i < GotiColor::kCount; ++i)
        listing->colorsOfPlayers[i] = {play_online_art::ColorButton(i), play_online_art::TakenMark()};
    // the colour chosen last; kept for the flow, not shown
    Node* chosen = node->AddChild("PlayerColor");
    chosen->SetSize({48, 48});
    // Reads the first entry of colorsOfPlayers, so the loop above has to run first.
    listing->playerColor = AddImage(*chosen, listing->colorsOfPlayers[0].colorSprite, Color::White());
    chosen->SetActive(false);

    // The popups are added after the list and filter so that they lie over them.
    listing->selector = BuildColorSelector(*node);
    listing->insufficientBalancePopup = BuildInsufficientBalancePopup(*node);
    return listing;
}

// The table size of a game kind of the home screen's tiles; 0 for any other kind.
int TableSize(int gamesType) {
    // A number outside the three kinds falls to the default, and the caller takes the 0 as nothing
    // to open.
    switch (GamesType(gamesType)) {
        case GamesType::Player2:
            return 2;
        case GamesType::Player3:
            return 3;
        case GamesType::Player4:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void BuildPlayOnlineScreens(UIManager& registry, Node& screenRoot) {
    PlayOnline* listing = BuildPlayOnline(screenRoot);
    registry.playOnline = listing;
    // The registry's call may outlive the listing, so it holds a weak handle instead of the
    // pointer.
    std::weak_ptr<PlayOnline*> handle = listing->Handle();
    registry.calls.openPlayOnline = [handle](int gamesType) {
        auto alive = handle.lock();
        // Two checks: the handle itself may be gone, or still be held while the pointer in it has
        // been cleared. Either way the tap does nothing.
        if (!alive || !*alive) return;
        const int size = TableSize(gamesType);
        if (size == 0) {
            platform::Log::Warning("openPlayOnline: game kind " + std::to_string(gamesType) +
                                   " has no cash tables; nothing opened");
            return;
        }
        (*alive)->OpenWindow(size);
    };
}

}  // namespace qirova
