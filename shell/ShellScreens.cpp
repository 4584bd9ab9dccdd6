/*
 * Builds the node trees of the shell's popups, overlays and services and hands back the component
 * that runs each one. A builder creates the nodes, sets their layout and colours, then stores the
 * child pointers in the component's public fields or ties button clicks to its methods. The
 * behaviour itself lives in those components. The popups start from a shared card, while the
 * loader and the log viewer build their own full-size root.
 */
#include "shell/ShellScreens.h"

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Text.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/SoundManager.h"
#include "shell/UtilityManager.h"
#include "shell/Widgets.h"

namespace qirova {

using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;

namespace {

// A secondary button that reads on the light card: dark outline and dark label.
widgets::ButtonParts DarkSecondary(Node& parent, const std::string& label, float width) {
    widgets::ButtonParts b = widgets::MakeSecondaryButton(parent, label, width);
    b.image->color = theme::kTextOnLightSecondary;
    b.label->color = theme::kTextOnLight;
    return b;
}

}  // namespace

MessagePanel* BuildMessagePanel(Node& screenRoot) {
    widgets::PopupParts popup = widgets::MakePopupCard(screenRoot, {600, 320}, "MessagePanel");
    // Added before the children because the title's height below is read from the panel's
    // normalTitleHeight.
    auto* panel = popup.root->AddComponent<MessagePanel>();
    Node* card = popup.card;
    card->SetName("Container");
    auto* column = card->AddComponent<eng::VerticalLayoutGroup>();
    column->padding = {40, 40, 28, 40};
    column->spacing = 20;
    column->childAlignment = TextAnchor::UpperCenter;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    column->childControlHeight = true;
    // The card's height follows the column's content, so the 320 given above is just a starting
    // height.
    card->AddComponent<eng::ContentSizeFitter>()->fitHeight = true;

    Text* title =
        widgets::MakeLabel(*card, "", 38, theme::kTextOnLight, TextAnchor::MiddleCenter, true, "Title");
    title->wrap = false;
    title->bestFit = true;
    // The column controls its children's heights, so the title, message and button row state
    // theirs through a LayoutElement.
    title->GetNode().AddComponent<eng::LayoutElement>()->preferredHeight = panel->normalTitleHeight;

    Text* message =
        widgets::MakeLabel(*card, "", 28, theme::kTextOnLight, TextAnchor::MiddleCenter, false, "Message");
    message->GetNode().AddComponent<eng::LayoutElement>()->preferredHeight = 60;

    Node* row = card->AddChild("Buttons");
    row->SetSize({0, theme::kButtonHeight});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = theme::kButtonHeight;
    auto* rowLayout = row->AddComponent<eng::HorizontalLayoutGroup>();
    rowLayout->spacing = 20;
    rowLayout->childAlignment = TextAnchor::MiddleCenter;

    // The node is called "Yes" although its label starts as "Ok": the same button serves as the
    // confirming one in both kinds of message.
    widgets::ButtonParts yes = widgets::MakePrimaryButton(*row, "Ok", 240);
    yes.node->SetName("Yes");
    widgets::ButtonParts no = DarkSecondary(*row, "No", 240);
    no.node->SetName("No");
    widgets::ButtonParts cancel = DarkSecondary(*row, "Cancel", 240);
    cancel.node->SetName("Cancel");
    // With these two off, the popup starts as a plain notice with a single button.
    no.node->SetActive(false);
    cancel.node->SetActive(false);

    // No click listeners are attached here; the panel receives the buttons themselves along with
    // the nodes it has to change.
    panel->container = card;
    panel->title = title;
    panel->message = message;
    panel->btnYes = yes.button;
    panel->btnNo = no.button;
    panel->btnCancel = cancel.button;
    return panel;
}

Loader* BuildLoader(Node& screenRoot) {
    Node* root = screenRoot.AddChild("Loader");
    root->Stretch(0);
    root->AddComponent<eng::Image>(Color(0, 0, 0, 140));  // dims and blocks what is behind
    Node* spinner = root->AddChild("Spinner");
    spinner->SetSize({128, 128}).SetPosition({0, 40});
    auto* dots = spinner->AddComponent<eng::Image>(art::SpinnerDots());
    // Touches on the ring pass through to the scrim behind it, which does the blocking.
    dots->raycastTarget = false;
    Text* message = widgets::MakeLabel(*root, "", theme::kBody, theme::kTextOnDark, TextAnchor::UpperCenter,
                                       false, "Message");
    // Both anchors sit at the centre, so the size below is absolute and the position is an offset
    // from the middle of the screen: the text lies under the ring, which is raised by 40.
    message->GetNode().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    message->GetNode().SetSize({600, 80}).SetPosition({0, -80});
    auto* loader = root->AddComponent<Loader>();
    loader->loader = dots;
    loader->Message = message;
    loader->loadingSpeed = 300;
    root->SetActive(false);
    return loader;
}

MenuScreen* BuildMenuScreen(Node& parent) {
    widgets::PopupParts popup = widgets::MakePopupCard(parent, {560, 340}, "MenuScreen");
    auto* menu = popup.root->AddComponent<MenuScreen>();
    Node* card = popup.card;

    Text* title =
        widgets::MakeLabel(*card, "Menu", 40, theme::kTextOnLight, TextAnchor::MiddleCenter, true, "Title");
    // The anchors span the card's top edge, so the width is relative to the card: 560 - 200 = 360.
    // That leaves 100 free on either side, and the close button, centred 60 from the right edge,
    // falls into that gap.
    title->GetNode().SetAnchors({0, 1}, {1, 1});
    title->GetNode().SetPivot({0.5f, 1});
    title->GetNode().SetSize({-200, 100}).SetPosition({0, -24});

    widgets::ButtonParts close = widgets::MakeIconButton(*card, art::Icon::Close);
    close.node->SetName("Close");
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-60, -60});
    close.image->color = Color::Hex(0xE5E7EB);
    // The button's disc was just made pale, so the glyph has to turn dark to stay visible. The
    // check covers a button without an "Icon" child.
    if (auto* glyph = eng::FindComponent<eng::Image>(close.node, "Icon")) glyph->color = theme::kTextOnLight;
    // The listener keeps a bare pointer, so the menu must live as long as this button can be
    // clicked.
    close.button->AddListener([menu] { menu->CloseWindow(); });

    widgets::ButtonParts leave = widgets::MakePrimaryButton(*card, "Leave the game", 400);
    leave.node->SetName("LeaveGame");
    leave.node->SetPosition({0, -40});
    leave.button->AddListener([menu] { menu->LeaveTheGame(); });
    return menu;
}

LogViewer* BuildLogViewer(Node& sceneRoot) {
    Node* root = sceneRoot.AddChild("LogViewer");
    root->Stretch(0);
    // The viewer sits on the root and not on the panel, so hiding the panel at the end leaves the
    // viewer's own node active.
    auto* viewer = root->AddComponent<LogViewer>();

    Node* panel = root->AddChild("Panel");
    panel->Stretch(16);
    // The width keeps the margin of 16 on both sides (2 x 16 = 32); the height also gives up the
    // top and bottom screen insets.
    panel->SetSize({-32, -32 - theme::kSafeTop - theme::kSafeBottom});
    auto* bg = panel->AddComponent<eng::Image>(art::RoundedRect(theme::kPanelRadius), Color(8, 10, 24, 242));
    bg->type = eng::Image::Type::Sliced;

    Text* title = widgets::MakeLabel(*panel, "Debug log", theme::kSection, theme::kTextOnDark,
                                     TextAnchor::MiddleLeft, true, "Title");
    title->GetNode().SetAnchors({0, 1}, {1, 1});
    title->GetNode().SetPivot({0, 1});
    // Starting 24 from the left and 220 narrower than the panel, the title ends 196 before the
    // right edge, clear of the two buttons, whose centres are 144 and 56 from it.
    title->GetNode().SetSize({-220, 88}).SetPosition({24, -8});

    widgets::ButtonParts close = widgets::MakeIconButton(*panel, art::Icon::Close);
    close.node->SetName("Close");
    close.node->SetAnchors({1, 1}, {1, 1});
    close.node->SetPosition({-56, -52});
    close.button->AddListener([viewer] { viewer->Open(false); });
    widgets::ButtonParts clear = widgets::MakeIconButton(*panel, art::Icon::Trash);
    clear.node->SetName("Clear");
    clear.node->SetAnchors({1, 1}, {1, 1});
    clear.node->SetPosition({-144, -52});
    clear.button->AddListener([viewer] { viewer->Clear(); });

    Node* body = panel->AddChild("Lines");
    body->Stretch(0);
    // The body is 120 shorter than the panel and moved down by 44, which leaves 60 + 44 = 104
    // above it for the header (the title ends at 8 + 88 = 96) and 60 - 44 = 16 below.
    body->SetSize({-32, -120}).SetPosition({0, -44});
    // The rows take 42 x 24 = 1008 in height whatever the panel's size, so the mask cuts off those
    // that do not fit.
    body->AddComponent<eng::RectMask>();
    constexpr int kLines = 42;
    constexpr float kLineHeight = 24;
    for (int i = 0; i < kLines; ++i) {
        Text* line = widgets::MakeLabel(*body, "", 17, Color::White(), TextAnchor::MiddleLeft, false,
                                        "Line" + std::to_string(i));
        line->wrap = false;
        // Log text may contain markup characters; they should show as written and not be read as
        // styling.
        line->richText = false;
        Node& n = line->GetNode();
        n.SetAnchors({0, 1}, {1, 1});
        n.SetPivot({0.5f, 1});
        // Rows hang from the body's top edge: row 3 starts 72 below it. They are stored in the
        // same order, top to bottom.
        n.SetSize({0, kLineHeight}).SetPosition({0, -kLineHeight * float(i)});
        viewer->lines.push_back(line);
    }
    viewer->body = body;
    // Must equal the spacing the rows were placed with, so both use the same constant.
    viewer->lineHeight = kLineHeight;
    viewer->panel = panel;
    panel->SetActive(false);
    return viewer;
}

SoundManager* BuildSoundManager(Node& parent) {
    return parent.AddChild("SoundManager")->AddComponent<SoundManager>();
}

UtilityManager* BuildUtilityManager(Node& parent) {
    return parent.AddChild("UtilityManager")->AddComponent<UtilityManager>();
}

}  // namespace qirova
