/*
 * Builds the node trees of the deposit screens and connects them to the components that run them.
 * BuildDepositScreens makes the plan list, the payment page and the store purchase panel under one
 * root and puts each in its registry slot. A screen builder starts with a switched-off node and
 * its component, then adds widgets, storing their pointers in the component and sending taps to
 * its methods. List rows come later, from factories that return a hidden row. Kept purchases reach
 * the panel through a weak handle, because their keeper sits outside the screens.
 */
#include "wallet/DepositScreens.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"
#include "wallet/InAppPurchaseObject.h"
#include "wallet/InAppPurchasePanel.h"
#include "wallet/PendingStorePurchases.h"
#include "wallet/ShopScreen.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/StoreScreen.h"
#include "wallet/UpiPaymentPanel.h"
#include "wallet/storeItem.h"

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
// The list starts at 272. The intro text above it runs from 168 to 256 (40 + 112 + 16, then 88
// high), which leaves a gap of 16; change these together.
constexpr float kListTop = 40 + 112 + 120;
constexpr float kRowHeight = 136, kRowSpacing = 16;
constexpr float kSheetHeight = 560;

// ---- shared pieces ----

struct ListParts {
    Node* content = nullptr;
    Text* emptyText = nullptr;
    Node* loader = nullptr;
    eng::ScrollList* scroll = nullptr;
};

// A scrolling list below `top` with its empty line and a loader that says `loadingText`.
ListParts BuildList(Node& screen, float top, const std::string& emptyLine, const std::string& loadingText) {
    // The area is stretched over the screen, so its size is an offset from the screen's: the
    // height loses `top` and the safe bottom. Moving the centre by half their difference then puts
    // the upper edge exactly `top` below the screen's top and the lower edge kSafeBottom above its
    // bottom.
    Node* area = screen.AddChild("List");
    area->SetAnchors({0, 0}, {1, 1});
    area->SetSize({-2 * theme::kMargin, -(top + theme::kSafeBottom)});
    area->SetPosition({0, (theme::kSafeBottom - top) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, emptyLine);
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) {
        column->spacing = kRowSpacing;
        column->padding.bottom = kRowSpacing;
    }
    // The loader hangs off the list area and not off the scroll content, so it is not laid out as
    // a row. It starts hidden, and the owner of the list has to show it.
    Node* loader = AtTop(*area, "ListLoader", 0, 120, {kContentWidth, 200});
    Node* spinner = AtTop(*loader, "Spinner", 0, 0, {96, 96});
    AddImage(*spinner, art::SpinnerDots(), Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = AtTop(*loader, "Message", 0, 120, {kContentWidth, 40});
    AddLabel(*text, loadingText, theme::kBody, theme::kTextOnDarkSecondary);
    loader->SetActive(false);
    return {scroll.content, scroll.emptyText, loader, scroll.list};
}

// A coin and an amount in gold, left-aligned in `parent`.
Text* AddChips(Node& parent, float x, float size) {
    // Positions are centres for the coin and left edges for the amount. With size 48 the coin's
    // centre is 24 past x and the amount starts 64 past x, the same offset the callers give their
    // caption. Both sit 12 above the middle to leave room for that caption.
    eng::Image* coin = widgets::MakeIcon(parent, art::Icon::Rupee, size);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({x + size / 2, 12});
    Node* amount = AtLeft(parent, "Amount", x + size + 16, 12, {260, size + 8});
    return AddLabel(*amount, "0", size, theme::kGoldLight, true, TextAnchor::MiddleLeft);
}

// A primary button whose label is a price, after a rupee sign when `rupee`.
Text* AddPriceButton(Node& row, widgets::ButtonParts& out, bool rupee) {
    // The button gets an empty label of its own; the price is a separate text, returned so that
    // the row can fill it, while `out` hands back the button for wiring.
    out = widgets::MakePrimaryButton(row, "", 208);
    out.node->SetName("Buy");
    out.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    // The position is that of the button's centre, so 104, half of the 208 width, is added to the
    // margin to keep the right edge one margin inside the row.
    out.node->SetPosition({-theme::kMargin - 104, 0});
    if (rupee) {
        Node* sign = AtLeft(*out.node, "Rupee", 28, 2, {32, 48});
        AddLabel(*sign, "\u20B9", 34, theme::kTextOnLight, true);
    }
    // The sign takes space only on the left: with it the price box runs from 52 to 188 of the
    // button's 208, without it from 20 to 188, so the right edge stays put.
    Node* price = Centred(*out.node, "Price", {rupee ? 16.0f : 0.0f, 2}, {rupee ? 136.0f : 168.0f, 48});
    return AddLabel(*price, "", 34, theme::kTextOnLight, true);
}

Node* Blocker(Node& parent, const char* name, Color color) {
    // An image without a sprite, stretched over the parent and hidden until its owner switches it
    // on. BuildStore passes a clear colour, so there it covers the screen without being seen.
    Node* n = parent.AddChild(name);
    n->Stretch(0);
    AddImage(*n, nullptr, color, false, true);
    n->SetActive(false);
    return n;
}

// ---- the plan row ----

storeItem* BuildPlanRow(Node& content) {
    Node* row = content.AddChild("Plan");
    row->SetSize({0, kRowHeight});
    // The row's height is given to the layout element as well as to the node, so that the list's
    // column layout has a preferred height to place rows by.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    AddImage(*row, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    auto* item = row->AddComponent<storeItem>();
    item->txtAmount = AddChips(*row, theme::kMargin, 48);
    Node* caption = AtLeft(*row, "Caption", theme::kMargin + 64, -34, {260, 30});
    AddLabel(*caption, "chips to play with", theme::kCaption, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    widgets::ButtonParts buy;
    Text* price = AddPriceButton(*row, buy, true);
    item->txtPrice = price;
    item->btnBuy = buy.button;
    // The listener keeps a plain pointer to the item. The button is built inside the item's own
    // row, so the two belong to the same subtree.
    buy.button->AddListener([item] { item->selectBuyButtonTap(); });
    // The row is handed back switched off; whoever asks for it fills the amount and price and then
    // has to activate it.
    row->SetActive(false);
    return item;
}

// ---- the payment options sheet ----

widgets::ButtonParts OptionButton(Node& sheet, const char* name, const char* title, const char* line,
                                  float top, Color badge, const char* badgeText) {
    // Callers place the options by hand. At a height of 128, the one at 160 ends at 288 and the
    // next starts at 304, a gap of 16; it ends at 432, above the note at 456. A third option would
    // need a taller sheet than kSheetHeight.
    Node* n = AtTop(sheet, name, 0, top, {kContentWidth - 48, 128});
    auto* image = AddImage(*n, art::RoundedRect(20), Color(31, 41, 55, 16), true, true);
    auto* button = n->AddComponent<widgets::ThemedButton>();
    n->AddComponent<eng::CanvasGroup>();
    Node* mark = AtLeft(*n, "Badge", 24, 0, {80, 80});
    AddImage(*mark, art::RoundedRect(20), badge, true);
    AddLabel(*mark, badgeText, theme::kCaption, Color::White(), true);
    Node* t = AtLeft(*n, "Title", 128, 18, {440, 40});
    Text* label = AddLabel(*t, title, 30, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    Node* l = AtLeft(*n, "Line", 128, -22, {440, 32});
    AddLabel(*l, line, theme::kCaption, theme::kTextOnLightSecondary, false, TextAnchor::MiddleLeft);
    // The result has the same shape as the parts made by the widgets helpers, so an option is
    // wired like any other button.
    return {n, button, image, label};
}

StorePaymentOptionsPanel* BuildPaymentOptions(Node& screen, StoreScreen& store) {
    Node* root = screen.AddChild("PaymentOptions");
    root->Stretch(0);
    // The scrim is added before the sheet so that the sheet is drawn over it.
    Node* scrim = root->AddChild("Scrim");
    scrim->Stretch(0);
    AddImage(*scrim, nullptr, theme::kScrim, false, true);
    Node* sheet = root->AddChild("Sheet");
    // Anchors and pivot are on the bottom edge, so the sheet spans the full width, rests on the
    // bottom of the screen and extends kSheetHeight upwards.
    sheet->SetAnchors({0, 0}, {1, 0});
    sheet->SetPivot({0.5f, 0});
    sheet->SetSize({0, kSheetHeight});
    AddImage(*sheet, art::RoundedRect(theme::kPopupRadius), theme::kCard, true, true);
    auto* panel = root->AddComponent<StorePaymentOptionsPanel>();
    panel->sheet = sheet;
    // The panel and the store point at each other: this is the way back, and BuildStore stores the
    // returned panel in the store.
    panel->store = &store;

    Node* grip = AtTop(*sheet, "Grip", 0, 16, {72, 8});
    AddImage(*grip, art::RoundedRect(4), Color(31, 41, 55, 50), true);
    Node* title = AtTop(*sheet, "Title", 0, 44, {520, 48});
    AddLabel(*title, "Add Cash", 36, theme::kTextOnLight, true);
    Node* status = AtTop(*sheet, "Status", 0, 96, {560, 36});
    panel->statusText =
        AddLabel(*status, StorePaymentOptionsPanel::kPreparing, theme::kBody, theme::kTextOnLightSecondary);
    widgets::ButtonParts close = widgets::MakeIconButton(*sheet, art::Icon::Close);
    close.node->SetName("Close");
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-theme::kMargin - 36, -68});
    close.image->color = Color(31, 41, 55, 200);
    close.button->AddListener([panel] { panel->CloseByPlayer(); });
    panel->btnClosePopup = close.button;

    widgets::ButtonParts upi =
        OptionButton(*sheet, "Upi", "UPI", "Pay from any UPI app", 160, Color::Hex(0x16A34A), "UPI");
    upi.button->AddListener([panel] { panel->OpenUpiOption(); });
    panel->btnUpi = upi.button;
    widgets::ButtonParts card = OptionButton(*sheet, "CardBank", "Card or net banking",
                                             "On the secure payment page", 304, Color::Hex(0x2563EB), "CARD");
    card.button->AddListener([panel] { panel->OpenCardBankOption(); });
    panel->btnCardBank = card.button;
    Node* note = AtTop(*sheet, "Note", 0, 456, {560, 32});
    AddLabel(*note, "Chips reach your balance once the payment is done.", theme::kCaption,
             theme::kTextOnLightSecondary);
    root->SetActive(false);
    return panel;
}

// ---- the UPI code ----

UpiPaymentPanel* BuildUpiPanel(Node& screen, StoreScreen& store) {
    widgets::PopupParts popup = widgets::MakePopupCard(screen, {620, 1000}, "UpiPayment");
    auto* panel = popup.root->AddComponent<UpiPaymentPanel>();
    panel->store = &store;
    Node* card = popup.card;
    Node* title = AtTop(*card, "Title", 0, 36, {540, 48});
    AddLabel(*title, "Scan to pay with UPI", 36, theme::kTextOnLight, true);
    Node* line = AtTop(*card, "Line", 0, 92, {540, 32});
    AddLabel(*line, "Open any UPI app on your phone and scan this code.", theme::kCaption,
             theme::kTextOnLightSecondary);
    Node* qr = AtTop(*card, "Code", 0, 144, {460, 460});
    // The code image has no sprite yet; the panel holds the pointer so that one can be set later.
    // Keeping the aspect stops a picture that is not square from being stretched to the 460 by 460
    // box.
    panel->qrImage = AddImage(*qr, nullptr, Color::White());
    panel->qrImage->preserveAspect = true;
    Node* address = AtTop(*card, "Address", 0, 624, {540, 96});
    panel->addressText = AddLabel(*address, "", theme::kCaption, theme::kTextOnLightSecondary);
    // The address length is not known here, so the text may break into lines and shrink to stay
    // inside its 540 by 96 box.
    panel->addressText->wrap = true;
    panel->addressText->bestFit = true;
    widgets::ButtonParts copy = widgets::MakePrimaryButton(*card, "Copy UPI address", 460);
    copy.node->SetName("Copy");
    copy.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Both buttons are anchored to the card's bottom: 168 here and 64 for Close put them 104
    // apart, the same step as on the payment page card.
    copy.node->SetPosition({0, 168});
    copy.button->AddListener([panel] { panel->CopyAddress(); });
    panel->btnCopy = copy.button;
    widgets::ButtonParts close = widgets::MakeSecondaryButton(*card, "Close", 460);
    close.node->SetName("Close");
    close.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    close.node->SetPosition({0, 64});
    // The popup card is light, so the secondary button's colours are replaced by the ones used for
    // text on light surfaces.
    close.image->color = theme::kTextOnLightSecondary;
    close.label->color = theme::kTextOnLight;
    close.button->AddListener([panel] { panel->ClosePanel(); });
    panel->btnClose = close.button;
    return panel;
}

// ---- the deposit screen ----

StoreScreen* BuildStore(Node& screenRoot) {
    Node* node = screenRoot.AddChild("StoreScreen");
    node->Stretch(0);
    // The node is switched off before the component and the widgets are added, so nothing below it
    // is active while the component's pointers are still unset. The other two screens are built in
    // the same order.
    node->SetActive(false);
    auto* store = node->AddComponent<StoreScreen>();
    widgets::MakeBackground(*node);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *node, "Add Cash", [store] { store->CloseButtonTap(); }, true);
    store->balanceText = bar.balanceText;

    Node* intro = AtTop(*node, "Intro", 0, 40 + 112 + 16, {kContentWidth, 88});
    AddLabel(*intro, "Pick a plan: the chips are added as soon as you have paid.", theme::kBody,
             theme::kTextOnDarkSecondary)
        ->wrap = true;

    ListParts list = BuildList(*node, kListTop, "No deposit plans right now", "Loading plans...");
    store->Parent = list.content;
    store->emptyText = list.emptyText;
    store->loader = list.loader;
    store->scroll = list.scroll;
    // The store gets a function instead of a template node and calls it with the parent for a new
    // row.
    store->StoreObj = [](Node& parent) { return BuildPlanRow(parent); };
    // The blocker is added before the options sheet and the UPI panel, so it comes below both in
    // drawing order and can cover the plan list without covering them.
    store->blockerPanel = Blocker(*node, "Blocker", Color::Clear());
    store->storePaymentOptionsPanel = BuildPaymentOptions(*node, *store);
    store->upiPaymentPanel = BuildUpiPanel(*node, *store);
    return store;
}

// ---- the payment page sheet ----

ShopScreen* BuildShop(Node& screenRoot) {
    Node* node = screenRoot.AddChild("ShopScreen");
    node->Stretch(0);
    node->SetActive(false);
    auto* page = node->AddComponent<ShopScreen>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Payment", [page] { page->CloseWindow(); }, false, art::Icon::Close);

    Node* card = widgets::MakeCard(*node, {kContentWidth, 640});
    card->SetName("Card");
    Node* badge = AtTop(*card, "Badge", 0, 48, {120, 120});
    AddImage(*badge, art::Circle(), theme::kGoldDark);
    widgets::MakeIcon(*badge, art::Icon::Rupee, 84);
    Node* title = AtTop(*card, "Title", 0, 196, {600, 48});
    AddLabel(*title, "Complete your payment", 36, theme::kTextOnDark, true);
    Node* status = AtTop(*card, "Status", 0, 256, {600, 40});
    // The status line starts empty and is left to the page, which holds the pointer.
    page->statusText = AddLabel(*status, "", theme::kBody, theme::kGoldLight, true);
    Node* hint = AtTop(*card, "Hint", 0, 304, {600, 72});
    Text* hintText = AddLabel(*hint, "Finish the payment there. This page closes by itself when it is done.",
                              theme::kCaption, theme::kTextOnDarkSecondary);
    hintText->wrap = true;
    widgets::ButtonParts again = widgets::MakePrimaryButton(*card, "Open payment page", 480);
    again.node->SetName("OpenAgain");
    again.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Counted from the card's bottom to the button's centre: Close sits at 84 (40 of margin and
    // 44, half a button), and this one at 188, which is one button height of 88 and a gap of 16
    // higher.
    again.node->SetPosition({0, 40 + 44 + 88 + 16});
    again.button->AddListener([page] { page->OpenInBrowser(); });
    page->btnOpenAgain = again.button;
    widgets::ButtonParts close = widgets::MakeSecondaryButton(*card, "Close", 480);
    close.node->SetName("Close");
    close.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    close.node->SetPosition({0, 40 + 44});
    close.button->AddListener([page] { page->CloseWindow(); });
    page->btnClose = close.button;
    return page;
}

// ---- the store purchase panel ----

InAppPurchaseObject* BuildProductRow(Node& content) {
    Node* row = content.AddChild("Product");
    row->SetSize({0, kRowHeight});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    AddImage(*row, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    // Unlike in BuildPlanRow, the row is switched off before its component is added, so the
    // component never sits on an active row with its texts and button unset.
    row->SetActive(false);
    auto* item = row->AddComponent<InAppPurchaseObject>();
    item->txtChips = AddChips(*row, theme::kMargin, 48);
    Node* caption = AtLeft(*row, "Caption", theme::kMargin + 64, -34, {260, 30});
    AddLabel(*caption, "chips", theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    widgets::ButtonParts buy;
    // No rupee sign is drawn here, so a currency mark has to be part of the price text itself,
    // which gets the wider box of 168.
    item->txtPrice = AddPriceButton(*row, buy, false);
    item->btnBuy = buy.button;
    buy.button->AddListener([item] { item->BuyTap(); });
    return item;
}

InAppPurchasePanel* BuildInAppPurchase(Node& screenRoot) {
    Node* node = screenRoot.AddChild("InAppPurchasePanel");
    node->Stretch(0);
    node->SetActive(false);
    auto* panel = node->AddComponent<InAppPurchasePanel>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Buy Chips", [panel] { panel->OnCloseButtonTap(); }, false);
    Node* intro = AtTop(*node, "Intro", 0, 40 + 112 + 16, {kContentWidth, 88});
    AddLabel(*intro, "Chips bought in the store are added to your balance.", theme::kBody,
             theme::kTextOnDarkSecondary)
        ->wrap = true;
    // The list's own loader gets no message because it is not passed to the panel and stays
    // hidden; the panel uses the full-screen loader built below.
    ListParts list = BuildList(*node, kListTop, InAppPurchasePanel::kNoProducts, "");
    panel->Parent = list.content;
    panel->emptyText = list.emptyText;
    panel->rowTemplate = [](Node& parent) { return BuildProductRow(parent); };

    // Added after the title bar and the list, so that while it is shown it lies over both, the
    // close button included.
    Node* loader = node->AddChild("Loader");
    loader->Stretch(0);
    AddImage(*loader, nullptr, theme::kScrim, false, true);
    Node* spinner = Centred(*loader, "Spinner", {0, 40}, {96, 96});
    AddImage(*spinner, art::SpinnerDots(), Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = Centred(*loader, "Message", {0, -48}, {kContentWidth, 40});
    AddLabel(*text, "Adding your chips...", theme::kBody, theme::kTextOnDark);
    loader->SetActive(false);
    panel->loader = loader;
    return panel;
}

}  // namespace

void BuildDepositScreens(UIManager& registry, Node& screenRoot) {
    StoreScreen* store = BuildStore(screenRoot);
    registry.storeScreen = store;
    registry.shopScreen = BuildShop(screenRoot);
    InAppPurchasePanel* panel = BuildInAppPurchase(screenRoot);
    registry.inAppPurchasePanel = panel;
    // Unavailable is called on the class, so this call holds no pointer to the panel and does not
    // depend on the panel's lifetime.
    registry.calls.inAppPurchaseUnavailable = [] { return InAppPurchasePanel::Unavailable(); };

    // kept purchases live beside the screens, shown for the life of the app
    Node* keeper = registry.GetNode().AddChild("PendingStorePurchases");
    auto* pending = keeper->AddComponent<PendingStorePurchases>();
    pending->productValue = [](const std::string& productId) {
        return InAppPurchasePanel::ValueOf(productId);
    };
    // The keeper hangs off the registry's node and not the screen root, so it may outlive the
    // panel; a plain pointer captured here could dangle.
    std::weak_ptr<InAppPurchasePanel*> weak = panel->Handle();
    pending->sendShown = [weak](const PendingStorePurchase& purchase) {
        auto alive = weak.lock();
        // The handle may have expired, may hold null, or may point to a panel that is not on
        // screen. In each case false tells the keeper that the purchase was not handed over; true
        // means only that the panel was given it, not that it was completed.
        if (!alive || !*alive || !(*alive)->IsActiveAndEnabled()) return false;
        (*alive)->CallInAppPurchaseEvent(purchase);
        return true;
    };
}

}  // namespace qirova
