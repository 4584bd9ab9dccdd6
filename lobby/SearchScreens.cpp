/*
 * Builds the opponent-search screen and the play-with-computer panel, with the pictures they draw
 * for themselves. The search screen holds three hidden reel panels, one per table size, and each
 * seat pairs a spinning column with the frame that later covers it. Builders pass the created
 * parts upward: strips to their column, columns to their panel, and panels, labels and the timer
 * to searchingPanel. The public builder at the end registers both screens and installs the calls
 * that open or rejoin a search. Nodes are hidden before their components are added, so that
 * nothing starts on half-filled fields.
 */
#include "lobby/SearchScreens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/LobbyArt.h"
#include "lobby/LuckyDrawFourPanel.h"
#include "lobby/LuckyDrawPanel.h"
#include "lobby/LuckyDrawThreePanel.h"
#include "lobby/PlayWithComputer.h"
#include "lobby/RedTraingles.h"
#include "lobby/Reel.h"
#include "lobby/SlotReel.h"
#include "lobby/searchingPanel.h"
#include "session/Lobby.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtTop;
using build::Centred;
using build::FullScreen;

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Rect;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

// Sizes in canvas units are multiplied by this when a picture is drawn, and the same value goes to
// ToSprite, so the picture returns to its canvas size.
constexpr float kPx = 2.0f;  // texture pixels per canvas unit, as the shared art

// ---- the search screen's bands, from the top of the canvas ----
constexpr float kSubtitleTop = 164;
constexpr float kAvatarTop = 214, kAvatar = 168;
constexpr float kNameTop = 398;
constexpr float kVsCentre = 496;
// The bands are spaced by hand. The upper lights end at 582, the seats run from 598 to 930 and the
// lower lights start at 954, so a taller seat means moving everything below it.
constexpr float kLightsTop = 562, kLightsBottomTop = 954, kLightsHeight = 20, kLightsWidth = 640;
constexpr float kSeatTop = 598;
constexpr float kTimerTop = 990, kTimerHeight = 112;
constexpr float kBarTop = 1112;
constexpr float kFootTop = 1160;

// ---- one opponent seat: a card with the slot window, its caption and the opponent frame ----
constexpr float kSeatWidth = 200, kSeatHeight = 332;
// The window ends at 260 inside the card, and the caption takes 274 to 318 of the card's 332.
constexpr float kWindowWidth = 176, kWindowHeight = 248, kWindowTop = 12;
constexpr float kWindowRadius = 10;
constexpr int kCells = 5;
constexpr float kCell = 150, kCellGap = 16;
// One gap is counted for each cell, so strips stacked end to end keep the same spacing across the
// seam: 5 * (150 + 16) = 830.
constexpr float kStripHeight = kCells * (kCell + kCellGap);
// A strip is recycled once it lies this far below the window, so the short upward move of the
// speed ramp never shows the window's bottom empty.
constexpr float kResetterBelow = 200;

// Indexed by colour number, in the same order as the tokens, the toggle fields and the values
// given to SetColor.
const char* const kColourTitles[4] = {"Yellow", "Blue", "Red", "Green"};

// ---- pictures drawn here ----

// A pawn-colour token: a glossy disc in the colour with a white rim and its white shape mark
// (star, diamond, circle, square), so that colour is never the only cue.
eng::SpriteRef ColourToken(int colour) {
    // Each token is drawn on first use and then reused, as the badge and the colour choice ask for
    // the same four.
    static eng::SpriteRef cache[4];
    // Clamping protects the cache and the colour table from a bad index: 7 is drawn as 3 and -1 as
    // 0.
    colour = std::clamp(colour, 0, 3);
    if (cache[colour]) return cache[colour];
    constexpr int S = int(112 * kPx);
    // For the 224-pixel canvas the centre is 112 and the radius 110, which leaves 2 pixels free
    // for the smooth edge.
    const float c = S * 0.5f, r = S * 0.5f - 2;
    eng::PixelCanvas pc(S, S);
    const Color base = theme::kPawnColors[colour];
    const Color light = eng::LerpColor(base, Color::White(), 0.35f);
    // The white disc goes first, and the coloured one, 10 pixels smaller in radius, covers all but
    // its rim, which is 5 canvas units wide.
    pc.FillCircle({c, c}, r, Color::White());
    pc.FillSdf(
        [&](float x, float y) {
            return eng::SdCircle(x, y, {c, c}, r - 10);
        },
        [&](float, float y) {
            // Blends from the lighter shade at y 20 to the plain colour at y 204. The clamp holds
            // the end colours outside that range.
            return eng::LerpColor(light, base, std::clamp((y - 20) / (S - 40), 0.0f, 1.0f));
        });
    // a soft sheen on the upper half
    pc.FillSdf(
        [&](float x, float y) {
            return eng::SdCircle(x, y, {c, c - r * 0.42f}, r * 0.5f);
        },
        Color(255, 255, 255, 40));
    const Color mark = Color::White();
    const float m = r * 0.46f;  // the mark is well over a third of the token
    switch (colour) {
        case 0:
            // The star is drawn 4 pixels below the centre, unlike the other marks, because a
            // five-pointed star reaches less far down than up.
            pc.FillStar({c, c + 4}, m * 1.05f, m * 0.45f, 5, 0, mark);
            break;
        case 1:
            pc.FillPolygon({{c, c - m}, {c + m * 0.78f, c}, {c, c + m}, {c - m * 0.78f, c}}, mark);
            break;
        case 2:
            pc.FillCircle({c, c}, m * 0.78f, mark);
            break;
        default:
            pc.FillRoundedRect({c - m * 0.7f, c - m * 0.7f, m * 1.4f, m * 1.4f}, 6, mark);
            break;
    }
    cache[colour] = pc.ToSprite(0, "colourToken" + std::to_string(colour), kPx);
    return cache[colour];
}

// The lights above and below the reels: a row of small triangles, one in three lit; the frames
// move the lit ones along.
const std::vector<eng::SpriteRef>& TriangleFrames() {
    // The lambda runs once, on the first call, and all light rows share the three frames it
    // returns.
    static const std::vector<eng::SpriteRef> frames = [] {
        std::vector<eng::SpriteRef> out;
        constexpr int W = int(kLightsWidth * kPx), H = int(kLightsHeight * kPx);
        constexpr int kCount = 16;
        // In pixels the row is 1280 wide, so 16 triangles stand 80 apart, each 36 wide and 24
        // tall.
        const float pitch = float(W) / kCount, half = 9 * kPx, tall = 12 * kPx;
        for (int f = 0; f < 3; ++f) {
            eng::PixelCanvas pc(W, H);
            for (int i = 0; i < kCount; ++i) {
                const float cx = pitch * (float(i) + 0.5f), top = (H - tall) * 0.5f;
                // Frame 0 lights triangles 0, 3 and so on up to 15, and frame 1 lights 1, 4 up to
                // 13. Each frame moves the lit ones a step to the right, and after three frames
                // the pattern repeats without a jump.
                const bool lit = i % 3 == f;
                // The glow is painted before the triangle so that it stays behind it.
                if (lit) pc.FillCircle({cx, H * 0.5f}, H * 0.5f, Color(255, 90, 80, 60));
                pc.FillPolygon({{cx - half, top}, {cx + half, top}, {cx, top + tall}},
                               lit ? Color::Hex(0xFF4D4D) : Color::Hex(0x6B1F33));
            }
            out.push_back(pc.ToSprite(0, "redTriangles" + std::to_string(f), kPx));
        }
        return out;
    }();
    return frames;
}

// Darkens the top and bottom of a slot window, so the column seems to turn on a drum.
eng::SpriteRef WindowShade() {
    static const eng::SpriteRef shade = [] {
        // The shade varies only from top to bottom, so a few pixels of width are enough to be
        // stretched over the window.
        constexpr int W = 4, H = 128;
        eng::PixelCanvas pc(W, H);
        for (int y = 0; y < H; ++y) {
            const float t = float(y) / float(H - 1);
            // The value is 1 at the top and bottom rows and falls to 0 at 30% of the height from
            // either end, leaving the middle clear. Squaring it below softens the fade: at t =
            // 0.15 it is 0.5, which gives an alpha of 55 out of 220.
            const float edge = std::max(0.0f, 1.0f - std::min(t, 1.0f - t) / 0.3f);
            pc.FillRect({0, float(y), float(W), 1}, Color(8, 10, 30, uint8_t(220 * edge * edge)));
        }
        return pc.ToSprite(0, "windowShade");
    }();
    return shade;
}

// The countdown's gold bar at its full size (it is cut from the left as it fills).
eng::SpriteRef GoldBar(Vec2 size) {
    static eng::SpriteRef bar;
    // A single bar is kept, drawn at the size of the first call. Later calls return that one
    // whatever size they pass.
    if (bar) return bar;
    const int W = int(size.x * kPx), H = int(size.y * kPx);
    eng::PixelCanvas pc(W, H);
    pc.FillRoundedRectGradient({0, 0, float(W), float(H)}, H * 0.5f, theme::kGoldLight, theme::kGoldDark);
    // The highlight starts half a bar height in and is one bar height shorter than the bar, which
    // keeps it off the rounded ends.
    pc.FillRoundedRect({float(H) * 0.5f, 2 * kPx, float(W - H), 3 * kPx}, 1.5f * kPx,
                       Color(255, 255, 255, 90));
    bar = pc.ToSprite(0, "goldBar", kPx);
    return bar;
}

// ---- node helpers ----

void AddShadow(Node& tile, float radius) {
    // Must be added before the tile's other children, so that they cover it and only its soft edge
    // shows.
    Node* shadow = tile.AddChild("Shadow");
    shadow->Stretch(-14);
    // Stretch sets the rectangle first, and the move down by 6 comes after it, so the shadow falls
    // below the tile.
    shadow->SetPosition({0, -6});
    AddImage(*shadow, art::SoftShadow(radius), Color(255, 255, 255, 150), true);
}

// ---- the reels ----

// A strip of avatar cells under `column`, hidden, placed at the column's bottom.
Reel* MakeStrip(Node& column, int number, const std::vector<eng::SpriteRef>& pictures) {
    Node* n = column.AddChild("Strip");
    // Reel fills its cells when it is enabled. Hiding the node first delays that until the
    // pictures, the cells and the placeholder are in place.
    n->SetActive(false);
    // Anchor and pivot are at the bottom, so a strip at y 0 stands on the window's lower edge and
    // reaches up past its top.
    n->SetAnchors({0.5f, 0}, {0.5f, 0});
    n->SetPivot({0.5f, 0});
    n->SetSize({kWindowWidth, kStripHeight});
    auto* strip = n->AddComponent<Reel>();
    strip->reelNumber = number;
    strip->reelSpritesList = pictures;
    auto* layout = n->AddComponent<eng::VerticalLayoutGroup>();
    // Half a gap above and below completes the strip's height: 8 + 5 * 150 + 4 * 16 + 8 = 830, the
    // value of kStripHeight. Without it the cells at a seam would touch.
    layout->padding = {0, 0, kCellGap / 2, kCellGap / 2};
    layout->spacing = kCellGap;
    layout->childAlignment = TextAnchor::UpperCenter;
    strip->reelVerticleLayoutGroup = layout;

    Node* placeholder = n->AddChild("Placeholder");
    placeholder->Stretch(0);
    // The placeholder fills the whole strip behind the cells. Without this flag the layout group
    // would give it a slot of its own and push the cells down.
    placeholder->AddComponent<eng::LayoutElement>()->ignoreLayout = true;
    strip->defaultImg = AddImage(*placeholder, art::RoundedRect(18), Color(255, 255, 255, 10), true);
    for (int k = 0; k < kCells; ++k) {
        Node* cell = n->AddChild("Cell" + std::to_string(k));
        cell->SetSize({kCell, kCell});
        Image* img = AddImage(*cell, art::DefaultProfilePicture(), Color::White());
        img->preserveAspect = true;
        // Cells are stored in the order they are added, from top to bottom, as Reel's list
        // expects.
        strip->reelImagesList.push_back(img);
    }
    return strip;
}

// Handles to the parts of a seat that the panels need later. The nodes own the components, and
// these pointers only refer to them.
struct SeatParts {
    SlotReel* column = nullptr;
    Image* picture = nullptr;
    Text* name = nullptr;
};

// One opponent seat: the slot window with its spinning column and the frame that covers it once
// the opponent is known.
SeatParts BuildSeat(Node& panel, const std::string& name, float x, int number, float startHeight,
                    LuckyDrawReels& owner, const std::vector<eng::SpriteRef>& pictures) {
    SeatParts parts;
    Node* card = AtTop(panel, name, x, kSeatTop, {kSeatWidth, kSeatHeight});
    AddShadow(*card, theme::kPanelRadius);
    Node* face = FullScreen(*card, "Face");
    AddImage(*face, art::RoundedRect(theme::kPanelRadius), theme::kPanelStrong, true);

    // The order of the children decides what covers what: the column turns at the back of the
    // window, the shade darkens it and the rim lies on top. The frame is added to the card last,
    // so it hides them all.
    Node* window = AtTop(*card, "Window", 0, kWindowTop, {kWindowWidth, kWindowHeight});
    AddImage(*window, art::RoundedRect(kWindowRadius), Color::Hex(0x0D1330), true);
    window->AddComponent<eng::RectMask>();  // the column is seen only through its window

    Node* columnNode = window->AddChild("Column");
    columnNode->SetAnchors({0.5f, 0}, {0.5f, 0});
    columnNode->SetPivot({0.5f, 0});
    columnNode->SetSize({kWindowWidth, kWindowHeight});
    auto* column = columnNode->AddComponent<SlotReel>();
    column->reelNumber = number;
    column->startHeight = startHeight;
    // Gives the column a way back to the panel that owns it. This is why the panel component is
    // created before its seats.
    column->panel = &owner;
    Reel* laidOut = MakeStrip(*columnNode, number, pictures);
    // The strip is switched on by itself, but the panel above it is still hidden, so Reel is
    // enabled only once the panel is shown.
    laidOut->GetNode().SetActive(true);
    column->reels.push_back(laidOut);
    // The column can make further strips with this. The number and the pictures are captured by
    // copy, because the references passed in are not valid for as long as the column.
    column->stripTemplate = [number, pictures](Node& c) { return MakeStrip(c, number, pictures); };

    Node* resetter = window->AddChild(Reel::kResetterName);
    resetter->SetAnchors({0.5f, 0}, {0.5f, 0});
    resetter->SetPivot({0.5f, 1});
    // The region's top edge is at -(830 + 200) = -1030, measured from the window's bottom. A strip
    // reaches it when its own bottom is that low, and its top is then 200 units under the window,
    // well out of sight.
    resetter->SetPosition({0, -(kStripHeight + kResetterBelow)});
    resetter->SetSize({kWindowWidth, kResetterBelow});

    Node* shade = FullScreen(*window, "Shade");
    AddImage(*shade, WindowShade(), Color::White());
    Node* rim = FullScreen(*window, "Rim");
    AddImage(*rim, art::RoundedOutline(kWindowRadius, 3), theme::kGoldLight, true);

    Node* caption = AtTop(*card, "Searching", 0, kWindowTop + kWindowHeight + 14, {kSeatWidth - 16, 44});
    AddLabel(*caption, "Searching\xE2\x80\xA6", theme::kCaption, theme::kTextOnDarkSecondary, false);

    // the frame: the picture sits two levels below it (Frame / Avatar / Picture)
    Node* frame = FullScreen(*card, "Frame");
    AddImage(*frame, lobby_art::TileGradient(), Color::Hex(0x7C4DFF), true);
    Node* sheen = FullScreen(*frame, "Sheen");
    // On a stretched node the size is relative to the parent. Taking off half the height and
    // moving up a quarter, 166 and 83 units, makes the sheen cover the upper half of the frame.
    sheen->SetSize({0, -kSeatHeight / 2}).SetPosition({0, kSeatHeight / 4});
    AddImage(*sheen, lobby_art::TileSheen(), Color::White(), true);
    Node* avatar = AtTop(*frame, "Avatar", 0, 30, {156, 156});
    AddImage(*avatar, art::Circle(), Color::White());
    Node* picture = avatar->AddChild("Picture");
    picture->Stretch(5);
    parts.picture = AddImage(*picture, art::DefaultProfilePicture(), Color::White());
    parts.picture->preserveAspect = true;
    Node* nameNode = AtTop(*frame, "Name", 0, 206, {kSeatWidth - 20, 40});
    parts.name = AddLabel(*nameNode, "", 26, theme::kTextOnDark, true);
    parts.name->minFontSize = 16;
    Node* chip = AtTop(*frame, "Joined", 0, 266, {132, 36});
    AddImage(*chip, art::RoundedRect(18), theme::kSuccess, true);
    Image* tick = widgets::MakeIcon(*chip, art::Icon::Check, 22);
    tick->GetNode().SetPosition({-40, 0});
    Node* joined = Centred(*chip, "Label", {12, 0}, {80, 30});
    AddLabel(*joined, "Joined", 20, theme::kTextOnDark, true);
    frame->SetActive(false);

    parts.column = column;
    return parts;
}

RedTraingles* BuildLights(Node& panel, const std::string& name, float top, bool pointUp, float startingFrom) {
    Node* n = AtTop(panel, name, 0, top, {kLightsWidth, kLightsHeight});
    // The frames are drawn with the tips pointing down. Turning the row by 180 degrees points them
    // up and also makes the lit ones run from right to left.
    if (pointUp) n->localRotation.z = 180;
    auto* lights = n->AddComponent<RedTraingles>();
    // The first frame is set at once, so the row is not blank while the starting delay runs.
    lights->imgTriangle = AddImage(*n, TriangleFrames().front(), Color::White());
    lights->spTrianglesList = TriangleFrames();
    lights->startingFrom = startingFrom;
    return lights;
}

struct SeatLayout {
    // Reel's resetReel event is static and carries only this number, so it has to be unique across
    // all panels. The three table sizes use 0, then 1 and 2, then 3 to 5.
    int number;
    float startHeight;
};

// A reel panel: one seat per entry, side by side, between two rows of lights.
template <class Panel>
Panel* BuildReelPanel(Node& screen, const std::string& name, const std::vector<SeatLayout>& seats,
                      std::vector<SeatParts>& out, const std::vector<eng::SpriteRef>& pictures) {
    Node* n = FullScreen(screen, name);
    // Hidden before the panel component and the lights are added, so the light sequences do not
    // start until the panel is shown.
    n->SetActive(false);
    auto* panel = n->AddComponent<Panel>();
    BuildLights(*n, "LightsTop", kLightsTop, false, 0);
    // A delay of half a frame, 0.05 of 0.1 seconds, makes the lower row change between two steps
    // of the upper one.
    BuildLights(*n, "LightsBottom", kLightsBottomTop, true, 0.05f);
    const float pitch = kSeatWidth + 28;
    // Centres the seats on the panel. Three seats with a pitch of 228 start at -228, two start at
    // -114 and a single one stands in the middle.
    const float first = -pitch * float(seats.size() - 1) / 2;
    for (size_t i = 0; i < seats.size(); ++i) {
        SeatParts parts = BuildSeat(*n, "Seat" + std::to_string(i), first + pitch * float(i), seats[i].number,
                                    seats[i].startHeight, *panel, pictures);
        // The panel's reels and the returned parts grow together, so the same index means the same
        // seat in both.
        panel->reels.push_back(parts.column);
        out.push_back(parts);
    }
    return panel;
}

// ---- the search screen ----

searchingPanel* BuildSearchingPanel(UIManager& registry, Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "SearchingPanel");
    root->SetActive(false);
    auto* screen = root->AddComponent<searchingPanel>();
    widgets::MakeBackground(*root);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *root, "Finding opponents", [screen] { screen->MoveToHome(); }, false);
    bar.back.node->SetName("BackButton");
    bar.back.node->AddComponent<eng::CanvasGroup>();  // faded while it does not work
    screen->BackButton = bar.back.button;

    Node* subtitle = AtTop(*root, "Subtitle", 0, kSubtitleTop, {560, 36});
    AddLabel(*subtitle, "Players are joining your table", theme::kCaption, theme::kTextOnDarkSecondary,
             false);

    // the player: picture with a gold ring, colour badge and name
    Node* me = AtTop(*root, "Player", 0, kAvatarTop, {kAvatar, kAvatar});
    Node* ring = FullScreen(*me, "Ring");
    // Replaces the full-size stretch with one 7 units larger on each side. The outline's radius
    // adds the same 7 to half the picture, giving 91.
    ring->Stretch(-7);
    AddImage(*ring, art::RoundedOutline(kAvatar / 2 + 7, 6), theme::kGoldLight, true);
    Node* picture = FullScreen(*me, "Picture");
    screen->UserImage = AddImage(*picture, art::DefaultProfilePicture(), Color::White());
    screen->UserImage->preserveAspect = true;
    Node* badge = me->AddChild("Colour");
    badge->SetAnchors({1, 0}, {1, 0});
    badge->SetPosition({-14, 14}).SetSize({52, 52});
    // The red token only fills the image for now, as the badge is hidden two lines further down.
    screen->colourBadge = AddImage(*badge, ColourToken(2), Color::White());
    // Filled in colour order, so a colour number picks its badge directly.
    for (int c = 0; c < 4; ++c) screen->colourBadges.push_back(ColourToken(c));
    badge->SetActive(false);
    Node* name = AtTop(*root, "PlayerName", 0, kNameTop, {440, 44});
    screen->myUserNameTxt = AddLabel(*name, "", theme::kSection, theme::kTextOnDark, true);
    screen->myUserNameTxt->minFontSize = 18;

    Node* vs = AtTop(*root, "Versus", 0, kVsCentre - 38, {76, 76});
    AddImage(*vs, art::Circle(), theme::kGoldDark);
    Node* vsInner = FullScreen(*vs, "Inner");
    vsInner->Stretch(4);
    AddImage(*vsInner, art::Circle(), theme::kGoldLight);
    AddLabel(*FullScreen(*vs, "Label"), "VS", 28, theme::kTextOnLight, true);

    // the reels, one panel per table size
    UIManager* ui = &registry;
    // The registry's avatar list is used when it is present, and the built-in avatars otherwise.
    // In either list the last picture does not appear on the reels, because Reel leaves it out of
    // the draw when there are several.
    const std::vector<eng::SpriteRef> pictures =
        ui->assetOfGame ? ui->assetOfGame->profileAvatarList.profileAvatarSprite : art::Avatars();
    Node* reelsRoot = FullScreen(*root, "Reels");
    std::vector<SeatParts> two, three, four;
    // A table has one reel fewer than it has players, since the player is shown above. The pairs
    // give each column's number and its startHeight.
    auto* twoSeats = BuildReelPanel<LuckyDrawPanel>(*reelsRoot, "TwoSeats", {{0, 0}}, two, pictures);
    twoSeats->OpponantImage = two[0].picture;
    twoSeats->opponentUserNameforTwoTxt = two[0].name;
    auto* threeSeats =
        BuildReelPanel<LuckyDrawThreePanel>(*reelsRoot, "ThreeSeats", {{1, 0}, {2, -800}}, three, pictures);
    auto* fourSeats = BuildReelPanel<LuckyDrawFourPanel>(*reelsRoot, "FourSeats",
                                                         {{3, 0}, {4, -400}, {5, -607}}, four, pictures);
    // Pictures and names are appended in the same pass, so entry i of both lists belongs to seat
    // i.
    for (const SeatParts& p : three) {
        threeSeats->OpponantImages.push_back(p.picture);
        threeSeats->opponentUserTxt.push_back(p.name);
    }
    for (const SeatParts& p : four) {
        fourSeats->OpponantImages.push_back(p.picture);
        fourSeats->opponentUserTxt.push_back(p.name);
    }
    // every panel shows the player in the one card above the reels
    for (LuckyDrawReels* panel : std::initializer_list<LuckyDrawReels*>{twoSeats, threeSeats, fourSeats}) {
        // The three panels share one picture and one label. A change made through any of them is
        // seen whichever panel is shown.
        panel->UserImage = screen->UserImage;
        panel->myUserNameTxt = screen->myUserNameTxt;
    }
    screen->luckyDrawPanel = twoSeats;
    screen->luckyDrawPanelForThree = threeSeats;
    screen->luckyDrawPanelForFour = fourSeats;

    // the countdown and the time the server announces
    Node* timer = AtTop(*root, "Timer", 0, kTimerTop, {480, kTimerHeight});
    screen->Timer = AddLabel(*timer, searchingPanel::kNoTime, 88, theme::kGoldLight, true);
    constexpr Vec2 kBar{520, 16};
    // The track is 12 units larger than the bar both ways, which leaves an even border of 6 around
    // it. Its corner radius is half its height, so it matches the bar's round ends.
    Node* track = AtTop(*root, "TimerTrack", 0, kBarTop, {kBar.x + 12, kBar.y + 12});
    AddImage(*track, art::RoundedRect((kBar.y + 12) / 2), Color(0, 0, 0, 90), true);
    Node* fill = Centred(*track, "TimerBlock", {0, 0}, kBar);
    screen->timerBlock = AddImage(*fill, GoldBar(kBar), Color::White());
    // Filled mode reveals the bar from the left without squeezing it. A fill amount of 0.5 would
    // show the left 260 of its 520 units, and it starts at 0, empty.
    screen->timerBlock->type = Image::Type::Filled;
    screen->timerBlock->fillMethod = Image::FillMethod::Horizontal;
    screen->timerBlock->fillOrigin = Image::Origin::Left;
    screen->timerBlock->SetFillAmount(0);

    Node* foot = AtTop(*root, "Footnote", 0, kFootTop, {600, 36});
    AddLabel(*foot, "The game starts as soon as the table is full", theme::kCaption,
             theme::kTextOnDarkSecondary, false);
    return screen;
}

// ---- the play-with-computer panel ----

struct ToggleParts {
    Node* node = nullptr;
    eng::Toggle* toggle = nullptr;
};

// One segment of the seat switch: gold while on.
ToggleParts Segment(Node& track, const std::string& name, const std::string& label, float x,
                    eng::ToggleGroup& group) {
    ToggleParts t;
    t.node = Centred(track, name, {x, 0}, {212, 76});
    // The clear image shows nothing but gives the whole segment a surface to touch, not just its
    // label.
    AddImage(*t.node, nullptr, Color::Clear(), false, true);
    t.toggle = t.node->AddComponent<eng::Toggle>();
    Node* on = FullScreen(*t.node, "On");
    AddImage(*on, art::GoldPill(), Color::White(), true);
    on->SetActive(false);
    // The gold pill is the toggle's graphic and starts hidden, matching a toggle that is off.
    t.toggle->graphic = on;
    Node* text = FullScreen(*t.node, "Label");
    text->Stretch(8);
    AddLabel(*text, label, theme::kBody, theme::kTextOnLight, true);
    // Both segments join the same group, which is what makes the choice exclusive.
    t.toggle->SetGroup(&group);
    return t;
}

// One colour: the token with its mark, a gold ring and a tick while chosen, the name below.
ToggleParts ColourChoice(Node& row, int colour, float x, eng::ToggleGroup& group) {
    ToggleParts t;
    // The title table is read without a clamp, unlike ColourToken, so the colour must be 0 to 3.
    t.node = AtTop(row, std::string(kColourTitles[colour]), x, 8, {104, 104});
    AddImage(*t.node, ColourToken(colour), Color::White(), false, true);
    t.toggle = t.node->AddComponent<eng::Toggle>();
    // The ring is 124 across for a token of 104, so it stands 10 units outside it. Its radius of
    // 62 is half of that width, which makes the outline a circle.
    Node* chosen = Centred(*t.node, "Chosen", {0, 0}, {124, 124});
    AddImage(*chosen, art::RoundedOutline(62, 6), theme::kGoldDark, true);
    Node* tick = Centred(*chosen, "Tick", {44, 44}, {38, 38});
    AddImage(*tick, art::Circle(), theme::kSuccess);
    widgets::MakeIcon(*tick, art::Icon::Check, 24);
    chosen->SetActive(false);
    t.toggle->graphic = chosen;
    Node* caption = AtTop(row, std::string(kColourTitles[colour]) + "Name", x, 124, {112, 32});
    AddLabel(*caption, kColourTitles[colour], theme::kCaption, theme::kTextOnLightSecondary, false);
    t.toggle->SetGroup(&group);
    return t;
}

PlayWithComputer* BuildPlayWithComputer(Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "PlayWithComputer");
    root->SetActive(false);
    auto* panel = root->AddComponent<PlayWithComputer>();
    Node* scrim = FullScreen(*root, "Scrim");
    // Covers the whole screen and takes touches, so that taps beside the card do not reach what
    // lies behind it.
    AddImage(*scrim, nullptr, theme::kScrim, false, true);

    constexpr Vec2 kCard{600, 800};
    Node* card = widgets::MakeCard(*root, kCard, true);
    auto* pop = root->AddComponent<widgets::PopIn>();
    // Only the card is the target of the animation, and the scrim keeps its full size.
    pop->target = card;

    Node* close = card->AddChild("CloseButton");
    close->SetAnchors({1, 1}, {1, 1});
    close->SetPosition({-52, -52}).SetSize({64, 64});
    AddImage(*close, art::Circle(), Color::Hex(0xEEF0F4), false, true);
    widgets::MakeIcon(*close, art::Icon::Close, 34, theme::kTextOnLight);
    // An invisible pad gives the button the theme's minimum touch size, whatever the size of the
    // visible 64-unit disc.
    Node* pad = Centred(*close, "TouchPad", {0, 0}, {theme::kMinTouch, theme::kMinTouch});
    AddImage(*pad, nullptr, Color::Clear(), false, true);
    close->AddComponent<widgets::ThemedButton>()->AddListener([panel] { panel->CloseButtonTap(); });

    Node* badge = AtTop(*card, "Badge", 0, 40, {112, 112});
    AddImage(*badge, lobby_art::TileGradient(), Color::Hex(0x8B5CF6), true);
    Image* robot = AddImage(*Centred(*badge, "Glyph", {0, 0}, {66, 66}),
                            lobby_art::GlyphSprite(lobby_art::Glyph::Robot), Color::White());
    robot->preserveAspect = true;

    AddLabel(*AtTop(*card, "Title", 0, 170, {480, 48}), "Play with Computer", theme::kSection,
             theme::kTextOnLight, true);
    AddLabel(*AtTop(*card, "Subtitle", 0, 220, {520, 32}), "Choose the table and your colour",
             theme::kCaption, theme::kTextOnLightSecondary, false);

    AddLabel(*AtTop(*card, "SeatsTitle", 0, 280, {520, 32}), "Players", theme::kCaption, theme::kTextOnLight,
             true);
    Node* seats = AtTop(*card, "Seats", 0, 318, {440, 88});
    AddImage(*seats, art::RoundedRect(44), Color::Hex(0xEEF0F4), true);
    auto* seatGroup = seats->AddComponent<eng::ToggleGroup>();
    // Two segments of 212 centred at -108 and 108 leave 4 units between them and 6 at each end of
    // the 440-unit track.
    ToggleParts two = Segment(*seats, "TwoPlayers", "2 Players", -108, *seatGroup);
    ToggleParts fourSeats = Segment(*seats, "FourPlayers", "4 Players", 108, *seatGroup);
    panel->twoPlayerToggle = two.toggle;
    panel->fourPlayerToggle = fourSeats.toggle;
    // Set before any choice is made here. The callback receives both states and acts only on `on`,
    // so the segment being switched off cannot overwrite the new count.
    two.toggle->onValueChanged = [panel](bool on) {
        if (on) panel->SetPlayerCOunt(2);
    };
    fourSeats.toggle->onValueChanged = [panel](bool on) {
        if (on) panel->SetPlayerCOunt(4);
    };

    AddLabel(*AtTop(*card, "ColoursTitle", 0, 436, {520, 32}), "Your colour", theme::kCaption,
             theme::kTextOnLight, true);
    Node* colours = AtTop(*card, "Colours", 0, 472, {540, 160});
    auto* colourGroup = colours->AddComponent<eng::ToggleGroup>();
    // The order must match kColourTitles and the pawn colours, because the loop uses one index for
    // the token, the title, the field and SetColor.
    eng::Toggle** fields[4] = {&panel->yellowToggle, &panel->blueToggle, &panel->redToggle,
                               &panel->greenToggle};
    for (int c = 0; c < 4; ++c) {
        // The four tokens stand 130 apart, at -195, -65, 65 and 195. With their rings the outer
        // ones reach 257 of the row's 270 units on either side.
        ToggleParts t = ColourChoice(*colours, c, -195 + 130 * float(c), *colourGroup);
        *fields[c] = t.toggle;
        // The colour is captured by value. By reference, all four callbacks would refer to a loop
        // variable that no longer exists.
        t.toggle->onValueChanged = [panel, c](bool on) {
            if (on) panel->SetColor(c);
        };
    }

    widgets::ButtonParts start = widgets::MakePrimaryButton(*card, "Start", 440);
    start.node->SetName("StartButton");
    start.node->SetAnchors({0.5f, 1}, {0.5f, 1});
    start.node->SetPivot({0.5f, 1});
    start.node->SetPosition({0, -672});
    start.button->AddListener([panel] { panel->StartGame(); });
    panel->button = start.button;
    return panel;
}

}  // namespace

// Builds both screens, stores them in the registry and connects the calls other code uses to open
// a search. It must run after the registry's asset list is set if the reels are to use those
// avatars, because the list is copied during the build.
void BuildSearchScreens(UIManager& registry, Node& screenRoot) {
    searchingPanel* search = BuildSearchingPanel(registry, screenRoot);
    registry.PlayerSearchPanel = search;
    // The three places point to one picture, as the player's card above the reels is the same for
    // every table size.
    registry.places.searchTwoPlayerPicture = search->UserImage;
    registry.places.searchThreePlayerPicture = search->UserImage;
    registry.places.searchFourPlayerPicture = search->UserImage;
    registry.playWithComputer = BuildPlayWithComputer(screenRoot);

    // The registry and the session keep these calls, possibly longer than the screen lives. They
    // therefore share a weak handle, and a call made after the screen is gone does nothing.
    std::weak_ptr<searchingPanel*> handle = search->Handle();
    registry.calls.openSearch = [handle](const std::string& tableId, const std::string& selectedGoti,
                                         int playerCount) {
        if (auto alive = handle.lock(); alive && *alive)
            (*alive)->SetDataAndOpen(tableId, selectedGoti, playerCount);
    };
    // Differs from openSearch only in the third argument, which is the bool true instead of a
    // player count. Keep it a bool, since C++ chooses between overloads by type.
    registry.calls.openSearchAndJoin = [handle](const std::string& tableId, const std::string& selectedGoti) {
        if (auto alive = handle.lock(); alive && *alive)
            (*alive)->SetDataAndOpen(tableId, selectedGoti, true);
    };
    // The session's call table is static, so this assignment replaces whatever rejoin call was
    // installed before.
    Game::Lobby::calls.RejoinReconnect = [handle] {
        if (auto alive = handle.lock(); alive && *alive) (*alive)->RejoinReconnect();
    };
}

}  // namespace qirova
