#pragma once
// Builders of the shared look: every screen makes its backdrop, title bar, buttons, cards, inputs,
// labels, lists and popups through these, so the theme lives in one place.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/Theme.h"

namespace qirova::widgets {

using art::Icon;

// A button that shows its press: it shrinks to the theme's press scale while held, and a quick tap
// still shows the shrink for the theme's press time.
class ThemedButton : public eng::Button {
public:
    void OnPointerDown(eng::Vec2 p) override;
    void OnPointerUp(eng::Vec2 p, bool stillOver) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Restore();
    bool held = false;
    bool shrunk = false;
    double shrunkAt = 0;
    eng::Vec3 restScale{1, 1, 1};
};

// Scales a node from 0.5 to 1 in 0.2 s each time the component's node is shown.
class PopIn : public eng::Component {
public:
    eng::Node* target = nullptr;  // the node to scale; the component's own node when null
    float from = 0.5f, duration = 0.2f;

protected:
    void OnEnable() override;

private:
    eng::Sequence Run(eng::Node* node);
};

// Turns its node clockwise at a steady speed (degrees per second).
class Spin : public eng::Component {
public:
    float degreesPerSecond = 300;

protected:
    void Update() override;
};

// Shows a ring node while an input field has the keyboard focus.
class FocusRing : public eng::Component {
public:
    eng::InputField* field = nullptr;
    eng::Node* ring = nullptr;

protected:
    void LateUpdate() override;
};

struct ButtonParts {
    eng::Node* node = nullptr;
    eng::Button* button = nullptr;
    eng::Image* image = nullptr;
    eng::Text* label = nullptr;  // on the button's first child, where message popups look for it
};

struct TitleBar {
    eng::Node* node = nullptr;
    ButtonParts back;              // back or close at the left
    eng::Text* title = nullptr;    // centred
    eng::Node* balance = nullptr;  // the balance pill at the right; null without one
    eng::Text* balanceText = nullptr;
};

struct InputParts {
    eng::Node* node = nullptr;
    eng::InputField* field = nullptr;
    eng::Text* text = nullptr;
    eng::Text* placeholder = nullptr;
    eng::Node* focusRing = nullptr;
};

struct ScrollParts {
    eng::Node* viewport = nullptr;
    eng::ScrollList* list = nullptr;
    eng::Node* content = nullptr;    // rows go here; a vertical layout stacks them from the top
    eng::Text* emptyText = nullptr;  // the one line an empty list shows; hidden by default
};

struct SegmentParts {
    eng::Node* cell = nullptr;  // the choice; takes no touches of its own
    eng::Node* on = nullptr;    // the gold pill over it with its own label, hidden
};

struct PopupParts {
    eng::Node* root = nullptr;    // fills the parent; show or hide this
    eng::Image* scrim = nullptr;  // 60 % black, takes the touches behind the card
    eng::Node* card = nullptr;    // the light card, centred
    PopIn* popIn = nullptr;
};

// Full-screen backdrop.
eng::Node* MakeBackground(eng::Node& parent);
// Title bar across the top of a screen (below the safe area).
TitleBar MakeTitleBar(eng::Node& parent, const std::string& title, std::function<void()> onBack,
                      bool showBalance, Icon backIcon = Icon::Back);
// Gold pill, height 88, bold dark label.
ButtonParts MakePrimaryButton(eng::Node& parent, const std::string& label, float width = 420);
// Outlined pill with a white 2-unit border.
ButtonParts MakeSecondaryButton(eng::Node& parent, const std::string& label, float width = 420);
// 72x72 circle on the panel colour with a white glyph.
ButtonParts MakeIconButton(eng::Node& parent, Icon icon);
// A panel: white at about 10 % over the backdrop (light = the popup's white card), radius 24 with a shadow.
eng::Node* MakeCard(eng::Node& parent, eng::Vec2 size, bool light = false);
// Light input field, radius 16, height 80, gold focus ring.
InputParts MakeInputField(eng::Node& parent, const std::string& placeholder,
                          eng::InputField::ContentType contentType = eng::InputField::ContentType::Standard,
                          float width = 560);
eng::Text* MakeLabel(eng::Node& parent, const std::string& text, float size = theme::kBody,
                     eng::Color color = theme::kTextOnDark,
                     eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter, bool bold = false,
                     const std::string& name = "Label");
// The dark pill track under a row of choices, `top` below the parent's top edge.
eng::Node* MakeSegmentTrack(eng::Node& parent, const std::string& name, float top, eng::Vec2 size);
// One choice of a track: its label on the dark track and the gold "On" pill to show when it is
// chosen. Placed at slot `index` from the track's left edge, or left to the track's layout when
// `index` is negative.
SegmentParts MakeSegment(eng::Node& track, const std::string& name, const std::string& text, eng::Vec2 size,
                         int index = -1);
// A clipped vertical list filling the parent, with the given line for an empty list.
ScrollParts MakeScrollList(eng::Node& parent, const std::string& emptyLine = "Nothing here yet");
// One list row of 112 units with a 1-unit divider at its bottom.
eng::Node* MakeListRow(eng::Node& content, const std::string& name = "Row");
// A popup: scrim plus a light card of the given size, popping in when shown. Hidden at first.
PopupParts MakePopupCard(eng::Node& parent, eng::Vec2 cardSize, const std::string& name = "Popup");
// A glyph from the icon set.
eng::Image* MakeIcon(eng::Node& parent, Icon icon, float size, eng::Color tint = eng::Color::White());
// The small spinner placed over a picture while it downloads.
eng::Node* MakeDownloadSpinner(eng::Node& parent);

// Puts the already formatted amount beside the coin of the balance pill.
void SetBalanceText(TitleBar& bar, const std::string& amount);

}  // namespace qirova::widgets
