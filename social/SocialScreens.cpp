/*
 * Builds the node trees of the social panels and ties them to the registry. Each builder lays out
 * fixed nodes, stores the labels and images that change later in the panel's public fields, and
 * gives the panel a template function, so that rows and emoji cells are made when there is data
 * for them. Taps run from a button's listener into a method of the panel. BuildSocialScreens fills
 * the emoji catalogue, builds both panels, stores them in the registry's slots and last sets the
 * calls, which hold references to the finished panels.
 */
#include "social/SocialScreens.h"

#include <string>

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RecordReader.h"
#include "shell/Art.h"
#include "shell/MyExtension.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"
#include "social/EmojiAnimation.h"
#include "social/EmojiData.h"
#include "social/MessageScreen.h"
#include "social/SocialArt.h"
#include "social/SocialRecords.h"
#include "social/defaultMessageData.h"
#include "social/playerDetailsScreen.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtTop;
using build::Centred;
using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

// Height of a message row. Half of it, 44, is the corner radius of the fill and of the outline,
// which gives the row fully round ends.
constexpr float kMessageRow = 88;
constexpr float kEmojiCell = 120;
constexpr float kFlyingEmoji = 96;
const Color kLightFill = Color::Hex(0xF3F4F6);
const Color kLightEdge = Color(31, 41, 55, 28);

// The close button of a light card, at its top right.
void CardCloseButton(Node& card, std::function<void()> action) {
    widgets::ButtonParts close = widgets::MakeIconButton(card, art::Icon::Close);
    close.node->SetName("Close");
    // Both anchors sit on the card's corner, so the same offset of 56 inward from each edge works
    // for cards of different sizes.
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-56, -56});
    close.image->color = Color(31, 41, 55, 24);
    // The icon is found by its node name; if there is no such child the button simply keeps the
    // icon colour it was built with.
    if (Node* icon = close.node->Find("Icon"))
        if (auto* img = icon->GetComponent<eng::Image>()) img->color = theme::kTextOnLight;
    close.button->AddListener(std::move(action));
}

// Returns the spinner switched off; whoever keeps the node turns it on while something loads.
Node* Spinner(Node& parent, const std::string& name) {
    Node* spinner = Centred(parent, name, {0, 0}, {88, 88});
    AddImage(*spinner, art::SpinnerDots(), theme::kGoldDark);
    spinner->AddComponent<widgets::Spin>();
    spinner->SetActive(false);
    return spinner;
}

// ---- the quick-message panel ----

defaultMessageData* BuildMessageRow(Node& content, MessageScreen& panel) {
    Node* row = content.AddChild("Message");
    row->SetSize({0, kMessageRow});
    // The height is given twice: as the node's own size and as the preferred height that a layout
    // group reads.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kMessageRow;
    AddImage(*row, art::RoundedRect(kMessageRow / 2), kLightFill, true, true);
    Node* edge = row->AddChild("Edge");
    edge->Stretch(0);
    // The same radius as the fill, so that the outline follows its edge.
    AddImage(*edge, art::RoundedOutline(kMessageRow / 2, 2), kLightEdge, true);
    Node* dot = build::AtLeft(*row, "Bubble", 28, 0, {36, 36});
    AddImage(*dot, art::Circle(), theme::kGoldLight);
    AddLabel(*Centred(*dot, "Glyph", {0, 1}, {28, 28}), "\xE2\x80\xA6", theme::kCaption, theme::kTextOnLight,
             true);
    Node* text = build::AtLeft(*row, "Text", 84, 0, {440, kMessageRow - 16});
    auto* data = row->AddComponent<defaultMessageData>();
    data->txtMessage = AddLabel(*text, "", theme::kBody, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    // A tap goes from the button through data to the panel, so the row needs this pointer before
    // it can send anything.
    data->panel = &panel;
    auto* button = row->AddComponent<widgets::ThemedButton>();
    button->AddListener([data] { data->sendMessageButtonTap(); });
    return data;
}

MessageScreen* BuildMessageScreen(Node& screenRoot) {
    const Vec2 size{640, 840};
    widgets::PopupParts popup = widgets::MakePopupCard(screenRoot, size, "MessageScreen");
    auto* panel = popup.root->AddComponent<MessageScreen>();
    Node* card = popup.card;

    AddLabel(*AtTop(*card, "Title", 0, 40, {440, 48}), "Quick messages", 36, theme::kTextOnLight, true);
    AddLabel(*AtTop(*card, "Hint", 0, 94, {480, 32}), "Tap a message to send it to the table",
             theme::kCaption, theme::kTextOnLightSecondary, false);
    CardCloseButton(*card, [panel] { panel->CloseButtonTap(); });

    Node* area = card->AddChild("Messages");
    area->SetAnchors({0, 0}, {1, 1});
    // With the anchors stretched over the card, the size is a difference from the card's: 80 less
    // in width and 190 less in height, so 560 by 650 on this 640 by 840 card. Moving the centre by
    // (40 - 150) / 2 = -55 splits the 190 into 150 above, for the title and hint, and 40 below.
    area->SetSize({-2 * 40.0f, -(150 + 40.0f)});
    area->SetPosition({0, (40.0f - 150) / 2});
    widgets::ScrollParts list = widgets::MakeScrollList(*area, "No quick messages yet");
    if (auto* column = list.content->GetComponent<eng::VerticalLayoutGroup>()) column->spacing = 14;
    list.emptyText->color = theme::kTextOnLightSecondary;
    panel->Parent = list.content;
    panel->emptyText = list.emptyText;
    // The template captures the panel it is stored in, so each row made through it reports its
    // taps to this panel.
    panel->rowTemplate = [panel](Node& parent) { return BuildMessageRow(parent, *panel); };
    // A child of the area rather than of the list content, so it is not laid out as one of the
    // rows.
    panel->loader = Spinner(*area, "Loader");
    return panel;
}

// ---- the player details popup ----

// A statistic: its value large over its caption, on a light tile.
Text* StatTile(Node& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& caption,
               Color valueColour) {
    Node* tile = Centred(parent, name, at, size);
    AddImage(*tile, art::RoundedRect(20), kLightFill, true);
    Text* value = AddLabel(*Centred(*tile, "Value", {0, 12}, {size.x - 20, 40}), "", 32, valueColour, true);
    AddLabel(*Centred(*tile, "Caption", {0, -24}, {size.x - 16, 28}), caption, theme::kCaption - 2,
             theme::kTextOnLightSecondary, false);
    // Only the value label is handed back: the caption stays fixed, while the popup writes the
    // value on opening and clears it on closing.
    return value;
}

// Makes a cell without a picture or an emoji id; SetEmoticans of the popup supplies both through
// setDatAndOpen.
EmojiAnimation* BuildEmojiCell(Node& grid, playerDetailsScreen& popup) {
    Node* cell = grid.AddChild("Emoji");
    cell->SetSize({kEmojiCell, kEmojiCell});
    AddImage(*cell, art::RoundedRect(28), kLightFill, true, true);
    Node* mark = cell->AddChild("Selected");
    mark->Stretch(0);
    AddImage(*mark, art::RoundedOutline(28, 5), theme::kGoldDark, true);
    Node* picture = Centred(*cell, "Picture", {0, 0}, {92, 92});
    eng::Image* image = AddImage(*picture, nullptr);
    image->preserveAspect = true;
    auto* button = cell->AddComponent<widgets::ThemedButton>();
    auto* anim = cell->AddComponent<EmojiAnimation>();
    anim->imgEmoji = image;
    anim->selectimg = mark;
    anim->popup = &popup;
    button->AddListener([anim] { anim->OnSendEmojiButtonTap(); });
    return anim;
}

// Stacks the blocks at fixed distances from the card's top: picture ring 36 to 184, name 196 to
// 244, statistics 264 to 496, emoji title 516 to 552, grid 560 to 952, buttons from 960. Nothing
// flows, so a block that grows means moving those below it by hand.
playerDetailsScreen* BuildPlayerDetails(Node& screenRoot) {
    const Vec2 size{656, 1080};
    widgets::PopupParts popup = widgets::MakePopupCard(screenRoot, size, "playerDetailsScreen");
    auto* details = popup.root->AddComponent<playerDetailsScreen>();
    Node* card = popup.card;
    CardCloseButton(*card, [details] { details->CloseButtonTap(); });

    // the picture in a gold ring, the name below
    Node* ring = AtTop(*card, "PictureRing", 0, 36, {148, 148});
    // The ring is 16 wider than the picture on it, which leaves a gold edge of 8 all round.
    AddImage(*ring, art::Circle(), theme::kGoldLight);
    Node* picture = Centred(*ring, "Picture", {0, 0}, {132, 132});
    details->playerProfilePicture = AddImage(*picture, art::DefaultProfilePicture());
    details->username = AddLabel(*AtTop(*card, "Name", 0, 196, {480, 48}), "", 36, theme::kTextOnLight, true);

    // earnings and win rate, then wins by kind of match
    const float inner = size.x - 2 * 40;
    Node* stats = AtTop(*card, "Stats", 0, 264, {inner, 232});
    // With inner = 576, half is 280 and the centres lie at -148 and 148, so the two tiles span
    // -288 to -8 and 8 to 288 with a gap of 16 between them.
    const float half = (inner - 16) / 2;
    details->txtEarning =
        StatTile(*stats, "Earnings", {-(half + 16) / 2, 60}, {half, 104}, "Total earnings", theme::kGoldEdge);
    details->txtwinRate =
        StatTile(*stats, "WinRate", {(half + 16) / 2, 60}, {half, 104}, "Win rate", theme::kTextOnLight);
    // Four tiles with three gaps of 16: (576 - 48) / 4 = 132 each, with centres at -222, -74, 74
    // and 222.
    const float quarter = (inner - 3 * 16) / 4;
    const char* captions[4] = {"2 players", "3 players", "4 players", "Private"};
    // Runs in step with captions: entry i of both arrays describes the same tile, so they must be
    // reordered together.
    eng::Text** fields[4] = {&details->txtwoPlayers, &details->txthreePlayers, &details->txtFourPlayers,
                             &details->txtprivate};
    // The node names count from Wins2, which matches the number of players for the first three;
    // the private tile is therefore named Wins5.
    for (int i = 0; i < 4; ++i) {
        const float x = -inner / 2 + quarter / 2 + float(i) * (quarter + 16);
        *fields[i] = StatTile(*stats, std::string("Wins") + std::to_string(i + 2), {x, -60}, {quarter, 104},
                              captions[i], theme::kTextOnLight);
    }

    AddLabel(*AtTop(*card, "EmojiTitle", 0, 516, {inner, 36}), "Send an emoji", theme::kBody,
             theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    // Room for exactly three rows of four cells, enough for the 12 emoji of the catalogue; more of
    // them need a taller grid and lower buttons.
    Node* grid = AtTop(*card, "Emojis", 0, 560, {inner, 3 * kEmojiCell + 2 * 16});
    auto* layout = grid->AddComponent<eng::GridLayoutGroup>();
    layout->cellSize = {kEmojiCell, kEmojiCell};
    // What four cells leave of the width is shared by the three gaps: (576 - 480) / 3 = 32.
    layout->cellSpacing = {(inner - 4 * kEmojiCell) / 3, 16};
    layout->columns = 4;
    layout->childAlignment = TextAnchor::UpperCenter;
    details->emoParent = grid;
    details->emojisDisplayObj = [details](Node& parent) { return BuildEmojiCell(parent, *details); };

    Node* buttons = AtTop(*card, "Buttons", 0, 960, {inner, theme::kButtonHeight});
    widgets::ButtonParts close = widgets::MakeSecondaryButton(*buttons, "Close", 260);
    // Named apart from the corner button, which is called Close; both end in the same
    // CloseButtonTap.
    close.node->SetName("CloseButton");
    // Two buttons of 260 with a gap of 16: the centres at -138 and 138 put their inner edges at -8
    // and 8.
    close.node->SetPosition({-(260 + 16) / 2.0f, 0});
    close.image->color = theme::kTextOnLightSecondary;
    close.label->color = theme::kTextOnLight;
    close.button->AddListener([details] { details->CloseButtonTap(); });
    widgets::ButtonParts send = widgets::MakePrimaryButton(*buttons, "Send", 260);
    send.node->SetName("Send");
    send.node->SetPosition({(260 + 16) / 2.0f, 0});
    send.button->AddListener([details] { details->SendButtonTap(); });
    return details;
}

// ---- the flying emoji ----

Node* BuildFlyingEmoji(Node& parent) {
    // The node is handed over switched off and without a sprite; whoever asked for it supplies the
    // picture and shows it.
    Node* node = parent.AddChild("FlyingEmoji");
    node->SetActive(false);
    node->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node->SetSize({kFlyingEmoji, kFlyingEmoji});
    eng::Image* image = AddImage(*node, nullptr);
    image->preserveAspect = true;
    auto* data = node->AddComponent<EmojiData>();
    data->selectimg = image;
    return node;
}

void FillCatalogue(LudoEmoticansManager& catalogue) {
    // Emptied first, so that filling the catalogue again does not double the entries.
    catalogue.emoticans.clear();
    for (int k = 0; k < social_art::kEmojiCount; ++k) {
        const auto& frames = social_art::EmojiFrames(k);
        LudoEmoticans entry;
        // The id equals the position in the list. The popup relies on this when it marks the first
        // cell and sets EmojiId to 0.
        entry.emoticanId = k;
        // Frame 0 is the still picture; emoSprites below gets the full list, still picture
        // included.
        entry.emodefault = frames.empty() ? nullptr : frames.front();
        entry.emoSprites = frames;
        catalogue.emoticans.push_back(std::move(entry));
    }
}

void WireCalls(UIManager& registry, MessageScreen& messages, playerDetailsScreen& details) {
    // These calls hold plain references to the panels, so they may be used only as long as both
    // panels exist.
    registry.calls.openQuickMessages = [&messages] { messages.SetAndOpen(); };
    registry.calls.openPlayerDetails = [&details](const std::string& playerId, const std::string& profileJson,
                                                  eng::SpriteRef picture) {
        auto parsed = ExtantionMethods::ParseJson(profileJson);
        // Text that does not parse and JSON of another kind, such as a list, are refused before
        // OpenPanel runs, so a popup that is already open keeps its content.
        if (!parsed || !parsed->is_object()) {
            platform::Log::Warning("openPlayerDetails: the profile is not a JSON object; nothing opened");
            return;
        }
        details.OpenPanel(playerId, record::FromJson<PlayerProfileInfo>(*parsed, "PlayerProfileInfo"),
                          std::move(picture));
    };
    registry.calls.closeSocialPanels = [&messages, &details] {
        MyExtension::Close(&messages);
        MyExtension::Close(&details);
    };
    registry.calls.makeFlyingEmoji = [](Node& parent) { return BuildFlyingEmoji(parent); };
}

}  // namespace

void BuildSocialScreens(UIManager& registry, Node& screenRoot) {
    // The popup reads the catalogue each time it opens, not while it is built, so the catalogue
    // must be ready before the first opening.
    FillCatalogue(registry.ludoEmoticansManager);
    MessageScreen* messages = BuildMessageScreen(screenRoot);
    playerDetailsScreen* details = BuildPlayerDetails(screenRoot);
    registry.messageScreen = messages;
    registry.playerDetailspanel = details;
    WireCalls(registry, *messages, *details);
}

}  // namespace qirova
