/*
 * Assembles node trees for the shared controls and supplies the small components that animate
 * them. A builder adds child nodes under the given parent, attaches images, text and behaviour,
 * and returns pointers through which the caller fills in or wires up the result. Larger builders
 * reuse smaller ones: a title bar is made from an icon button, labels and an icon, and a popup
 * from a card. Child order matters, since later siblings are drawn over earlier ones. The
 * components keep their state per node and advance with the scene's clock or the frame time.
 */
#include "shell/Widgets.h"

#include <cmath>

#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "shell/NodeBuilders.h"

namespace qirova::widgets {

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::Vec2;

// ---- components ----

void ThemedButton::OnPointerDown(Vec2) {
    if (!interactable) return;
    held = true;
    // A second press within the press time finds the button still shrunk. Leaving here keeps the
    // true resting scale; reading it again would store the reduced one, and the button would get
    // smaller with each fast tap.
    if (shrunk) return;
    restScale = GetNode().localScale;
    GetNode().localScale = restScale * theme::kPressScale;
    shrunk = true;
    shrunkAt = GetScene().Time();
}

// A release before the press time has passed only clears the held flag, and LateUpdate restores
// the scale once the time is up.
void ThemedButton::OnPointerUp(Vec2, bool) {
    held = false;
    if (shrunk && GetScene().Time() - shrunkAt >= theme::kPressTime) Restore();
}

void ThemedButton::Restore() {
    if (!shrunk) return;
    shrunk = false;
    GetNode().localScale = restScale;
}

// A button hidden in mid-press gets its scale back at once, whatever the press time, so that it is
// not still small when shown again.
void ThemedButton::OnDisable() {
    held = false;
    Restore();
    eng::Button::OnDisable();
}

void ThemedButton::LateUpdate() {
    eng::Button::LateUpdate();
    if (shrunk && !held && GetScene().Time() - shrunkAt >= theme::kPressTime) Restore();
}

void PopIn::OnEnable() {
    Node* node = target ? target : &GetNode();
    if (duration <= 0) {
        node->SetScale(1);
        return;
    }
    // Set before the sequence starts, because Run waits for a frame before its first step and the
    // node would otherwise appear at its old size until then.
    node->SetScale(from);
    StartSequence(Run(node));
}

// Cubic ease-out: fast at first, then slowing towards full size. With from 0.5 and duration 0.2,
// at t = 0.1 p is 0.5, eased is 1 - 0.125 = 0.875 and the scale is 0.5 + 0.5 * 0.875 = 0.9375. A
// long frame can carry t past the duration, so p is capped at 1.
eng::Sequence PopIn::Run(Node* node) {
    float t = 0;
    while (t < duration) {
        co_await eng::NextFrame{};
        t += DeltaTime();
        float p = std::min(1.0f, t / duration);
        float eased = 1 - (1 - p) * (1 - p) * (1 - p);
        node->SetScale(from + (1 - from) * eased);
    }
    node->SetScale(1);
}

void Spin::Update() {
    Node& n = GetNode();
    // fmod keeps the sign of its first argument, so an angle starting at 0 runs down towards -360
    // and wraps there: -350 - 15 = -365 becomes -5. Without the wrap the angle would keep growing
    // and lose float precision.
    n.localRotation.z = std::fmod(n.localRotation.z - degreesPerSecond * DeltaTime(), 360.0f);
}

void FocusRing::LateUpdate() {
    bool want = field && field->IsFocused();
    // Compared first so that SetActive is called on a change of focus and not in each frame. A
    // missing field counts as unfocused and hides the ring.
    if (ring && ring->ActiveSelf() != want) ring->SetActive(want);
}

// ---- helpers ----

namespace {

// Callers pass a null sprite for plain colour areas or, with a clear colour, for invisible touch
// areas. `hits` decides whether the image takes touches; decoration passes false.
Image* AddImage(Node& n, eng::SpriteRef sprite, Color color, bool sliced, bool hits) {
    auto* img = n.AddComponent<Image>(std::move(sprite), color);
    if (sliced) img->type = Image::Type::Sliced;
    img->raycastTarget = hits;
    return img;
}

// Both anchors meet at the parent's middle, so the size is absolute here. On stretched nodes it is
// the difference from the parent's size, which is why negative sizes appear in the builders below.
Node& Centered(Node& n, Vec2 size) {
    n.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n.SetPivot({0.5f, 0.5f});
    n.SetPosition({0, 0});
    n.SetSize(size);
    return n;
}

}  // namespace

Text* MakeLabel(Node& parent, const std::string& text, float size, Color color, eng::TextAnchor alignment,
                bool bold, const std::string& name) {
    Node* n = parent.AddChild(name);
    n->Stretch(0);
    auto* t = n->AddComponent<Text>(text, size, color);
    t->alignment = alignment;
    t->bold = bold;
    return t;
}

Image* MakeIcon(Node& parent, Icon icon, float size, Color tint) {
    Node* n = parent.AddChild("Icon");
    Centered(*n, {size, size});
    auto* img = AddImage(*n, art::IconSprite(icon), tint, false, false);
    img->preserveAspect = true;
    return img;
}

Node* MakeBackground(Node& parent) {
    Node* n = parent.AddChild("Background");
    n->Stretch(0);
    AddImage(*n, art::Backdrop(), Color::White(), false, true);
    return n;
}

ButtonParts MakePrimaryButton(Node& parent, const std::string& label, float width) {
    ButtonParts b;
    b.node = parent.AddChild("PrimaryButton");
    Centered(*b.node, {width, theme::kButtonHeight});
    b.image = AddImage(*b.node, art::GoldPill(), Color::White(), true, true);
    b.button = b.node->AddComponent<ThemedButton>();
    b.button->dimWhenDisabled = true;
    b.label = MakeLabel(*b.node, label, 30, theme::kTextOnLight, eng::TextAnchor::MiddleCenter, true);
    // centre the text on the gold face, above the darker edge
    b.label->GetNode().SetPosition({0, 2});
    // The label is stretched, so its width is 32 less than the button's: 388 of the default 420.
    // With bestFit on and wrap off, a long label gets smaller instead of breaking into a second
    // line.
    b.label->GetNode().SetSize({-32, -4});
    b.label->bestFit = true;
    b.label->wrap = false;
    return b;
}

ButtonParts MakeSecondaryButton(Node& parent, const std::string& label, float width) {
    ButtonParts b;
    b.node = parent.AddChild("SecondaryButton");
    Centered(*b.node, {width, theme::kButtonHeight});
    // A radius of half the height makes the two ends full semicircles.
    b.image = AddImage(*b.node, art::RoundedOutline(theme::kButtonHeight / 2, 2), Color::White(), true, true);
    b.button = b.node->AddComponent<ThemedButton>();
    b.button->dimWhenDisabled = true;
    b.label = MakeLabel(*b.node, label, 30, theme::kTextOnDark, eng::TextAnchor::MiddleCenter, true);
    b.label->GetNode().SetSize({-32, 0});
    b.label->bestFit = true;
    b.label->wrap = false;
    return b;
}

// No text is made, so `label` stays null in the result.
ButtonParts MakeIconButton(Node& parent, Icon icon) {
    ButtonParts b;
    b.node = parent.AddChild("IconButton");
    Centered(*b.node, {theme::kIconButton, theme::kIconButton});
    b.image = AddImage(*b.node, art::Circle(), theme::kPanelStrong, false, true);
    b.button = b.node->AddComponent<ThemedButton>();
    MakeIcon(*b.node, icon, 40, icon == Icon::Rupee ? Color::White() : theme::kTextOnDark);
    // a touch target of at least 88 around the 72 circle
    Node* pad = b.node->AddChild("TouchPad");
    Centered(*pad, {theme::kMinTouch, theme::kMinTouch});
    // Drawn clear but taking touches, it widens the hit area by 8 units beyond the circle on each
    // side.
    AddImage(*pad, nullptr, Color::Clear(), false, true);
    return b;
}

Node* MakeCard(Node& parent, Vec2 size, bool light) {
    Node* card = parent.AddChild("Card");
    Centered(*card, size);
    float radius = light ? theme::kPopupRadius : theme::kPanelRadius;
    Node* shadow = card->AddChild("Shadow");
    // A negative inset makes the shadow reach 18 units past the card on each side; the shift that
    // follows moves it down by 6.
    shadow->Stretch(-18);
    shadow->SetPosition({0, -6});
    AddImage(*shadow, art::SoftShadow(radius), Color(255, 255, 255, light ? 255 : 150), true, false);
    Node* fill = card->AddChild("Fill");
    fill->Stretch(0);
    AddImage(*fill, art::RoundedRect(radius), light ? theme::kCard : theme::kPanel, true, true);
    // Keeps both backgrounds out of a layout group put on the card, which would otherwise stack
    // them with the contents as if they were items.
    for (Node* n : {shadow, fill}) n->AddComponent<eng::LayoutElement>()->ignoreLayout = true;
    return card;
}

InputParts MakeInputField(Node& parent, const std::string& placeholder,
                          eng::InputField::ContentType contentType, float width) {
    InputParts p;
    p.node = parent.AddChild("InputField");
    Centered(*p.node, {width, theme::kInputHeight});
    AddImage(*p.node, art::RoundedRect(theme::kInputRadius), Color::Hex(0xF3F4F6), true, true);
    p.field = p.node->AddComponent<eng::InputField>();
    p.field->contentType = contentType;
    p.placeholder = MakeLabel(*p.node, placeholder, theme::kBody, Color(31, 41, 55, 110),
                              eng::TextAnchor::MiddleLeft, false, "Placeholder");
    p.text =
        MakeLabel(*p.node, "", theme::kBody, theme::kTextOnLight, eng::TextAnchor::MiddleLeft, false, "Text");
    for (Text* t : {p.placeholder, p.text}) {
        t->GetNode().SetSize({-48, 0});
        t->wrap = false;
        // With rich text off, markup characters in the input are shown as typed.
        t->richText = false;
    }
    p.field->textComponent = p.text;
    p.field->placeholder = p.placeholder;
    p.focusRing = p.node->AddChild("FocusRing");
    // The ring reaches 3 units outside the field, so its radius grows by the same 3 to keep the
    // corners concentric: 19 around a field radius of 16.
    p.focusRing->Stretch(-3);
    AddImage(*p.focusRing, art::RoundedOutline(theme::kInputRadius + 3, 3), theme::kGoldLight, true, false);
    p.focusRing->SetActive(false);
    // Sits on the input's node and not on the ring, because it has to keep running while the ring
    // is inactive.
    auto* ring = p.node->AddComponent<FocusRing>();
    ring->field = p.field;
    ring->ring = p.focusRing;
    return p;
}

ScrollParts MakeScrollList(Node& parent, const std::string& emptyLine) {
    ScrollParts s;
    s.viewport = parent.AddChild("ScrollList");
    s.viewport->Stretch(0);
    // Invisible, but it lets touches between the rows or below the last one land on the list.
    AddImage(*s.viewport, nullptr, Color::Clear(), false, true);
    s.list = s.viewport->AddComponent<eng::ScrollList>();
    s.content = s.viewport->AddChild("Content");
    // Pinned to the viewport's top edge with a top pivot, so the content grows downwards as the
    // fitter sets its height from the rows.
    s.content->SetAnchors({0, 1}, {1, 1});
    s.content->SetPivot({0.5f, 1});
    s.content->SetPosition({0, 0});
    s.content->SetSize({0, 0});
    auto* column = s.content->AddComponent<eng::VerticalLayoutGroup>();
    column->childAlignment = eng::TextAnchor::UpperCenter;
    column->childControlWidth = true;
    column->childForceExpandWidth = true;
    auto* fit = s.content->AddComponent<eng::ContentSizeFitter>();
    fit->fitHeight = true;
    s.list->content = s.content;
    // A child of the viewport and not of the content, so the column does not stack it among the
    // rows.
    s.emptyText = MakeLabel(*s.viewport, emptyLine, theme::kBody, theme::kTextOnDarkSecondary,
                            eng::TextAnchor::MiddleCenter, false, "EmptyText");
    s.emptyText->GetNode().SetAnchors({0, 1}, {1, 1});
    s.emptyText->GetNode().SetPivot({0.5f, 1});
    s.emptyText->GetNode().SetSize({-48, theme::kListRow});
    s.emptyText->GetNode().SetActive(false);
    return s;
}

Node* MakeSegmentTrack(Node& parent, const std::string& name, float top, Vec2 size) {
    Node* track = build::AtTop(parent, name, 0, top, size);
    AddImage(*track, art::RoundedRect(size.y / 2), Color(0, 0, 0, 70), true, false);
    return track;
}

SegmentParts MakeSegment(Node& track, const std::string& name, const std::string& text, Vec2 size,
                         int index) {
    Node* cell = track.AddChild(name);
    if (index >= 0) cell->SetAnchors({0, 0.5f}, {0, 0.5f});
    cell->SetSize(size);
    // The cell's centre is placed, hence the half: with cells 200 wide, index 1 lies at 200 * 1.5
    // = 300 from the track's left edge.
    if (index >= 0) cell->SetPosition({size.x * (float(index) + 0.5f), 0});
    Node* label = cell->AddChild("Label");
    label->Stretch(0);
    build::AddLabel(*label, text, theme::kBody, theme::kTextOnDark, true);
    Node* on = cell->AddChild("On");
    on->Stretch(6);
    // The pill is inset by 6 on each side, so its radius drops by 6 too: a cell 64 high gives a
    // pill 52 high with radius 26. Added after the plain label, it covers that label when active
    // and so needs its own copy of the text.
    AddImage(*on, art::RoundedRect(size.y / 2 - 6), theme::kGoldLight, true, false);
    Node* onLabel = on->AddChild("Label");
    onLabel->Stretch(0);
    build::AddLabel(*onLabel, text, theme::kBody, theme::kTextOnLight, true);
    on->SetActive(false);
    return {cell, on};
}

Node* MakeListRow(Node& content, const std::string& name) {
    Node* row = content.AddChild(name);
    row->SetSize({0, theme::kListRow});
    // Repeats the row's height as a preferred height, for layout code that asks for that instead
    // of the node's size.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = theme::kListRow;
    Node* divider = row->AddChild("Divider");
    divider->SetAnchors({0, 0}, {1, 0});
    divider->SetPivot({0.5f, 0});
    divider->SetPosition({0, 0});
    divider->SetSize({-2 * theme::kMargin, 1});
    AddImage(*divider, nullptr, theme::kDivider, false, false);
    return row;
}

PopupParts MakePopupCard(Node& parent, Vec2 cardSize, const std::string& name) {
    PopupParts p;
    p.root = parent.AddChild(name);
    p.root->Stretch(0);
    Node* scrim = p.root->AddChild("Scrim");
    scrim->Stretch(0);
    p.scrim = AddImage(*scrim, nullptr, theme::kScrim, false, true);
    p.card = MakeCard(*p.root, cardSize, true);
    // Placed on the root, so showing the root starts it, while its target is the card, so the
    // scrim keeps its full size.
    p.popIn = p.root->AddComponent<PopIn>();
    p.popIn->target = p.card;
    p.root->SetActive(false);
    return p;
}

Node* MakeDownloadSpinner(Node& parent) {
    Node* n = parent.AddChild("DownloadSpinner");
    Centered(*n, {64, 64});
    AddImage(*n, art::SpinnerDots(), Color::White(), false, false);
    // One full turn per second, in place of the component's default of 300 degrees.
    n->AddComponent<Spin>()->degreesPerSecond = 360;
    return n;
}

TitleBar MakeTitleBar(Node& parent, const std::string& title, std::function<void()> onBack, bool showBalance,
                      Icon backIcon) {
    TitleBar bar;
    bar.node = parent.AddChild("TitleBar");
    bar.node->SetAnchors({0, 1}, {1, 1});
    bar.node->SetPivot({0.5f, 1});
    bar.node->SetPosition({0, -theme::kSafeTop});
    bar.node->SetSize({0, 112});

    bar.back = MakeIconButton(*bar.node, backIcon);
    bar.back.node->SetName("Back");
    bar.back.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    // The position is that of the button's centre; adding half its width puts the circle's left
    // edge exactly at the margin.
    bar.back.node->SetPosition({theme::kMargin + theme::kIconButton / 2, 0});
    if (onBack)
        bar.back.button->AddListener(std::move(onBack));
    else
        bar.back.node->SetActive(false);

    bar.title = MakeLabel(*bar.node, title, theme::kTitle, theme::kTextOnDark, eng::TextAnchor::MiddleCenter,
                          true, "Title");
    // The title is centred, so the same space is kept free on both sides: 200 past the margin,
    // enough for the balance pill of 190 and a gap of 10.
    bar.title->GetNode().SetSize({-2 * (theme::kMargin + 200), 0});
    bar.title->bestFit = true;
    bar.title->wrap = false;
    // Returning early leaves `balance` and `balanceText` null, which SetBalanceText accepts.
    if (!showBalance) {
        // without a balance the title may use the space on the right
        bar.title->GetNode().SetSize({-2 * (theme::kMargin + theme::kIconButton + 16), 0});
        return bar;
    }

    bar.balance = bar.node->AddChild("Balance");
    bar.balance->SetAnchors({1, 0.5f}, {1, 0.5f});
    bar.balance->SetPivot({1, 0.5f});
    bar.balance->SetPosition({-theme::kMargin, 0});
    bar.balance->SetSize({190, 64});
    AddImage(*bar.balance, art::RoundedRect(32), theme::kPanelStrong, true, true);
    Image* coin = MakeIcon(*bar.balance, Icon::Rupee, 48);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({34, 0});
    bar.balanceText =
        MakeLabel(*bar.balance, "0", 28, theme::kGoldLight, eng::TextAnchor::MiddleLeft, true, "Amount");
    bar.balanceText->GetNode().SetAnchors({0, 0}, {1, 1});
    // Keeps the amount clear of the coin, which ends at 34 + 24 = 58. The text is 190 - 80 = 110
    // wide and, with a centred pivot, spans 74 to 184 in the pill.
    bar.balanceText->GetNode().SetPosition({34, 0});
    bar.balanceText->GetNode().SetSize({-80, 0});
    bar.balanceText->bestFit = true;
    bar.balanceText->wrap = false;
    return bar;
}

// Does nothing for a bar built without a balance, so callers need not check.
void SetBalanceText(TitleBar& bar, const std::string& amount) {
    if (bar.balanceText) bar.balanceText->SetText(amount);
}

}  // namespace qirova::widgets
