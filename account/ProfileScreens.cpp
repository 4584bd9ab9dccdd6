/*
 * Builds three hidden full-screen nodes under one root: the profile, its editor and the earnings
 * report. Each builder attaches the screen's component first, then adds the visible parts, storing
 * pointers to the texts, images and inputs in the component's fields and making the buttons call
 * its methods. No player data is read here; figures start as "0" or blank until the component
 * writes them. BuildProfileScreens runs the three builders, links the editor and report to the
 * profile, and only then hands the results to the registry. Sizes are canvas units, and many
 * offsets add up the heights of the cards above them, so a changed height must be followed
 * through.
 */
#include "account/ProfileScreens.h"

#include <functional>
#include <memory>
#include <string>

#include "account/PlayerProfile.h"
#include "account/ReportData.h"
#include "account/ReportScreen.h"
#include "account/UpdateProfile.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/VisibleRows.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;
using build::Centred;
using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kTop = 168;                                                // below the title bar

// A themed button over the whole node.
eng::Button* Tappable(Node& node, std::function<void()> action) {
    // A second image is avoided on a node that already has one. A node without one gets a fully
    // transparent image, which gives the button something to cover without changing the look.
    if (!node.GetComponent<eng::Image>()) AddImage(node, nullptr, Color::Clear(), false, true);
    auto* button = node.AddComponent<widgets::ThemedButton>();
    button->AddListener(std::move(action));
    return button;
}

// A panel card placed from the screen's top left, in canvas units.
Node* CardAt(Node& screen, const std::string& name, float x, float top, eng::Vec2 size) {
    // Anchor and pivot both go to the top left corner, so the position is the card's own corner.
    // Callers pass the distance down from the top and the sign is turned here: a top of 168
    // becomes y = -168.
    Node* card = widgets::MakeCard(screen, size);
    card->SetName(name);
    card->SetAnchors({0, 1}, {0, 1});
    card->SetPivot({0, 1});
    card->SetPosition({x, -top});
    return card;
}

// A figure with its caption; the value line is returned.
Text* Figure(Node& card, float cardWidth, const std::string& caption, float valueSize, Color valueColor,
             float captionY, float valueY) {
    // The caption and value share a width 32 less than the card's, so a 328 wide card leaves 296
    // for text. The value's box is 8 higher than its font size, 48 for size 40.
    const float width = cardWidth - 32;
    Node* c = AtTop(card, "Caption", 0, captionY, {width, 30});
    AddLabel(*c, caption, theme::kCaption, theme::kTextOnDarkSecondary, false);
    Node* v = AtTop(card, "Value", 0, valueY, {width, valueSize + 8});
    return AddLabel(*v, "0", valueSize, valueColor, true);
}

// ---- the profile ----

void BuildPlayerCard(Node& screen, PlayerProfile& profile) {
    // The height of 208 is used again as a plain number in BuildStatistics, where the first row of
    // figures is placed below this card. Change both together.
    Node* card = CardAt(screen, "PlayerCard", theme::kMargin, kTop, {kContentWidth, 208});
    constexpr float kPicture = 144;
    Node* picture = AtLeft(*card, "Picture", 24, 0, {kPicture, kPicture});
    profile.ProfilePic = AddImage(*picture, nullptr, Color::White(), false, true);
    profile.ProfilePic->preserveAspect = true;
    Node* ring = picture->AddChild("Ring");
    // The negative margin makes the ring reach 5 units outside the picture on each side: 144
    // becomes 154. The outline's radius of 144 / 2 + 5 = 77 is half of that, which makes it a
    // circle.
    ring->Stretch(-5);
    AddImage(*ring, art::RoundedOutline(kPicture / 2 + 5, 4), theme::kGoldLight, true);

    // Texts start at 24 + 144 + 24 = 192, right of the picture with a gap of 24. The width left is
    // 672 - 192 - 24 = 456, of which the referral code gets 456 - 156 = 300 after its caption.
    constexpr float kTextLeft = 24 + kPicture + 24;
    constexpr float kTextWidth = kContentWidth - kTextLeft - 24;
    Node* name = AtLeft(*card, "Name", kTextLeft, 64, {kTextWidth, 48});
    profile.playerName = AddLabel(*name, "", 36, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* id = AtLeft(*card, "PlayerId", kTextLeft, 24, {kTextWidth, 32});
    profile.txtPlayerId =
        AddLabel(*id, "", theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    Node* code = AtLeft(*card, "Referral", kTextLeft, -10, {kTextWidth, 32});
    Node* codeCaption = AtLeft(*code, "Caption", 0, 0, {150, 32});
    AddLabel(*codeCaption, "Referral code", theme::kCaption, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    Node* codeValue = AtLeft(*code, "Code", 156, 0, {kTextWidth - 156, 32});
    profile.txtRefferal =
        AddLabel(*codeValue, "", theme::kCaption, theme::kGoldLight, true, TextAnchor::MiddleLeft);

    widgets::ButtonParts edit = widgets::MakeSecondaryButton(*card, "Edit Profile", 240);
    edit.node->SetName("EditProfile");
    edit.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    edit.node->SetSize({240, 64});
    // The position is that of the button's centre, so half its width is added: 192 + 120 = 312
    // puts the left edge at 192, in line with the name and the player id. SetSize above must keep
    // the 240 for this to hold.
    edit.node->SetPosition({kTextLeft + 120, -66});
    // The lambda holds a reference to the component, not a copy. That works because the button
    // sits below the component's own node; a button placed elsewhere would need a handle such as
    // the one openProfile uses.
    edit.button->AddListener([&profile] { profile.OpenEditProfile(); });
}

void BuildStatistics(Node& screen, PlayerProfile& profile) {
    constexpr float kHalf = (kContentWidth - 16) / 2;  // 328
    // The rows follow from the card heights: 168 + 208 + 24 = 400 for the first, and 400 + 112 +
    // 16 = 528 for the second, where 112 is the height of a figure card and 16 the gap.
    constexpr float kRow1 = kTop + 208 + 24, kRow2 = kRow1 + 128;
    Node* earn = CardAt(screen, "TotalEarning", theme::kMargin, kRow1, {kHalf, 112});
    profile.txtTotalEarning = Figure(*earn, kHalf, "Total earning (\u20B9)", 40, theme::kGoldLight, 14, 50);
    Node* won = CardAt(screen, "GamesWon", theme::kMargin + kHalf + 16, kRow1, {kHalf, 112});
    profile.txtTotalGamesWon = Figure(*won, kHalf, "Games won", 40, theme::kTextOnDark, 14, 50);
    Node* rate = CardAt(screen, "WinRate", theme::kMargin, kRow2, {kHalf, 112});
    profile.txtwinRate = Figure(*rate, kHalf, "Win rate", 40, theme::kTextOnDark, 14, 50);
    Node* refer = CardAt(screen, "ReferEarn", theme::kMargin + kHalf + 16, kRow2, {kHalf, 112});
    profile.txtReferEarn = Figure(*refer, kHalf, "Referral earning (\u20B9)", 40, theme::kGoldLight, 14, 50);

    // wins by table size; a tap opens that table size's history
    constexpr float kSection = kRow2 + 112 + 24;
    Node* caption = AtTop(screen, "TablesCaption", 0, kSection, {kContentWidth, 34});
    AddLabel(*caption, "Wins by table \u2014 tap for the game history", theme::kCaption,
             theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    // Three cards with two gaps of 16 fill the content width: (672 - 32) / 3 is about 213.3.
    constexpr float kThird = (kContentWidth - 32) / 3;
    // One row per table size. `line` is the address of the profile's text pointer, filled in by
    // the loop, and `open` is the method a tap calls, so a new table size needs a field and a
    // method in PlayerProfile as well as a wider split of the row.
    struct Table {
        const char* name;
        const char* label;
        Text** line;
        void (PlayerProfile::*open)();
    } tables[3] = {
        {"TwoPlayers", "2 Players", &profile.txtTwoPlayersWin, &PlayerProfile::Open2PlayerWinningResult},
        {"ThreePlayers", "3 Players", &profile.txtThreePlayersWin, &PlayerProfile::Open3PlayerWinningResult},
        {"FourPlayers", "4 Players", &profile.txtFourPlayersWin, &PlayerProfile::Open4PlayerWinningResult}};
    for (int i = 0; i < 3; ++i) {
        // Cards step by about 213.3 + 16 = 229.3, so the third starts 458.7 from the margin and
        // ends at 672. Their top is 664 + 42 = 706, which leaves room for the caption line above.
        Node* card = CardAt(screen, tables[i].name, theme::kMargin + float(i) * (kThird + 16), kSection + 42,
                            {kThird, 152});
        *tables[i].line = Figure(*card, kThird, tables[i].label, 44, theme::kTextOnDark, 14, 52);
        Node* more = AtTop(*card, "History", 0, 112, {kThird - 32, 28});
        AddLabel(*more, "History \u203A", theme::kCaption, theme::kGoldLight, true);
        // `open` is copied into the lambda because `tables` is a local array that is gone when the
        // tap comes. The whole card is the tap area, not just the "History" label.
        Tappable(*card, [&profile, open = tables[i].open] { (profile.*open)(); });
    }

    // Adds up the block above: 664 for the section, 42 down to the cards, 152 for their height and
    // a gap of 16 give 874.
    constexpr float kTournament = kSection + 42 + 152 + 16;
    Node* tour = CardAt(screen, "TournamentWins", theme::kMargin, kTournament, {kContentWidth, 96});
    Node* tourCaption = AtLeft(*tour, "Caption", 24, 0, {400, 36});
    AddLabel(*tourCaption, "Tournament wins", theme::kBody, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    // Starts at 672 - 224 = 448 and is 200 wide, so the right-aligned number ends at 648, leaving
    // the same 24 on the right as the caption has on the left.
    Node* tourValue = AtLeft(*tour, "Value", kContentWidth - 224, 0, {200, 48});
    profile.txtTournamentWin =
        AddLabel(*tourValue, "0", 40, theme::kGoldLight, true, TextAnchor::MiddleRight);
    Tappable(*tour, [&profile] { profile.OpenTournamentWins(); });
}

void BuildProfileButtons(Node& screen, PlayerProfile& profile) {
    constexpr float kHalf = (kContentWidth - 16) / 2;
    widgets::ButtonParts report = widgets::MakePrimaryButton(screen, "Earnings Report", kHalf);
    report.node->SetName("Report");
    report.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Positions count from the middle of the bottom edge to the button's centre. With a width of
    // 328 the centres lie at -172 and +172, which leaves 16 between the buttons and spans 672 in
    // all. Half the button height is added so that the lower edge, not the centre, is 40 above the
    // safe area.
    report.node->SetPosition({-(kHalf + 16) / 2, theme::kSafeBottom + 40 + theme::kButtonHeight / 2});
    report.button->AddListener([&profile] { profile.OpenReportResult(); });
    widgets::ButtonParts refer = widgets::MakeSecondaryButton(screen, "Refer & Earn", kHalf);
    refer.node->SetName("ReferAndEarn");
    refer.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    refer.node->SetPosition({(kHalf + 16) / 2, theme::kSafeBottom + 40 + theme::kButtonHeight / 2});
    refer.button->AddListener([&profile] { profile.OpenReferNEarn(); });
}

PlayerProfile* BuildProfile(Node& screenRoot) {
    Node* node = screenRoot.AddChild("PlayerProfile");
    node->Stretch(0);
    node->SetActive(false);  // built hidden: nothing is asked for before it opens
    // The component must exist before the three builders below run, since they write the pointers
    // to their texts and images into its fields and bind its methods to buttons.
    auto* profile = node->AddComponent<PlayerProfile>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "My Profile", [profile] { profile->CloseWindow(); }, false);
    BuildPlayerCard(*node, *profile);
    BuildStatistics(*node, *profile);
    BuildProfileButtons(*node, *profile);
    return profile;
}

// ---- the editor ----

widgets::InputParts FieldAt(Node& card, const std::string& name, const std::string& caption, float top,
                            eng::InputField::ContentType type = eng::InputField::ContentType::Standard) {
    // The caption takes 28 units and the input starts 32 below `top`, a gap of 4. BuildEditor
    // calls this at 16, 132 and 248, a step of 116 per field, so a further field needs a higher
    // card.
    Node* c = AtTop(card, name + "Caption", 0, top, {kContentWidth - 48, 28});
    AddLabel(*c, caption, theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    widgets::InputParts field = widgets::MakeInputField(card, caption, type, kContentWidth - 48);
    field.node->SetName(name);
    field.node->SetAnchors({0.5f, 1}, {0.5f, 1});
    field.node->SetPivot({0.5f, 1});
    field.node->SetPosition({0, -(top + 32)});
    return field;
}

void BuildPicturePicker(Node& screen, UpdateProfile& editor) {
    Node* card = CardAt(screen, "Picture", theme::kMargin, kTop, {kContentWidth, 200});
    constexpr float kPreview = 160;
    Node* preview = AtLeft(*card, "Preview", 20, 0, {kPreview, kPreview});
    AddImage(*preview, art::RoundedRect(theme::kInputRadius), Color(0, 0, 0, 80), true);
    // The preview starts with this text visible and both the picture and the remove button
    // inactive. The editor receives pointers to the three so that it can switch between the empty
    // and the filled state.
    Node* placeholder = preview->AddChild("Placeholder");
    placeholder->Stretch(0);
    AddLabel(*placeholder, "No picture", theme::kCaption, theme::kTextOnDarkSecondary, false);
    editor.uploadImgIcon = placeholder;
    Node* shown = preview->AddChild("Picture");
    shown->Stretch(-6);
    editor.UploadedImage = AddImage(*shown, nullptr, Color::White());
    editor.UploadedImage->preserveAspect = true;
    shown->SetActive(false);
    // Added after the placeholder and the picture, so that it lies above them in the corner and
    // its tap is not covered.
    widgets::ButtonParts remove = widgets::MakeIconButton(*preview, art::Icon::Close);
    remove.node->SetName("Remove");
    remove.node->SetSize({56, 56});
    remove.node->SetAnchors({1, 1}, {1, 1});
    remove.node->SetPosition({-8, -8});
    remove.button->AddListener([&editor] { editor.UploadedImageCloseButtonTap(); });
    editor.UploadedImageclose = remove.node;
    remove.node->SetActive(false);

    // The right-hand column begins at 20 + 160 + 20 = 200 and is 672 - 200 - 20 = 452 wide. The
    // input is placed by its centre, hence 200 + 226 = 426 for its x.
    constexpr float kRight = 20 + kPreview + 20;
    constexpr float kRightWidth = kContentWidth - kRight - 20;
    Node* caption = AtLeft(*card, "Caption", kRight, 64, {kRightWidth, 30});
    AddLabel(*caption, "Picture file (PNG or JPEG)", theme::kCaption, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    widgets::InputParts path = widgets::MakeInputField(*card, "Path, or drop a file here",
                                                       eng::InputField::ContentType::Standard, kRightWidth);
    path.node->SetName("PicturePath");
    path.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    path.node->SetPosition({kRight + kRightWidth / 2, 4});
    // The submitted text is ignored: PickTypedPicture takes no argument, so Enter and the Preview
    // button run the same call. The editor gets the input itself through inPicturePath.
    path.field->onSubmit = [&editor](const std::string&) { editor.PickTypedPicture(); };
    editor.inPicturePath = path.field;
    widgets::ButtonParts show = widgets::MakeSecondaryButton(*card, "Preview", 200);
    show.node->SetName("ShowPicture");
    show.node->SetSize({200, 56});
    show.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    show.node->SetPosition({kRight + 100, -68});
    show.button->AddListener([&editor] { editor.PickTypedPicture(); });
}

void BuildAvatarGrid(Node& screen, UpdateProfile& editor, const std::vector<eng::SpriteRef>& avatars,
                     float top) {
    Node* caption = AtTop(screen, "AvatarsCaption", 0, top, {kContentWidth, 32});
    AddLabel(*caption, "Choose an avatar", theme::kCaption, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    constexpr int kColumns = 6;
    // Whatever six cells leave over is shared among the five gaps: (672 - 576) / 5 = 19.2. More
    // columns or larger cells must still leave a gap that is not negative.
    constexpr float kCell = 96, kGap = (kContentWidth - kColumns * kCell) / (kColumns - 1);
    // The grid's height is for two rows, 2 * 96 + 16 = 208, which is up to 12 avatars at six per
    // row.
    Node* grid = AtTop(screen, "Avatars", 0, top + 40, {kContentWidth, 2 * kCell + 16});
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        // Fills row by row from the top left. Avatar 7 gets column 1 and row 1, so x = 96 + 19.2 =
        // 115.2 and y = -112.
        const int column = int(i) % kColumns, row = int(i) / kColumns;
        Node* cell = grid->AddChild("Avatar" + std::to_string(i));
        cell->SetAnchors({0, 1}, {0, 1});
        cell->SetPivot({0, 1});
        cell->SetSize({kCell, kCell})
            .SetPosition({float(column) * (kCell + kGap), -float(row) * (kCell + 16)});
        Node* face = cell->AddChild("Face");
        face->Stretch(-6);
        AddImage(*face, avatars[i], Color::White(), false, true)->preserveAspect = true;
        // The gold ring and the tick are children of one node, so a single SetActive shows or
        // hides the whole mark. It comes after the face in order to draw over it.
        Node* mark = cell->AddChild("Selected");
        mark->Stretch(0);
        AddImage(*mark, art::RoundedOutline(kCell / 2, 5), theme::kGoldLight, true);
        Node* tick = AtTop(*mark, "Tick", 32, 58, {36, 36});
        AddImage(*tick, art::Circle(), theme::kSuccess);
        widgets::MakeIcon(*tick, art::Icon::Check, 26);
        mark->SetActive(false);
        // The mark's place in this list equals the id that the cell passes to ProfileImageSet, so
        // marks must be added in avatar order and without skipping any.
        editor.SelectedAvatarTabs.push_back(mark);
        const int id = int(i);
        Tappable(*cell, [&editor, id] { editor.ProfileImageSet(id); });
    }
}

UpdateProfile* BuildEditor(Node& screenRoot, const std::vector<eng::SpriteRef>& avatars) {
    Node* node = screenRoot.AddChild("UpdateProfile");
    node->Stretch(0);
    // Hidden before the component is attached, in the same order as BuildProfile, so the editor
    // does not become active while its fields are still null.
    node->SetActive(false);
    auto* editor = node->AddComponent<UpdateProfile>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Edit Profile", [editor] { editor->CloseWindow(); }, false);
    BuildPicturePicker(*node, *editor);

    // 168 + 200 + 16 = 384, where 200 is the height of the card made in BuildPicturePicker. The
    // avatar grid then starts at 384 + 368 + 20 = 772, below this card's own height of 368.
    constexpr float kFields = kTop + 200 + 16;
    Node* fields = CardAt(*node, "Details", theme::kMargin, kFields, {kContentWidth, 368});
    widgets::InputParts name = FieldAt(*fields, "Name", "Name", 16);
    name.field->characterLimit = 30;
    editor->inPlayerName = name.field;
    widgets::InputParts email = FieldAt(*fields, "Email", "Email", 132);
    editor->inEmailName = email.field;
    widgets::InputParts phone = FieldAt(*fields, "Phone", "Phone", 248, eng::InputField::ContentType::Phone);
    // The phone number is shown but cannot be typed over here; name and email stay editable.
    phone.field->readOnly = true;
    editor->inPlayerPhone = phone.field;

    BuildAvatarGrid(*node, *editor, avatars, kFields + 368 + 20);

    widgets::ButtonParts save = widgets::MakePrimaryButton(*node, "Save", 420);
    save.node->SetName("Save");
    save.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    save.node->SetPosition({0, theme::kSafeBottom + 24 + theme::kButtonHeight / 2});
    save.button->AddListener([editor] { editor->SelectButtonTap(); });
    return editor;
}

// ---- the report ----

// columns: date, purchase, win, bet, refer, other
constexpr float kReportX[6] = {16, 176, 272, 368, 464, 560};
// The header and the day rows both use these two arrays, which keeps captions above their values.
// Each column ends 4 before the next begins, as in 16 + 156 = 172 against 176, and the last ends
// at 560 + 96 = 656, 16 short of the content width.
constexpr float kReportWidth[6] = {156, 92, 92, 92, 92, 96};

ReportData* BuildReportRow(Node& content) {
    Node* row = content.AddChild("Day");
    row->SetSize({0, 88});
    // The list's layout takes a row's height from this element, so it repeats the 88 set as the
    // node's size; keep the two equal.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = 88;
    AddImage(*row, art::RoundedRect(20), theme::kPanel, true);
    auto* day = row->AddComponent<ReportData>();
    // The order must match the column arrays and the captions in BuildReport: win stands before
    // bet here. Swapping two entries would put values under the wrong heading with no error.
    Text** cells[6] = {&day->date, &day->purchase, &day->win, &day->bet, &day->refer, &day->other};
    for (int i = 0; i < 6; ++i) {
        Node* cell = AtLeft(*row, "Cell" + std::to_string(i), kReportX[i], 0, {kReportWidth[i], 40});
        *cells[i] = AddLabel(*cell, "", i == 0 ? theme::kCaption : theme::kBody,
                             i == 0 ? theme::kTextOnDark : theme::kTextOnDark, i != 0,
                             i == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    }
    return day;
}

ReportScreen* BuildReport(Node& screenRoot) {
    Node* node = screenRoot.AddChild("ReportScreen");
    node->Stretch(0);
    node->SetActive(false);
    auto* report = node->AddComponent<ReportScreen>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Earnings Report", [report] { report->CloseWindow(); }, false);

    // the three periods
    constexpr float kTabsHeight = 72;
    Node* track = widgets::MakeSegmentTrack(*node, "Filters", kTop, {kContentWidth, kTabsHeight});
    // The radius of 72 / 2 - 6 = 30 is half the height left when the frame is inset by 6 on each
    // side, 72 - 12 = 60, so the ends come out fully round.
    report->filterOn = art::RoundedRect(kTabsHeight / 2 - 6);
    report->filterOff = art::RoundedOutline(kTabsHeight / 2 - 6, 2);
    const char* labels[3] = {"Today", "Weekly", "Monthly"};
    const float segment = kContentWidth / 3;
    for (int i = 0; i < 3; ++i) {
        // Returns the segment and the node that marks it as chosen. The index i ties together the
        // label, the background, the frame and the argument of OnSelectFilter: 0 is "Today", 1
        // "Weekly", 2 "Monthly".
        auto [cell, on] = widgets::MakeSegment(*track, labels[i], labels[i], {segment, kTabsHeight}, i);
        report->filterBackgrounds[std::size_t(i)] = on;
        // the outline of a choice not taken, under its label
        Node* frame = cell->AddChild("Frame");
        frame->Stretch(6);
        frame->SetSiblingIndex(0);
        report->filterImages[std::size_t(i)] =
            AddImage(*frame, report->filterOff, Color(255, 255, 255, 90), true);
        Tappable(*cell, [report, i] { report->OnSelectFilter(i); });
    }

    // column captions
    constexpr float kHeaderTop = kTop + kTabsHeight + 20;
    Node* header = AtTop(*node, "Columns", 0, kHeaderTop, {kContentWidth, 48});
    AddImage(*header, art::RoundedRect(24), Color(0, 0, 0, 70), true);
    const char* captions[6] = {"Date", "Purchase", "Win", "Bet", "Refer", "Other"};
    for (int i = 0; i < 6; ++i) {
        Node* cell = AtLeft(*header, captions[i], kReportX[i], 0, {kReportWidth[i], 32});
        AddLabel(*cell, captions[i], theme::kCaption - 2, theme::kTextOnDarkSecondary, true,
                 i == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    }

    // the totals at the bottom
    constexpr float kTotalsHeight = 152;
    Node* totals = widgets::MakeCard(*node, {kContentWidth, kTotalsHeight});
    totals->SetName("Totals");
    totals->SetAnchors({0.5f, 0}, {0.5f, 0});
    totals->SetPivot({0.5f, 0});
    totals->SetPosition({0, theme::kSafeBottom + 16});
    Node* title = AtTop(*totals, "Title", 0, 12, {kContentWidth - 48, 34});
    AddLabel(*title, "Totals", theme::kBody, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    // Follows captions[1] to captions[5]; the date has no total, which is why the loop below reads
    // captions[i + 1]. Both lists must change together.
    Text** lines[5] = {&report->txtTotalPurchase, &report->txtTotalWin, &report->txtTotalBet,
                       &report->txtTotalRefer, &report->txtTotalOther};
    // Five equal columns inside margins of 16: (672 - 32) / 5 = 128, so they start at 16, 144,
    // 272, 400 and 528 and do not line up with the day columns.
    const float fifth = (kContentWidth - 32) / 5;
    for (int i = 0; i < 5; ++i) {
        Node* column = AtLeft(*totals, std::string(captions[i + 1]), 16 + float(i) * fifth, -20, {fifth, 88});
        Node* c = AtTop(*column, "Caption", 0, 4, {fifth - 8, 28});
        AddLabel(*c, captions[i + 1], theme::kCaption - 2, theme::kTextOnDarkSecondary, false);
        Node* v = AtTop(*column, "Value", 0, 36, {fifth - 8, 40});
        *lines[i] = AddLabel(*v, "", 30, theme::kGoldLight, true);
    }

    // the days
    constexpr float kListTop = kHeaderTop + 48 + 12;
    // The space kept free at the bottom: the totals card with its offset of 16 from the safe area,
    // plus a gap of 16 above it.
    constexpr float kListBottom = theme::kSafeBottom + 16 + kTotalsHeight + 16;
    Node* area = node->AddChild("Days");
    area->SetAnchors({0, 0}, {1, 1});
    // The anchors span the whole screen, so the size is a difference from it: the list is lower
    // than the screen by the top and bottom insets together. As the position moves the centre,
    // half the difference of the insets is needed to respect both. With insets of 320 and 184 the
    // height shrinks by 504 and the centre drops by 68.
    area->SetSize({-2 * theme::kMargin, -(kListTop + kListBottom)});
    area->SetPosition({0, (kListBottom - kListTop) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, "Nothing earned or spent in this period");
    VisibleRows::Attach(scroll);  // long histories draw like a screenful
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) column->spacing = 10;
    report->RootParent = scroll.content;
    report->emptyText = scroll.emptyText;
    // The report screen gets a function rather than a finished row, so it can make one row per day
    // under a parent it chooses. The lambda captures nothing and so depends on no object from this
    // build.
    report->rowTemplate = [](Node& parent) { return BuildReportRow(parent); };
    return report;
}

}  // namespace

void BuildProfileScreens(UIManager& registry, Node& screenRoot) {
    PlayerProfile* profile = BuildProfile(screenRoot);
    std::vector<eng::SpriteRef> avatars = art::Avatars();
    // The loaded avatar list replaces the built-in one only when it has entries; without the asset
    // object, or with an empty list, the built-in set stays. The cells are made from the list as
    // it is at this moment.
    if (registry.assetOfGame && !registry.assetOfGame->profileAvatarList.profileAvatarSprite.empty())
        avatars = registry.assetOfGame->profileAvatarList.profileAvatarSprite;
    UpdateProfile* editor = BuildEditor(screenRoot, avatars);
    ReportScreen* report = BuildReport(screenRoot);
    // The two other screens are built after the profile, so their pointers can be filled in only
    // now. This must happen before the profile is opened, as its buttons lead to them.
    profile->editor = editor;
    profile->report = report;

    registry.profileScreen = profile;
    registry.updateProfileScreen = editor;
    registry.ReportPanel = report;
    registry.places.profileScreenPicture = profile->ProfilePic;
    registry.places.profileScreenName = profile->playerName;
    registry.places.profileEditorName = editor->inPlayerName;
    // Needs the profile's shared handle to exist already; taken from an empty one, the weak
    // pointer would stay expired and openProfile would do nothing.
    std::weak_ptr<PlayerProfile*> handle = profile->Handle();
    registry.calls.openProfile = [handle] {
        // Checks both levels, the shared handle and the pointer it holds, so a call that comes
        // after the profile has gone is ignored. The locked copy keeps the handle itself alive
        // during the call.
        if (auto alive = handle.lock(); alive && *alive) (*alive)->CallEvent();
    };
}

}  // namespace qirova
