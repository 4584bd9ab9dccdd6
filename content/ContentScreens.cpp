/*
 * Assembles the node trees of the text pages, the notice, the promo pictures and the maintenance
 * screen in code. BuildContentScreens runs one builder per screen; each adds its component, lays
 * out the children and hands the component pointers to the parts it will drive later. The helpers
 * at the top supply the pieces the builders share: a scrolling text, a spinner and a close button.
 * Once the screens exist, BuildContentScreens connects the call slots, through which other code
 * opens them without knowing their classes.
 */
#include "content/ContentScreens.h"

#include <algorithm>

#include "content/GameRules.h"
#include "content/MaintenancePanel.h"
#include "content/Notice.h"
#include "content/PrivacyPolicy.h"
#include "content/PromoImageItem.h"
#include "content/PromoImagesPanel.h"
#include "content/TermsAndConditions.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

namespace {

// The panel holds this text until OpenPanel puts the caller's message in its place.
constexpr const char* kDefaultMaintenanceText = "The server is under maintenance. Please try again later.";

// Keeps a layout element as tall as its text needs, between two limits, so a short notice gets
// a small card and a long one scrolls.
class HeightFromText : public eng::Component {
public:
    // Both pointers are borrowed from the node tree; Update does nothing until both are set.
    Text* text = nullptr;
    eng::LayoutElement* element = nullptr;
    // The width must be the one the text is really wrapped to, or the measured height will not
    // match the lines shown. minHeight must not exceed maxHeight, as std::clamp requires.
    float width = 0, minHeight = 0, maxHeight = 0;

protected:
    // Measures on every update because the text can change while the notice is open, when the
    // fetched one replaces the one given at opening. With limits of 80 and 720, a wanted height of
    // 50 gives 80, 300 stays 300, and 1000 gives 720 with the rest reached by scrolling.
    void Update() override {
        if (!text || !element) return;
        float wanted = text->PreferredSize(width).y;
        element->preferredHeight = std::clamp(wanted, minHeight, maxHeight);
    }
};

struct TextArea {
    eng::ScrollList* list = nullptr;
    Text* text = nullptr;
};

// A clipped, draggable area whose content is one wrapped text that grows with what it holds.
TextArea MakeScrollingText(Node& viewport, float size, Color color, TextAnchor alignment) {
    TextArea area;
    auto* hits = viewport.AddComponent<eng::Image>(Color::Clear());
    hits->raycastTarget = true;  // drags anywhere on the text scroll it
    area.list = viewport.AddComponent<eng::ScrollList>();
    Node* content = viewport.AddChild("Content");
    // Anchors and pivot sit on the top edge, so a longer text grows downwards from the first line.
    // The zero width is relative to the stretched anchors and means exactly as wide as the
    // viewport.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetPosition({0, 0});
    content->SetSize({0, 0});
    area.text = content->AddComponent<Text>("", size, color);
    area.text->alignment = alignment;
    area.text->lineSpacing = 1.15f;
    // The height of 0 set above is only a start; the fitter takes it from the text, which gives
    // the list something longer than the viewport to scroll.
    content->AddComponent<eng::ContentSizeFitter>()->fitHeight = true;
    area.list->content = content;
    return area;
}

// The page's own spinner, centred on the given node.
Node* MakeSpinner(Node& parent) {
    Node* spinner = parent.AddChild("Loader");
    spinner->SetSize({96, 96});
    auto* dots = spinner->AddComponent<eng::Image>(art::SpinnerDots());
    // Lets touches pass through to what lies under the spinner.
    dots->raycastTarget = false;
    spinner->AddComponent<widgets::Spin>()->degreesPerSecond = 300;
    // Starts hidden; ContentPage opens it when a request goes out and closes it when that request
    // ends.
    spinner->SetActive(false);
    return spinner;
}

// A close button for the light card: grey circle, dark glyph.
widgets::ButtonParts LightCloseButton(Node& parent) {
    widgets::ButtonParts close = widgets::MakeIconButton(parent, art::Icon::Close);
    close.node->SetName("Close");
    close.image->color = Color::Hex(0xE5E7EB);
    // The glyph is found by its child name "Icon"; if there is no such child, the button keeps its
    // default glyph colour.
    if (auto* glyph = eng::FindComponent<eng::Image>(close.node, "Icon")) glyph->color = theme::kTextOnLight;
    return close;
}

// A full-screen text page: backdrop, title bar with the back button, the text in a panel card.
template <class Page>
Page* BuildTextPage(Node& screenRoot, const std::string& name, const std::string& title) {
    Node* root = screenRoot.AddChild(name);
    root->Stretch(0);
    // Page has to offer CloseWindow and the Terms, scroll and loader fields, which the classes
    // derived from ContentPage do.
    auto* page = root->AddComponent<Page>();
    widgets::MakeBackground(*root);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *root, title, [page] { page->CloseWindow(); }, false);
    bar.back.node->SetName("Back");

    // below the title bar down to the bottom margin
    constexpr float top = theme::kSafeTop + 112 + theme::kGrid;
    constexpr float bottom = theme::kSafeBottom + theme::kMargin;
    constexpr float height = theme::kCanvasHeight - top - bottom;
    Node* card = widgets::MakeCard(*root, {theme::kCanvasWidth - 2 * theme::kMargin, height});
    // The card is placed from the middle of the screen, so unequal margins shift it by half their
    // difference. With a top of 200 and a bottom of 100 it would move 50 down.
    card->SetPosition({0, (bottom - top) / 2});

    Node* viewport = card->AddChild("Text");
    viewport->Stretch(0);
    // Negative sizes are taken off the stretched area: 64 in width and 56 in height, which leaves
    // 32 free at each side and 28 above and below.
    viewport->SetSize({-2 * 32, -2 * 28});
    TextArea area = MakeScrollingText(*viewport, theme::kBody, theme::kTextOnDark, TextAnchor::UpperLeft);
    page->Terms = area.text;
    page->scroll = area.list;
    // The spinner hangs on the card and not in the scrolled content, so it stays centred wherever
    // the text is scrolled to.
    page->loader = MakeSpinner(*card);
    root->SetActive(false);
    return page;
}

Notice* BuildNotice(Node& screenRoot) {
    constexpr float cardWidth = 624, padding = 40;
    // The height of 400 is provisional, since the size fitter added below sets it from the column.
    widgets::PopupParts popup = widgets::MakePopupCard(screenRoot, {cardWidth, 400}, "Notice");
    // the notice grows in through the utility service instead
    popup.root->RemoveComponent(popup.popIn);
    auto* notice = popup.root->AddComponent<Notice>();
    Node* card = popup.card;
    // The column stacks header, text and buttons. Its height is 28 + 80 + 20 + text + 20 + button
    // + 36, that is 184 plus the text area and the button row, so only the text area makes the
    // card grow or shrink.
    auto* column = card->AddComponent<eng::VerticalLayoutGroup>();
    column->padding = {padding, padding, 28, 36};
    column->spacing = 20;
    column->childAlignment = TextAnchor::UpperCenter;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = true;
    card->AddComponent<eng::ContentSizeFitter>()->fitHeight = true;

    Node* header = card->AddChild("Header");
    header->AddComponent<eng::LayoutElement>()->preferredHeight = 80;
    Text* title = widgets::MakeLabel(*header, "Notice", 40, theme::kTextOnLight, TextAnchor::MiddleCenter,
                                     true, "Title");
    // Takes 96 off each side so that the centred title keeps clear of the close button; with
    // wrapping off, best fit shrinks a title that is too wide.
    title->GetNode().SetSize({-2 * 96, 0});
    title->wrap = false;
    title->bestFit = true;
    widgets::ButtonParts close = LightCloseButton(*header);
    close.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    close.node->SetPosition({-theme::kIconButton / 2 + 16, 0});
    close.button->AddListener([notice] { notice->CloseWindow(); });

    Node* viewport = card->AddChild("Text");
    auto* viewportSize = viewport->AddComponent<eng::LayoutElement>();
    // A starting height that holds until HeightFromText first updates.
    viewportSize->preferredHeight = 120;
    TextArea area = MakeScrollingText(*viewport, theme::kBody, theme::kTextOnLight, TextAnchor::UpperCenter);
    auto* fit = card->AddComponent<HeightFromText>();
    fit->text = area.text;
    fit->element = viewportSize;
    // 624 - 2 * 40 = 544, the same width the column's padding leaves for the viewport, so the text
    // is measured as it is wrapped. A change to the card width or the padding has to reach this
    // value too.
    fit->width = cardWidth - 2 * padding;
    fit->minHeight = 80;
    fit->maxHeight = 720;

    Node* row = card->AddChild("Buttons");
    row->AddComponent<eng::LayoutElement>()->preferredHeight = theme::kButtonHeight;
    widgets::ButtonParts ok = widgets::MakePrimaryButton(*row, "Ok", 280);
    ok.node->SetName("Ok");
    ok.button->AddListener([notice] { notice->CloseWindow(); });

    // Notice scales this card and not the popup root, so the root keeps its size while the card
    // grows.
    notice->card = card;
    notice->txtNotice = area.text;
    notice->scroll = area.list;
    return notice;  // MakePopupCard leaves it hidden
}

// The popup's one frame; every picture sits inside it, the newest on top.
constexpr Vec2 kPromoFrame{600, 880};
// The frame's centre is raised by kPromoFrameY; the row of dots uses the same value, so the two
// move together.
constexpr float kPromoInset = 16, kPromoFrameY = 24;

PromoImageItem* BuildPromoImageItem(Node& parent) {
    Node* node = parent.AddChild("PromoImageItem");
    node->Stretch(0);
    auto* item = node->AddComponent<PromoImageItem>();
    // a plain backing, not a second frame: it hides the pictures underneath around a narrow one
    auto* backing = node->AddComponent<eng::Image>(theme::kCard);
    backing->raycastTarget = true;  // taps on the picture stay in the popup
    Node* picture = node->AddChild("Picture");
    picture->Stretch(0);
    auto* image = picture->AddComponent<eng::Image>();
    image->preserveAspect = true;
    // The picture ignores touches, which leaves them to the backing behind it.
    image->raycastTarget = false;
    item->imgPromo = image;

    widgets::ButtonParts close = widgets::MakeIconButton(*node, art::Icon::Close);
    close.node->SetName("Close");
    // Pinned to the top right corner with its position 40 inwards on both axes. It is added after
    // the picture so that it lies above it.
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-40, -40});
    close.image->color = Color(17, 24, 39, 190);  // reads over any picture
    close.button->AddListener([item] { item->OnCloseButtonTap(); });
    return item;
}

PromoImagesPanel* BuildPromoImagesPanel(Node& screenRoot) {
    Node* root = screenRoot.AddChild("PromoImagesPanel");
    root->Stretch(0);
    root->AddComponent<eng::Image>(theme::kScrim);  // dims and blocks what is behind
    auto* panel = root->AddComponent<PromoImagesPanel>();
    Node* frame = widgets::MakeCard(*root, kPromoFrame, true);
    frame->SetName("Frame");
    frame->SetPosition({0, kPromoFrameY});
    Node* items = frame->AddChild("Items");
    items->Stretch(kPromoInset);
    panel->frame = frame;
    panel->itemParent = items;
    panel->stackOffset = 0;
    // Handed over as a function, so no item is created here. It captures nothing and depends only
    // on the parent it is given.
    panel->itemTemplate = [](Node& parent) { return BuildPromoImageItem(parent); };

    // which picture of how many: one dot each, under the frame
    Node* dots = root->AddChild("PageDots");
    dots->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // 24 - 880 / 2 - 36 = -452: the frame's lower edge is at -416 and the row sits 36 below it.
    dots->SetPosition({0, kPromoFrameY - kPromoFrame.y / 2 - 36});
    dots->SetSize({kPromoFrame.x, 20});
    auto* row = dots->AddComponent<eng::HorizontalLayoutGroup>();
    // The row is centred as a group: three dots of 16 with two gaps of 14 take 76 of the 600
    // available.
    row->spacing = 14;
    row->childAlignment = TextAnchor::MiddleCenter;
    panel->pageDots = dots;
    panel->dotTemplate = [](Node& parent) {
        Node* dot = parent.AddChild("Dot");
        dot->SetSize({16, 16});
        auto* image = dot->AddComponent<eng::Image>(art::Circle(), Color::White());
        image->raycastTarget = false;
        return image;
    };
    root->SetActive(false);
    return panel;
}

MaintenancePanel* BuildMaintenancePanel(Node& screenRoot) {
    Node* root = screenRoot.AddChild("MaintenancePanel");
    root->Stretch(0);
    auto* panel = root->AddComponent<MaintenancePanel>();
    widgets::MakeBackground(*root);  // blocks every touch behind it

    Node* card = widgets::MakeCard(*root, {theme::kCanvasWidth - 2 * 48, 640});
    Node* badge = card->AddChild("Badge");
    // The badge, title and message are placed down from the card's top edge, and the caption up
    // from its bottom edge. A change to the card's height of 640 therefore moves only the caption
    // relative to the rest.
    badge->SetAnchors({0.5f, 1}, {0.5f, 1});
    badge->SetPosition({0, -128});
    badge->SetSize({168, 168});
    badge->AddComponent<eng::Image>(art::Circle(), theme::kGoldLight)->raycastTarget = false;
    widgets::MakeIcon(*badge, art::Icon::Settings, 104, theme::kTextOnLight);

    Text* title = widgets::MakeLabel(*card, "Under Maintenance", theme::kTitle, theme::kTextOnDark,
                                     TextAnchor::MiddleCenter, true, "Title");
    title->GetNode().SetAnchors({0, 1}, {1, 1});
    title->GetNode().SetPivot({0.5f, 1});
    title->GetNode().SetSize({-64, 64}).SetPosition({0, -236});
    title->wrap = false;
    title->bestFit = true;

    Text* message = widgets::MakeLabel(*card, kDefaultMaintenanceText, theme::kBody, theme::kTextOnDark,
                                       TextAnchor::MiddleCenter, false, "Message");
    message->GetNode().SetAnchors({0, 1}, {1, 1});
    message->GetNode().SetPivot({0.5f, 1});
    // Offsets count down from the top edge: the title covers 236 to 300 and the message 316 to
    // 516. The caption starts at 640 - 36 - 72 = 532, so 16 stay free; a taller message box would
    // run into it.
    message->GetNode().SetSize({-80, 200}).SetPosition({0, -316});
    // The message does not scroll here, so a long one shrinks to fit its box, down to a font size
    // of 18.
    message->bestFit = true;
    message->minFontSize = 18;
    message->lineSpacing = 1.15f;
    panel->txtMessage = message;

    Text* caption = widgets::MakeLabel(*card, "This screen closes by itself as soon as the server is back.",
                                       theme::kCaption, theme::kTextOnDarkSecondary, TextAnchor::MiddleCenter,
                                       false, "Caption");
    caption->GetNode().SetAnchors({0, 0}, {1, 0});
    caption->GetNode().SetPivot({0.5f, 0});
    caption->GetNode().SetSize({-80, 72}).SetPosition({0, 36});
    root->SetActive(false);
    return panel;
}

}  // namespace

void BuildContentScreens(UIManager& registry, Node& screenRoot) {
    registry.tnc = BuildTextPage<TermsAndConditions>(screenRoot, "TermsAndConditions", "Terms & Conditions");
    registry.policy = BuildTextPage<PrivacyPolicy>(screenRoot, "PrivacyPolicy", "Privacy Policy");
    registry.gameRules = BuildTextPage<GameRules>(screenRoot, "GameRules", "Game Rules");
    // Kept in a local as well, because the calls below capture the concrete panel and not the
    // registry slot.
    Notice* notice = BuildNotice(screenRoot);
    registry.notice = notice;
    PromoImagesPanel* promo = BuildPromoImagesPanel(screenRoot);
    registry.promoImagesPanel = promo;
    registry.maintenancePanel = BuildMaintenancePanel(screenRoot);

    // This call and the three promo calls hold plain pointers to this scene's panels, so they may
    // run only as long as those panels exist.
    registry.calls.openNotice = [notice](const std::string& noticeMessage) { notice->Open(noticeMessage); };
    registry.calls.downloadPromoImages = [promo](const std::vector<std::string>& promoImages) {
        promo->DownloadPromoImages(promoImages);
    };
    registry.calls.isAllImagesDownloaded = [promo] { return promo->IsAllImagesDownloaded(); };
    registry.calls.openPromoPanel = [promo] { promo->OpenPanel(); };
    // The session's calls outlive any one scene, so they find the panel through the live registry.
    Game::Lobby::calls.OpenMaintenancePanel = [](const std::string& text) {
        // Looked up at each call, so a rebuilt scene is found without assigning again. With no
        // registry or no panel the text goes to the log instead of the screen.
        UIManager* ui = UIManager::instance;
        if (ui && ui->maintenancePanel)
            ui->maintenancePanel->OpenPanel(text);
        else
            platform::Log::Warning("OpenMaintenancePanel: no maintenance panel; \"" + text + "\" not shown");
    };
}

}  // namespace qirova
