/*
 * Builds the withdrawal form and the two history screens as node trees and stores them in the
 * registry. Each screen's node is made inactive before its component is added, so building does
 * not trigger the work a screen does on opening. The form's builders fill in the pointers that
 * WithdrawScreen writes to and connect its inputs and toggles to its methods. Both histories come
 * from one template and differ in texts, screen type and row type; their rows are built later,
 * through the rowTemplate function each screen is given.
 */
#include "wallet/WithdrawScreens.h"

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/VisibleRows.h"
#include "shell/Widgets.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/PurchaseObj.h"
#include "wallet/WithdrawScreen.h"
#include "wallet/WithdrawalHistory.h"
#include "wallet/withdrawObj.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;

using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using Content = eng::InputField::ContentType;

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kInner = kContentWidth - 2 * theme::kMargin;               // 624

// ---- the form ----

constexpr float kBalanceTop = 168, kBalanceHeight = 152;
// The tops down to the form are fixed numbers that depend on each other: 168 + 152 + 24 = 344
// here, and 344 + 88 + 24 = 456 for the form. A changed height above means changing these too.
constexpr float kModesTop = 344, kModesHeight = 88;
constexpr float kFormTop = 456, kFormRow = 120, kFormPadding = 20;
// Five rows are built, but the bank mode shows the most at once: amount, account and IFSC. Three
// rows and the padding make 3 * 120 + 2 * 20 = 400.
constexpr float kFormHeight = 3 * kFormRow + 2 * kFormPadding;
// From here on the positions follow the form's height: 456 + 400 + 24 = 880.
constexpr float kPreviewTop = kFormTop + kFormHeight + 24, kPreviewLine = 48;
constexpr float kPreviewHeight = 3 * kPreviewLine + 24;
// 880 + 168 + 12 = 1060, just under the preview card.
constexpr float kMessageTop = kPreviewTop + kPreviewHeight + 12;

// Hangs a card of full content width from the top centre of the screen. Anchor and pivot are both
// at the top edge and y grows upwards, so a distance from the top is given as a negative position.
Node* CardAtTop(Node& screen, const std::string& name, float top, float height) {
    Node* card = widgets::MakeCard(screen, {kContentWidth, height});
    card->SetName(name);
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    card->SetPivot({0.5f, 1});
    card->SetPosition({0, -top});
    return card;
}

// One balance column: its caption above, the amount beside a coin below.
Text* BalanceColumn(Node& card, const std::string& name, const std::string& caption, float centreX,
                    Color amountColor) {
    // A third of the card less a gap of 16: 224 - 16 = 208.
    constexpr float kWidth = kContentWidth / 3 - 16;
    Node* column = card.AddChild(name);
    column->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    column->SetSize({kWidth, kBalanceHeight - 32}).SetPosition({centreX, 0});
    Node* label = AtTop(*column, "Caption", 0, 8, {kWidth, 34});
    AddLabel(*label, caption, theme::kCaption, theme::kTextOnDarkSecondary, false);
    Node* value = AtTop(*column, "Value", 0, 52, {kWidth, 52});
    eng::Image* coin = widgets::MakeIcon(*value, art::Icon::Rupee, 30);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({18, 0});
    Node* amount = AtLeft(*value, "Amount", 40, 0, {kWidth - 40, 52});
    // The "0" stands until the first answer with balances replaces it.
    return AddLabel(*amount, "0", 34, amountColor, true, TextAnchor::MiddleLeft);
}

void BuildBalances(Node& screen, WithdrawScreen& form) {
    Node* card = CardAtTop(screen, "Balances", kBalanceTop, kBalanceHeight);
    const float third = kContentWidth / 3;
    form.depositamt = BalanceColumn(*card, "Deposit", "Deposit", -third, theme::kTextOnDark);
    form.depositWin = BalanceColumn(*card, "Winnings", "Winnings", 0, theme::kTextOnDark);
    form.depositTotal = BalanceColumn(*card, "Total", "Total", third, theme::kGoldLight);
    // The columns are centred at -224, 0 and 224, so the dividers at -112 and 112 fall halfway
    // between them.
    for (float x : {-third / 2, third / 2}) {
        Node* divider = card->AddChild("Divider");
        divider->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        divider->SetSize({1, kBalanceHeight - 56}).SetPosition({x, 0});
        AddImage(*divider, nullptr, theme::kDivider);
    }
}

eng::Toggle* ModeToggle(Node& track, eng::ToggleGroup& group, const std::string& name,
                        const std::string& text, float width) {
    auto [cell, on] = widgets::MakeSegment(track, name, text, {width, kModesHeight});
    cell->AddComponent<eng::LayoutElement>()->preferredWidth = width;
    AddImage(*cell, nullptr, Color::Clear(), false, true);
    auto* toggle = cell->AddComponent<eng::Toggle>();
    // The lit part of the segment is the toggle's graphic and so follows its on and off state.
    toggle->graphic = on;
    // Sharing one group makes the three modes exclude each other.
    toggle->SetGroup(&group);
    return toggle;
}

void BuildModes(Node& screen, WithdrawScreen& form) {
    Node* track = widgets::MakeSegmentTrack(screen, "Modes", kModesTop, {kContentWidth, kModesHeight});
    auto* row = track->AddComponent<eng::HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    auto* group = track->AddComponent<eng::ToggleGroup>();
    const float width = kContentWidth / 3;
    form.UPI = ModeToggle(*track, *group, "UPI", "UPI", width);
    form.paytm = ModeToggle(*track, *group, "Paytm", "Paytm", width);
    form.bank = ModeToggle(*track, *group, "Bank", "Bank", width);
    // Set silently and before the listeners exist; the form itself is put in order when it opens.
    form.UPI->SetIsOn(true, false);
    WithdrawScreen* screenPtr = &form;
    // Going from one mode to another changes two toggles, one off and one on. Reacting to the one
    // that turns on keeps the mode being left from resetting the form again.
    form.UPI->onValueChanged = [screenPtr](bool on) {
        if (on) screenPtr->upiToggleButtonTap();
    };
    form.paytm->onValueChanged = [screenPtr](bool on) {
        if (on) screenPtr->paytmToggleButtonTap();
    };
    form.bank->onValueChanged = [screenPtr](bool on) {
        if (on) screenPtr->bankToggleButtonTap();
    };
}

// A caption over its input; hidden until its mode shows it.
Node* FormRow(Node& column, const std::string& name, const std::string& caption,
              const std::string& placeholder, Content content, int limit, eng::InputField*& field) {
    // The row goes back to the caller, who needs it to show and hide the input, while the input
    // itself is handed out through the field reference.
    Node* row = column.AddChild(name);
    row->SetSize({kInner, kFormRow});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kFormRow;
    Node* label = AtLeft(*row, "Caption", 0, 42, {kInner, 32});
    AddLabel(*label, caption, theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    widgets::InputParts input = widgets::MakeInputField(*row, placeholder, content, kInner);
    input.node->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    input.node->SetPosition({0, -16});
    input.field->characterLimit = limit;
    field = input.field;
    // WithdrawScreen::ShowRows turns on the rows of the current mode; until then none is seen.
    row->SetActive(false);
    return row;
}

void BuildForm(Node& screen, WithdrawScreen& form) {
    Node* card = CardAtTop(screen, "Form", kFormTop, kFormHeight);
    Node* column = card->AddChild("Fields");
    column->Stretch(0);
    auto* layout = column->AddComponent<eng::VerticalLayoutGroup>();
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->padding.top = kFormPadding;
    // Five digits allow up to 99999, more than the largest amount of 9999, so the limit on length
    // does not replace the range check.
    form.amountRow = FormRow(*column, "Amount", "Amount (whole rupees)", "Enter amount", Content::Digits,
                             WithdrawScreen::kAmountDigits, form.txtAmount);
    form.upiRow = FormRow(*column, "Upi", "UPI ID", "name@bank", Content::Standard, WithdrawScreen::kUpiChars,
                          form.txtUpi);
    form.phoneRow = FormRow(*column, "Phone", "Paytm phone number", "10-digit number", Content::Phone,
                            WithdrawScreen::kPhoneDigits, form.txtphoneNumber);
    form.accountRow = FormRow(*column, "Account", "Bank account number", "Account number", Content::Digits,
                              WithdrawScreen::kAccountDigits, form.txtAccountNumber);
    form.ifscRow = FormRow(*column, "Ifsc", "IFSC code", "e.g. HDFC0001234", Content::Standard,
                           WithdrawScreen::kIfscChars, form.txtifscCode);
    WithdrawScreen* screenPtr = &form;
    // Each change refreshes the preview, while the range is checked once editing ends; a check on
    // every key would refuse the 1 of 150.
    form.txtAmount->onValueChanged = [screenPtr](const std::string&) { screenPtr->AmountValueChanged(); };
    form.txtAmount->onEndEdit = [screenPtr](const std::string&) { screenPtr->AmountValueEndEdit(); };
}

Text* PreviewLine(Node& card, const std::string& name, const std::string& caption, int index,
                  Color valueColor, Text** captionOut = nullptr) {
    // Index 0, 1 and 2 give 48, 0 and -48, so the lines run from top to bottom around the middle
    // of the card.
    const float y = kPreviewLine * (1 - float(index));
    Node* left = AtLeft(card, name + "Caption", theme::kMargin, y, {kInner - 200, kPreviewLine});
    Text* captionText =
        AddLabel(*left, caption, theme::kBody, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    if (captionOut) *captionOut = captionText;
    // The value starts at 672 - 24 - 200 = 448, exactly where the caption ends (24 + 424), so the
    // two cannot overlap.
    Node* right = AtLeft(card, name, kContentWidth - theme::kMargin - 200, y, {200, kPreviewLine});
    return AddLabel(*right, "", 30, valueColor, true, TextAnchor::MiddleRight);
}

void BuildPreview(Node& screen, WithdrawScreen& form) {
    Node* card = CardAtTop(screen, "Preview", kPreviewTop, kPreviewHeight);
    form.withdrawTotal = PreviewLine(*card, "Requested", "Amount requested", 0, theme::kTextOnDark);
    // The caption of this line is kept as feePercent, because the server's answer rewrites it with
    // the percentage, such as "Processing fee 2.5%".
    form.withdrawFee = PreviewLine(*card, "Fee", "Processing fee", 1, theme::kTextOnDark, &form.feePercent);
    // withdrawamt is what remains after the fee and withdrawTotal the amount typed in, so they
    // must not be swapped here.
    form.withdrawamt = PreviewLine(*card, "Receive", "You will receive", 2, theme::kGoldLight);
}

// Puts the form together and returns its component. The node has to be inactive before the
// component is added, since WithdrawScreen::OnEnable sends a request. The parts are stored in the
// form's public pointers, and the lambdas hold the form itself.
WithdrawScreen* BuildWithdrawScreen(Node& screenRoot) {
    Node* node = screenRoot.AddChild("WithdrawScreen");
    node->Stretch(0);
    node->SetActive(false);  // built hidden: nothing is asked for before it opens
    auto* form = node->AddComponent<WithdrawScreen>();
    widgets::MakeBackground(*node);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *node, "Withdraw", [form] { form->CloseButtonTap(); }, false);
    form->closeButton = bar.back.button;
    BuildBalances(*node, *form);
    BuildModes(*node, *form);
    BuildForm(*node, *form);
    BuildPreview(*node, *form);

    Node* message = AtTop(*node, "Message", 0, kMessageTop, {kContentWidth, 40});
    form->txtMessage = AddLabel(*message, "", theme::kBody, theme::kDanger, true);
    // Plain text, so that characters that look like markup appear as they are.
    form->txtMessage->richText = false;

    widgets::ButtonParts send = widgets::MakePrimaryButton(*node, "Withdraw", kContentWidth - 96);
    send.node->SetName("WithdrawButton");
    send.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Measured from the bottom edge to the middle of the button, hence half its height on top of
    // the inset and the gap of 24.
    send.node->SetPosition({0, theme::kSafeBottom + 24 + theme::kButtonHeight / 2});
    send.button->AddListener([form] { form->WithdrawButtonTap(); });
    form->withdrawButton = send.button;
    return form;
}

// ---- the two history lists ----

constexpr float kListTop = 168;
// Every history row gets this height, whichever screen it belongs to.
constexpr float kRowHeight = theme::kListRow;

// Hands the pieces of a list from BuildList to BuildHistory, which copies them into the screen;
// the nodes belong to the tree, not to this struct.
struct HistoryParts {
    eng::Node* content = nullptr;
    eng::ScrollList* list = nullptr;
    eng::Text* emptyText = nullptr;
    eng::Node* loader = nullptr;
};

// A list under the title bar with its empty line and its own loader.
HistoryParts BuildList(Node& screen, const std::string& emptyLine, const std::string& loadingText) {
    Node* area = screen.AddChild("List");
    area->SetAnchors({0, 0}, {1, 1});
    // With anchors on opposite corners the size is relative to the parent, so the negative values
    // shrink the area by the side margins, the title space and the bottom inset.
    area->SetSize({-2 * theme::kMargin, -(kListTop + theme::kSafeBottom)});
    // Shifts the shrunken area so that each inset lands at its own end. With a bottom inset of 40,
    // the height loses 208 and the centre moves by (40 - 168) / 2 = -64, which leaves 168 free
    // above and 40 below.
    area->SetPosition({0, (theme::kSafeBottom - kListTop) / 2});
    Node* panel = area->AddChild("Panel");
    panel->Stretch(0);
    AddImage(*panel, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, emptyLine);
    VisibleRows::Attach(scroll);  // long histories draw like a screenful
    scroll.emptyText->GetNode().SetPosition({0, -24});

    Node* loader = AtTop(*area, "ListLoader", 0, 160, {kContentWidth, 200});
    Node* spinner = AtTop(*loader, "Spinner", 0, 0, {96, 96});
    AddImage(*spinner, art::SpinnerDots(), Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = AtTop(*loader, "Message", 0, 120, {kContentWidth, 40});
    AddLabel(*text, loadingText, theme::kBody, theme::kTextOnDarkSecondary, false);
    // Hidden at first; the history screen gets the pointer and decides when it shows.
    loader->SetActive(false);
    return {scroll.content, scroll.list, scroll.emptyText, loader};
}

struct RowLines {
    Text* id = nullptr;
    Text* date = nullptr;
    Text* amount = nullptr;
    Text* status = nullptr;
};

// Identifier over date at the left; at the right the amount beside a coin over the status, both
// starting at the coin; every line plain text.
RowLines BuildRowLines(Node& row) {
    constexpr float kRight = 200;
    // 672 - 72 - 200 = 400, so the left column runs from 24 to 424 and the right one from 448 to
    // 648, with a margin of 24 between and beside them.
    constexpr float kLeft = kContentWidth - 3 * theme::kMargin - kRight;
    constexpr float kRightX = kContentWidth - theme::kMargin - kRight;
    RowLines lines;
    Node* id = AtLeft(row, "ID", theme::kMargin, 18, {kLeft, 38});
    lines.id = AddLabel(*id, "", theme::kBody, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* date = AtLeft(row, "Date", theme::kMargin, -20, {kLeft, 32});
    lines.date =
        AddLabel(*date, "", theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    Node* coin = AtLeft(row, "Rupee", kRightX, 18, {28, 28});
    AddImage(*coin, art::IconSprite(art::Icon::Rupee), Color::White());
    // The coin is 28 wide and the amount starts 36 further on, which leaves a gap of 8; taking the
    // same 36 off the width keeps the right edge at 648.
    Node* amount = AtLeft(row, "Amount", kRightX + 36, 18, {kRight - 36, 38});
    lines.amount = AddLabel(*amount, "", 30, theme::kGoldLight, true, TextAnchor::MiddleLeft);
    Node* status = AtLeft(row, "Status", kRightX, -20, {kRight, 32});
    lines.status = AddLabel(*status, "", theme::kCaption, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    // Identifiers, dates and states come from the server and are shown character by character, not
    // read as markup.
    for (Text* t : {lines.id, lines.date, lines.amount, lines.status}) t->richText = false;
    return lines;
}

// A withdrawal or a purchase: both rows show the same four lines.
template <class Row>
Row* BuildHistoryRow(Node& content, const std::string& name) {
    Node* row = widgets::MakeListRow(content, name);
    row->SetSize({0, kRowHeight});
    // Row can be any component with the text pointers ID, date, amount and Status; a new kind of
    // history needs just those to use this template.
    auto* item = row->AddComponent<Row>();
    RowLines lines = BuildRowLines(*row);
    item->ID = lines.id;
    item->date = lines.date;
    item->amount = lines.amount;
    item->Status = lines.status;
    // Returned inactive, so no empty row flashes up; it has to be activated once its lines are
    // filled.
    row->SetActive(false);
    return item;
}

// Builds a complete history screen for a type that offers CloseButtonTap, dataParent, scrollView,
// emptyText and loader. The node is inactive before the component is added, as with the form. The
// caller still has to set rowTemplate, since the row type is not known here.
template <class Screen>
Screen* BuildHistory(Node& screenRoot, const std::string& name, const std::string& title,
                     const std::string& emptyLine, const std::string& loadingText) {
    Node* node = screenRoot.AddChild(name);
    node->Stretch(0);
    node->SetActive(false);
    auto* screen = node->AddComponent<Screen>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, title, [screen] { screen->CloseButtonTap(); }, false);
    HistoryParts parts = BuildList(*node, emptyLine, loadingText);
    screen->dataParent = parts.content;
    screen->scrollView = parts.list;
    screen->emptyText = parts.emptyText;
    screen->loader = parts.loader;
    return screen;
}

}  // namespace

// Builds all three screens under the given root and registers them. The row templates are set
// right after building, while the screens are still hidden, so they are in place before a history
// can open.
void BuildWithdrawScreens(UIManager& registry, Node& screenRoot) {
    registry.withdrawScreen = BuildWithdrawScreen(screenRoot);

    auto* withdrawals = BuildHistory<WithdrawalHistory>(screenRoot, "WithdrawalHistory", "Withdrawal History",
                                                        "No withdrawals yet", "Loading withdrawals...");
    // Each call makes a new row under the parent it is given. The function captures nothing, so it
    // can be called long after this builder has returned.
    withdrawals->rowTemplate = [](Node& parent) {
        return BuildHistoryRow<withdrawObj>(parent, "Withdrawal");
    };
    registry.withdrawalHistory = withdrawals;

    auto* purchases = BuildHistory<PurchaseHistory>(screenRoot, "PurchaseHistory", "Purchase History",
                                                    "No purchases yet", "Loading purchases...");
    purchases->rowTemplate = [](Node& parent) { return BuildHistoryRow<PurchaseObj>(parent, "Purchase"); };
    registry.purchaseHistory = purchases;
}

}  // namespace qirova
