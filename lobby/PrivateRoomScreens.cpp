/*
 * Builds the node trees of the join-by-code screen and the room screen, and wires them to their
 * JoinRoom and CreateRoom components. Each screen root is hidden before its component is added,
 * then the card builders fill the component's public fields with the labels, buttons and nodes
 * they create. Taps travel the other way, through listeners that call methods on the component.
 * The public builder at the end runs both, stores the components in the registry and connects the
 * session's reconnect call. Card positions are sums of fixed heights, so changing one height means
 * changing the sums below it.
 */
#include "lobby/PrivateRoomScreens.h"

#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/CreateRoom.h"
#include "lobby/JoinRoom.h"
#include "lobby/LobbyArt.h"
#include "lobby/privateJoiners.h"
#include "session/Lobby.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using lobby_art::Glyph;

// The cards of both screens share this width, and inner captions subtract the margin twice more to
// stay inside the card's own padding.
constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kContentTop = 168;

// Hangs a card from the middle of the screen's top edge. Anchor and pivot are both at the top, so
// `top` is the distance down to the card's upper edge whatever its height. It is negated because y
// grows upward here: a top of 168 becomes y -168.
Node* CardAt(Node& screen, const std::string& name, float top, float height) {
    Node* card = widgets::MakeCard(screen, {kContentWidth, height});
    card->SetName(name);
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    card->SetPivot({0.5f, 1});
    card->SetPosition({0, -top});
    return card;
}

// A round badge in the lobby's tile style with a white glyph.
void AddBadge(Node& parent, const std::string& name, Glyph glyph, Color color, float x, float y, float size) {
    Node* badge = AtLeft(parent, name, x, y, {size, size});
    AddImage(*badge, lobby_art::TileGradient(), color, true);
    Node* mark = badge->AddChild("Glyph");
    // The glyph takes 60% of the badge, so the 96-unit badge on the create card holds a 57.6-unit
    // mark.
    mark->SetSize({size * 0.6f, size * 0.6f});
    AddImage(*mark, lobby_art::GlyphSprite(glyph), Color::White())->preserveAspect = true;
}

// A round player picture with a ring; returns the picture.
Image* AddPicture(Node& parent, const std::string& name, float x, float y, float size, Color ring) {
    Node* frame = AtLeft(parent, name, x, y, {size, size});
    AddImage(*frame, art::Circle(), Color(255, 255, 255, 40));
    Node* picture = frame->AddChild("Picture");
    // The picture is inset by 4 units so the pale disc shows around it, while the ring below is
    // pushed out by 4. The outline's radius follows from that: for a size of 104 the ring is 112
    // across and needs radius 104 / 2 + 4 = 56.
    picture->Stretch(4);
    Image* image = AddImage(*picture, art::DefaultProfilePicture(), Color::White());
    image->preserveAspect = true;
    Node* edge = frame->AddChild("Ring");
    edge->Stretch(-4);
    AddImage(*edge, art::RoundedOutline(size / 2 + 4, 4), ring, true);
    // Only the inner picture is returned. A caller that hides its node still shows the disc and
    // the ring.
    return image;
}

// A secondary button that reads on a light card: dark outline and dark label.
widgets::ButtonParts DarkSecondary(Node& parent, const std::string& label, float width) {
    // Recolours the parts of the standard secondary button after it is built, so its size and
    // behaviour stay those of the shared widget.
    widgets::ButtonParts b = widgets::MakeSecondaryButton(parent, label, width);
    b.image->color = theme::kTextOnLightSecondary;
    b.label->color = theme::kTextOnLight;
    return b;
}

// ---- the join screen ----

void BuildCreateCard(Node& screen, JoinRoom& join) {
    Node* card = CardAt(screen, "CreateCard", kContentTop, 168);
    AddBadge(*card, "Badge", Glyph::Lock, Color::Hex(0x14B8A6), theme::kMargin, 0, 96);
    Node* title = AtLeft(*card, "Title", 144, 22, {300, 44});
    AddLabel(*title, "Host a room", theme::kSection, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* caption = AtLeft(*card, "Caption", 144, -24, {300, 32});
    Text* hint = AddLabel(*caption, "Get a code for your friends", theme::kCaption,
                          theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    hint->minFontSize = 16;
    widgets::ButtonParts create = widgets::MakeSecondaryButton(*card, "Create", 176);
    create.node->SetName("Create");
    create.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    // The position is that of the button's centre, measured from the card's right edge. 88 is half
    // of the button's width of 176, which leaves exactly one margin outside it. Change both
    // numbers together.
    create.node->SetPosition({-theme::kMargin - 88, 0});
    // This tap does not create the room: OpenCreateRoom is wired to the popup's own Create button.
    // Capturing the reference parameter refers to the component itself, so the listener stays
    // valid after this function returns, for as long as the component lives.
    create.button->AddListener([&join] { join.confirmationPopupOn(); });
    // The order of roomButtons follows the order of the builder calls: this button, then Join
    // Room, then the popup's Create. The popup's Cancel is left out of the list.
    join.roomButtons.push_back(create.button);
}

// Lays out twelve keys in three columns and four rows, 560 by 448 units in all, and hands their
// buttons to JoinRoom. No listener is attached here. The node names are the key names, and the
// buttons are stored in reading order.
void BuildKeypad(Node& card, JoinRoom& join, float top) {
    constexpr float kKeyWidth = 176, kKeyHeight = 100, kGap = 16;
    // The position in this table is also the index in numpadbuttons, so digit 1 is at index 0,
    // btnClear at 9, digit 0 at 10 and btnBack at 11. Reordering the keys changes those indexes.
    static const char* const kKeys[12] = {"1", "2", "3", "4",        "5", "6",
                                          "7", "8", "9", "btnClear", "0", "btnBack"};
    Node* pad = AtTop(card, "Keypad", 0, top, {3 * kKeyWidth + 2 * kGap, 4 * kKeyHeight + 3 * kGap});
    for (int i = 0; i < 12; ++i) {
        // For i = 10, the digit 0, this gives row 3 and column 1: x 0 and y 3 * 116 = 348, the
        // middle of the last row.
        const int row = i / 3, column = i % 3;
        const std::string name = kKeys[i];
        // Subtracting 1 from the column centres the three columns on the pad, at x -192, 0 and
        // 192.
        Node* key = AtTop(*pad, name, (float(column) - 1) * (kKeyWidth + kGap),
                          float(row) * (kKeyHeight + kGap), {kKeyWidth, kKeyHeight});
        // Digits have one-character names and the two commands longer ones, so the length alone
        // selects the command look.
        const bool command = name.size() > 1;
        AddImage(*key, art::RoundedRect(theme::kPanelRadius), command ? theme::kPanel : theme::kPanelStrong,
                 true, true);
        if (name == "btnBack") {
            widgets::MakeIcon(*key, art::Icon::Back, 44);
        } else {
            Node* label = key->AddChild("Label");
            label->Stretch(0);
            AddLabel(*label, command ? "Clear" : name, command ? theme::kBody : 44,
                     command ? theme::kTextOnDarkSecondary : theme::kTextOnDark, true);
        }
        auto* button = key->AddComponent<widgets::ThemedButton>();
        button->dimWhenDisabled = true;
        // Every key is added, including the two commands, which keeps the indexes in step with
        // kKeys.
        join.numpadbuttons.push_back(button);
    }
}

void BuildJoinCard(Node& screen, JoinRoom& join) {
    constexpr float kTop = kContentTop + 168 + 24;
    // The card starts at 168 + 168 + 24 = 360, one gap below the create card, whose height of 168
    // is repeated in kTop.
    Node* card = CardAt(screen, "JoinCard", kTop, 832);
    Node* caption = AtTop(*card, "Caption", 0, 24, {kContentWidth - 2 * theme::kMargin, 36});
    AddLabel(*caption, "Join with a room code", theme::kSection, theme::kTextOnDark, true);

    // the code typed so far, in a light field
    Node* field = AtTop(*card, "Code", 0, 84, {560, 104});
    AddImage(*field, art::RoundedRect(theme::kInputRadius), theme::kCard, true);
    Node* code = field->AddChild("Digits");
    code->Stretch(0);
    // The digits, the hint and the connecting line are each stretched over the same field and
    // would overlap if shown together. JoinRoom gets a handle to each of them.
    join.RoomCode = AddLabel(*code, "", 56, theme::kTextOnLight, true);
    Node* hint = field->AddChild("Hint");
    hint->Stretch(0);
    AddLabel(*hint, "Up to 8 digits", theme::kBody, theme::kTextOnLightSecondary, false);
    join.codeHint = hint;
    Node* connecting = field->AddChild("Connecting");
    connecting->Stretch(0);
    AddLabel(*connecting, "Connecting...", theme::kBody, theme::kTextOnLightSecondary, false);
    join.connectingHint = connecting;

    // The keypad runs from 216 to 664 inside the card, which leaves 48 units above the join button
    // at 712.
    BuildKeypad(*card, join, 216);

    widgets::ButtonParts enter = widgets::MakePrimaryButton(*card, "Join Room", 560);
    enter.node->SetName("Join");
    enter.node->SetAnchors({0.5f, 1}, {0.5f, 1});
    enter.node->SetPivot({0.5f, 1});
    enter.node->SetPosition({0, -712});
    enter.button->AddListener([&join] { join.OpenJoinRoom(); });
    join.roomButtons.push_back(enter.button);
}

// Builds the confirmation card shown before a room is created. Cancel leads to ClosePopup and
// Create to OpenCreateRoom.
void BuildCreatePopup(Node& screen, JoinRoom& join) {
    widgets::PopupParts popup = widgets::MakePopupCard(screen, {600, 440}, "CreatePopup");
    Node* card = popup.card;
    Node* badge = AtTop(*card, "Badge", 0, 36, {96, 96});
    AddImage(*badge, lobby_art::TileGradient(), Color::Hex(0x14B8A6), true);
    Node* glyph = badge->AddChild("Glyph");
    glyph->SetSize({56, 56});
    AddImage(*glyph, lobby_art::GlyphSprite(Glyph::Lock), Color::White())->preserveAspect = true;

    Node* title = AtTop(*card, "Title", 0, 152, {520, 48});
    AddLabel(*title, "Create a private room?", 36, theme::kTextOnLight, true);
    Node* message = AtTop(*card, "Message", 0, 208, {520, 76});
    Text* text = message->AddComponent<Text>("You get a room code to share. Start once a friend is in.",
                                             theme::kBody, theme::kTextOnLightSecondary);
    text->alignment = TextAnchor::MiddleCenter;

    Node* buttons = AtTop(*card, "Buttons", 0, 316, {520, theme::kButtonHeight});
    widgets::ButtonParts cancel = DarkSecondary(*buttons, "Cancel", 240);
    cancel.node->SetName("Cancel");
    // Two buttons of 240 centred at -130 and 130 leave a gap of 20 between them and fill 500 of
    // the row's 520 units.
    cancel.node->SetPosition({-130, 0});
    cancel.button->AddListener([&join] { join.ClosePopup(); });
    widgets::ButtonParts create = widgets::MakePrimaryButton(*buttons, "Create", 240);
    create.node->SetName("Create");
    create.node->SetPosition({130, 0});
    create.button->AddListener([&join] { join.OpenCreateRoom(); });
    join.roomButtons.push_back(create.button);
    // JoinRoom receives the popup's root rather than its card, so switching it covers everything
    // the popup consists of.
    join.Popup = popup.root;
}

JoinRoom* BuildJoinRoom(Node& screenRoot) {
    Node* node = screenRoot.AddChild("JoinRoom");
    node->Stretch(0);
    // built hidden: adding the component to a hidden node sends nothing
    node->SetActive(false);
    auto* join = node->AddComponent<JoinRoom>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Private Room", [join] { join->CloseButtonTap(); }, false, art::Icon::Close);
    BuildCreateCard(*node, *join);
    BuildJoinCard(*node, *join);
    // The popup is added last so that it lies over the two cards.
    BuildCreatePopup(*node, *join);
    return join;
}

// ---- the room screen ----

void BuildCodeCard(Node& screen, CreateRoom& room) {
    Node* card = CardAt(screen, "CodeCard", kContentTop, 264);
    Node* caption = AtTop(*card, "Caption", 0, 20, {400, 32});
    AddLabel(*caption, "Room Code", theme::kCaption, theme::kTextOnDarkSecondary, false);
    Node* code = AtTop(*card, "RoomCode", 0, 56, {kContentWidth - 2 * theme::kMargin, 88});
    // The label starts empty and is handed to CreateRoom, as the code is not known while the
    // screen is being built.
    room.RoomCode = AddLabel(*code, "", theme::kBigNumber, theme::kGoldLight, true);
    widgets::ButtonParts share = widgets::MakeSecondaryButton(*card, "Share Code", 300);
    share.node->SetName("Share");
    share.node->SetAnchors({0.5f, 1}, {0.5f, 1});
    share.node->SetPivot({0.5f, 1});
    share.node->SetPosition({0, -156});
    share.button->AddListener([&room] { room.ShareButtonTap(); });
    room.ShareButton = share.button;
}

void BuildHostCard(Node& screen, CreateRoom& room) {
    // The 264 is the code card's height and the 24 the gap between cards, so this card spans 456
    // to 608.
    Node* card = CardAt(screen, "HostCard", kContentTop + 264 + 24, 152);
    room.CreatorProfileImage = AddPicture(*card, "Creator", theme::kMargin, 0, 104, theme::kGoldLight);
    // Until a picture is set the host's place shows only the disc and ring that AddPicture leaves
    // visible around it.
    room.CreatorProfileImage->GetNode().SetActive(false);
    Node* caption = AtLeft(*card, "Caption", 152, 24, {320, 32});
    AddLabel(*caption, "Host", theme::kCaption, theme::kGoldLight, true, TextAnchor::MiddleLeft);
    Node* name = AtLeft(*card, "CreatorName", 152, -16, {480, 48});
    room.CreatorName = AddLabel(*name, "", theme::kSection, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
}

// Builds one row for a guest and connects its privateJoiners component. Rows are named from 1 but
// placed from index 0, so Seat3 lies 208 units down the list.
privateJoiners* BuildSeat(Node& list, int index) {
    constexpr float kRow = 104;
    Node* row =
        AtTop(list, "Seat" + std::to_string(index + 1), 0, float(index) * kRow, {kContentWidth, kRow});
    // The first row has no divider, because nothing stands above it in the list.
    if (index > 0) {
        Node* divider = AtTop(*row, "Divider", 0, 0, {kContentWidth - 2 * theme::kMargin, 1});
        AddImage(*divider, nullptr, theme::kDivider);
    }
    auto* seat = row->AddComponent<privateJoiners>();
    seat->DefaultSprite = art::DefaultProfilePicture();
    seat->ProfilePic = AddPicture(*row, "Picture", theme::kMargin, 0, 76, Color(255, 255, 255, 90));
    Node* name = AtLeft(*row, "PlayerName", 124, 0, {500, 44});
    seat->PlayerName = AddLabel(*name, "", theme::kBody, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    // The waiting line takes the same rectangle as the player's name, so only one of the two can
    // be readable at a time.
    Node* waiting = AtLeft(*row, "Waiting", 124, 0, {500, 44});
    AddLabel(*waiting, "Waiting for a friend...", theme::kBody, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    seat->waitingLine = waiting;
    return seat;
}

void BuildPlayersCard(Node& screen, CreateRoom& room) {
    constexpr float kTop = kContentTop + 264 + 24 + 152 + 24;
    // The height is 64 for the caption, three rows of 104 and 8 below them: 384 in all. That total
    // is written out again in BuildCreateRoom, and the row height again in BuildSeat.
    Node* card = CardAt(screen, "PlayersCard", kTop, 64 + 3 * 104 + 8);
    Node* caption = AtTop(*card, "Caption", 0, 20, {kContentWidth - 2 * theme::kMargin, 32});
    AddLabel(*caption, "Players", theme::kCaption, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    Node* list = AtTop(*card, "Seats", 0, 64, {kContentWidth, 3 * 104});
    // Three seats are enough for a table of four, since the host has a separate card.
    // PrivatePlayers keeps them from top to bottom.
    for (int i = 0; i < 3; ++i) room.PrivatePlayers.push_back(BuildSeat(*list, i));
}

CreateRoom* BuildCreateRoom(Node& screenRoot) {
    Node* node = screenRoot.AddChild("CreateRoom");
    node->Stretch(0);
    node->SetActive(false);
    auto* room = node->AddComponent<CreateRoom>();
    widgets::MakeBackground(*node);

    // guests leave with the back button, the creator closes the room with the close button
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *node, "Private Room", [room] { room->LeavePrivateRoomDone(); }, false);
    room->BackButton = bar.back.button;
    widgets::ButtonParts cancel = widgets::MakeIconButton(*bar.node, art::Icon::Close);
    cancel.node->SetName("Cancel");
    cancel.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    // Half the button's width is added to the margin because the position is that of its centre.
    // Its left edge then lies exactly one margin in.
    cancel.node->SetPosition({theme::kMargin + theme::kIconButton / 2, 0});
    cancel.button->AddListener([room] { room->Cancel(); });
    room->CancelButton = cancel.button;

    BuildCodeCard(*node, *room);
    BuildHostCard(*node, *room);
    BuildPlayersCard(*node, *room);

    // Adds up the cards and gaps above to 1056, the top of the band under the players card.
    constexpr float kBottomTop = kContentTop + 264 + 24 + 152 + 24 + 384 + 40;
    widgets::ButtonParts start = widgets::MakePrimaryButton(*node, "Start Game", 560);
    start.node->SetName("StartGame");
    start.node->SetAnchors({0.5f, 1}, {0.5f, 1});
    start.node->SetPivot({0.5f, 1});
    start.node->SetPosition({0, -kBottomTop});
    start.button->AddListener([room] { room->StartGame(); });
    start.button->dimWhenDisabled = true;
    room->StartGameButton = start.button;

    // Placed 20 units into the start button's band, so the guest's line and the host's button
    // share one place. CreateRoom holds both handles.
    Node* guest = AtTop(*node, "WaitingForHost", 0, kBottomTop + 20, {kContentWidth, 48});
    AddLabel(*guest, "Waiting for the host to start the game", theme::kBody, theme::kTextOnDarkSecondary,
             false);
    room->guestLine = guest;
    return room;
}

}  // namespace

// Builds both screens hidden under the root and fills their registry slots. The last step replaces
// the session's ReconnectPrivateCall, so building the screens again points that call at the newest
// room screen.
void BuildPrivateRoomScreens(UIManager& registry, Node& screenRoot) {
    registry.joinRoom = BuildJoinRoom(screenRoot);
    CreateRoom* room = BuildCreateRoom(screenRoot);
    registry.createRoom = room;
    // The session's call table is static and can outlive the screen, so the call keeps a weak
    // handle instead of a plain pointer.
    std::weak_ptr<CreateRoom*> handle = room->Handle();
    Game::Lobby::calls.ReconnectPrivateCall = [handle] {
        // Both tests are needed before the call: the handle may have expired, or the pointer it
        // holds may be null. In either case the reconnect does nothing.
        if (auto alive = handle.lock(); alive && *alive) (*alive)->ReconnectPrivateCall();
    };
}

}  // namespace qirova
