/*
 * Builds small scenes in code and checks how the UI components behave in them: text runs and
 * wrapping, layout groups, hit testing, scrolling, text entry and toggle groups. Parsing is
 * checked from a table of markup and expected runs. The scene cases build nodes under the root,
 * start the scene, then drive it by hand: layout through Rebuild or RunLayout, input through taps
 * or queued events. Queued events are followed by a Frame call before results are read. Every test
 * has a scene of its own, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

using namespace eng;

// ---- rich text ----

struct RichCase {
    const char* source;
    // Expected pieces in reading order. In each, nullopt means that no colour tag covers the text,
    // and the last flag is bold.
    std::vector<TextRun> runs;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, Parses) {
    EXPECT_EQ(Text::Parse(GetParam().source, true), GetParam().runs);
}

// Markup that doesn't parse stays in the text as typed: the bad hex colour keeps its closing tag
// too, and so do closing tags that nothing opened. An unclosed tag runs to the end of the text.
// Nested tags add up, so "r" is red and bold while "b", after the colour closes, is only bold.
// Eight hex digits carry alpha as the last pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichText,
    ::testing::Values(
        RichCase{"plain", {{"plain", std::nullopt, false}}},
        RichCase{"Please Enter Name For <color=#F8C21C> YELLOW </color> player",
                 {{"Please Enter Name For ", std::nullopt, false},
                  {" YELLOW ", Color::Hex(0xF8C21C), false},
                  {" player", std::nullopt, false}}},
        RichCase{"<b>Rs. 10</b> won", {{"Rs. 10", std::nullopt, true}, {" won", std::nullopt, false}}},
        RichCase{"<color=#11223344>a</color>", {{"a", Color(0x11, 0x22, 0x33, 0x44), false}}},
        RichCase{"<color=#ZZZZZZ>x</color>", {{"<color=#ZZZZZZ>x</color>", std::nullopt, false}}},
        RichCase{"a < b > c", {{"a < b > c", std::nullopt, false}}},
        RichCase{"<b><color=#FF0000>r</color>b</b>",
                 {{"r", Color::Hex(0xFF0000), true}, {"b", std::nullopt, true}}},
        RichCase{"unclosed <b>bold", {{"unclosed ", std::nullopt, false}, {"bold", std::nullopt, true}}},
        RichCase{"stray </b></color>", {{"stray </b></color>", std::nullopt, false}}}));

TEST(TextLayout, WrapsWordsToTheRectangleWidth) {
    Scene scene;
    Node* n = scene.Root().AddChild("t");
    n->SetSize({60, 200});
    Text* t = n->AddComponent<Text>("aaaa bbbb cccc", 10.0f);  // estimate: 5.8 units a glyph
    scene.Start();
    // At 5.8 units a glyph, "aaaa bbbb" takes 9 glyphs or 52.2 units and fits in 60. Adding "
    // cccc" makes 14 glyphs or 81.2 units, so the last word moves to a second line.
    EXPECT_EQ(t->LineCount(), 2);
    // The switch is made after Start and must show in the next LineCount. Unwrapped, the 81.2
    // units stay on one line and stick out of the 60 wide box, and the text itself is not cut.
    t->wrap = false;
    EXPECT_EQ(t->LineCount(), 1);
    EXPECT_TRUE(t->Overflows());
    EXPECT_EQ(t->PlainText(), "aaaa bbbb cccc");
}

// A word wider than the box: plain wrapping splits it, best fit shrinks the size until it is whole.
TEST(TextLayout, BestFitShrinksRatherThanSplitAWord) {
    Scene scene;
    Node* n = scene.Root().AddChild("t");
    n->SetSize({100, 200});
    Text* t = n->AddComponent<Text>("Tournaments", 20.0f);  // 11 glyphs at 11.6 units: 128 wide
    scene.Start();
    EXPECT_EQ(t->LineCount(), 2);
    // The width estimate is 0.58 of the font size for each glyph, so 11 glyphs fit in 100 units
    // only at a size of about 15.6 or less. The size has to drop from 20 to there for the word to
    // stay on one line.
    t->bestFit = true;
    EXPECT_EQ(t->LineCount(), 1);
    EXPECT_FALSE(t->Overflows());
}

// ---- layout groups ----

TEST(Layout, HorizontalGroupCentresItsShownChildren) {
    Scene scene;
    Node* row = scene.Root().AddChild("row");
    row->SetSize({300, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    std::vector<Node*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(row->AddChild("k" + std::to_string(i)));
    for (Node* k : kids) k->SetSize({40, 40});
    kids[1]->SetActive(false);  // hidden children take no room
    scene.Start();
    group->Rebuild();
    // two children of 40 and a gap of 10: block of 90 centred in 300
    Rect r0 = kids[0]->WorldBounds(), r2 = kids[2]->WorldBounds(), rr = row->WorldBounds();
    // The free room is 300 - 90 = 210, half of it on each side, so the first child starts at 105.
    // The next shown one starts at 105 + 40 + 10 = 155, as if the hidden middle child didn't
    // exist.
    EXPECT_NEAR(r0.x - rr.x, 105, 0.01f);
    EXPECT_NEAR(r2.x - rr.x, 155, 0.01f);
    EXPECT_NEAR(r0.Center().y, rr.Center().y, 0.01f);
}

TEST(Layout, VerticalGroupStacksFromTheTopAndFitterSizesTheBox) {
    Scene scene;
    Node* col = scene.Root().AddChild("col");
    col->SetSize({200, 10});
    auto* group = col->AddComponent<VerticalLayoutGroup>();
    // The third value is the top padding and the fourth the bottom, as the checks below rely on.
    // The first two are the sides, equal here so that the children stay centred in the box.
    group->padding = {5, 5, 7, 3};
    group->spacing = 4;
    group->childAlignment = TextAnchor::UpperCenter;
    // Without the fitter the column would keep its height of 10. With it the height follows the
    // content: 7 + 20 + 4 + 30 + 3 = 64.
    col->AddComponent<ContentSizeFitter>();
    Node* a = col->AddChild("a");
    a->SetSize({100, 20});
    Node* b = col->AddChild("b");
    b->SetSize({50, 30});
    scene.Start();
    scene.RunLayout();
    EXPECT_NEAR(col->RectSize().y, 7 + 20 + 4 + 30 + 3, 0.01f);
    Rect rc = col->WorldBounds();
    // y grows upwards, so a box's top edge is y + h. The first child's top must lie 7 below the
    // column's top, which is the top padding.
    EXPECT_NEAR(rc.y + rc.h - (a->WorldBounds().y + a->WorldBounds().h), 7, 0.01f);
    EXPECT_NEAR(b->WorldBounds().Center().x, rc.Center().x, 0.01f);
}

TEST(Layout, GridFillsRowsLeftToRight) {
    Scene scene;
    Node* grid = scene.Root().AddChild("grid");
    grid->SetSize({330, 400});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->cellSpacing = {10, 10};
    g->childAlignment = TextAnchor::UpperLeft;
    std::vector<Node*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(grid->AddChild("c"));
    scene.Start();
    g->Rebuild();
    // Three cells and two gaps take 3 * 100 + 2 * 10 = 320 of the 330 units. A fourth column would
    // need 430.
    EXPECT_EQ(g->Columns(), 3);
    EXPECT_NEAR(cells[1]->WorldBounds().x - cells[0]->WorldBounds().x, 110, 0.01f);
    // The fourth cell opens the second row, one cell height and one gap lower: 50 + 10 = 60. With
    // y growing upwards, the first row has the larger y.
    EXPECT_NEAR(cells[0]->WorldBounds().y - cells[3]->WorldBounds().y, 60, 0.01f);
}

// ---- input ----

namespace {
// Two buttons on the same centre, a 200 square behind a 100 square. The front one is added to the
// root later, which puts it on top. The click counters tell which of them took a tap.
struct InputFixture : ::testing::Test {
    // Must stay declared before the node pointers, since their initialisers add children to this
    // scene's root.
    Scene scene;
    Node* back = scene.Root().AddChild("back");
    Node* front = scene.Root().AddChild("front");
    Button* backButton;
    Button* frontButton;
    int backClicks = 0, frontClicks = 0;
    void SetUp() override {
        back->SetSize({200, 200});
        back->AddComponent<Image>();
        backButton = back->AddComponent<Button>();
        backButton->AddListener([this] { ++backClicks; });
        front->SetSize({100, 100});
        front->AddComponent<Image>();
        frontButton = front->AddComponent<Button>();
        frontButton->AddListener([this] { ++frontClicks; });
        scene.Start();
    }
    // Taps at a world position and runs one frame, so a test can read the counters straight after
    // the call.
    void TapAt(Vec2 p) {
        scene.Tap(p);
        scene.Frame(0.016);
    }
};
}  // namespace

TEST_F(InputFixture, TheTopmostImageTakesTheTap) {
    Vec2 centre = front->WorldPosition();
    TapAt(centre);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // The front square reaches 50 units from the centre and the back one 100, so an offset of 80
    // lands on the back one alone.
    TapAt(centre + Vec2{80, 0});  // only the back one is there
    EXPECT_EQ(backClicks, 1);
}

TEST_F(InputFixture, HitTestSwitchAndVisibilityDecideWhoIsHit) {
    Vec2 centre = front->WorldPosition();
    // An image that is no raycast target lets the tap through to what lies behind, although it is
    // still shown.
    front->GetComponent<Image>()->raycastTarget = false;
    TapAt(centre);
    EXPECT_EQ(backClicks, 1);
    front->GetComponent<Image>()->raycastTarget = true;
    // Turning the raycast target back on first makes hiding the node the only reason for the
    // second tap to reach the back button.
    front->SetActive(false);
    TapAt(centre);
    EXPECT_EQ(backClicks, 2);
    EXPECT_EQ(frontClicks, 0);
}

TEST_F(InputFixture, ANonInteractableButtonSwallowsTheTapButRunsNothing) {
    frontButton->interactable = false;
    TapAt(front->WorldPosition());
    EXPECT_EQ(frontClicks, 0);
    // The tap must not fall through to the button behind: a disabled button still covers what is
    // under it.
    EXPECT_EQ(backClicks, 0);
}

TEST_F(InputFixture, ReleasingOffTheButtonIsNoTap) {
    InputEvent down{InputType::PointerDown, 0, front->WorldPosition()};
    // The release lies 300 units away on both axes, far outside the 100 square. Press and release
    // are handled in the same frame, and the press alone must not count as a click.
    InputEvent up{InputType::PointerUp, 0, front->WorldPosition() + Vec2{300, 300}};
    scene.QueueInput(down);
    scene.QueueInput(up);
    scene.Frame(0.016);
    EXPECT_EQ(frontClicks, 0);
}

TEST_F(InputFixture, AListenerMayClearTheListenersWhileRunning) {
    // Drops the fixture's own listener, so that the count comes from the two added here alone.
    frontButton->RemoveAllListeners();
    frontButton->AddListener([this] {
        ++frontClicks;
        // Clears the list while the button is still going through it. The second listener must
        // still run for this tap, giving 2, and the next tap finds none left, so the count stays
        // at 2.
        frontButton->RemoveAllListeners();
    });
    frontButton->AddListener([this] { ++frontClicks; });
    TapAt(front->WorldPosition());
    EXPECT_EQ(frontClicks, 2);  // both ran for this tap
    TapAt(front->WorldPosition());
    EXPECT_EQ(frontClicks, 2);
}

TEST(ScrollInput, ADragScrollsTheListAndIsNoTap) {
    Scene scene;
    Node* view = scene.Root().AddChild("view");
    view->SetSize({300, 200});
    view->AddComponent<Image>();
    auto* list = view->AddComponent<ScrollList>();
    Node* content = view->AddChild("content");
    // Anchored along the view's top edge with the pivot on it: a width of 0 means as wide as the
    // view, and the 600 of height hangs down from the top. Scrolling then shows as a growing
    // anchored y.
    content->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 600});
    list->content = content;
    Node* row = content->AddChild("row");
    row->SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSize({0, 100});
    row->AddComponent<Image>();
    int taps = 0;
    row->AddComponent<Button>()->AddListener([&] { ++taps; });
    scene.Start();
    // The row's pivot is on its top edge, so 50 units down is the middle of the 100 high row.
    Vec2 p = row->WorldPosition() + Vec2{0, -50};
    scene.QueueInput({InputType::PointerDown, 0, p});
    scene.QueueInput({InputType::PointerMove, 0, p + Vec2{0, 60}});
    scene.QueueInput({InputType::PointerMove, 0, p + Vec2{0, 120}});
    // The pointer is released 120 units above the press, and the row has moved along with the
    // content. The button must still not fire, because the gesture became a drag.
    scene.QueueInput({InputType::PointerUp, 0, p + Vec2{0, 120}});
    scene.Frame(0.016);
    EXPECT_EQ(taps, 0);
    EXPECT_GT(content->anchoredPosition.y, 100);
    scene.Advance(2);
    EXPECT_LE(content->anchoredPosition.y, list->ScrollRange() + 0.01f);  // inertia stays in bounds
    // The range is the content's height less the view's: 600 - 200 = 400.
    EXPECT_NEAR(list->ScrollRange(), 400, 0.01f);
}

TEST(InputFields, DigitsLimitAndBackspace) {
    Scene scene;
    Node* n = scene.Root().AddChild("field");
    n->SetSize({300, 80});
    n->AddComponent<Image>();
    auto* field = n->AddComponent<InputField>();
    field->contentType = InputField::ContentType::Digits;
    field->characterLimit = 4;
    scene.Start();
    scene.TapNode(n);
    // Text and key events go to the focused field, so the rest of the test means nothing unless
    // the tap gave it the focus.
    ASSERT_EQ(scene.Focused(), field);
    // The filter drops "a" and "-", leaving 123456, and the limit of 4 then cuts that to 1234.
    // Rejected characters don't count towards the limit.
    scene.QueueInput({InputType::Text, 0, {}, "12a3-456"});
    scene.Frame(0.016);
    EXPECT_EQ(field->GetText(), "1234");
    scene.QueueInput({InputType::Key, 0, {}, "", Key::Backspace});
    scene.Frame(0.016);
    EXPECT_EQ(field->GetText(), "123");

    field->contentType = InputField::ContentType::Standard;
    field->characterLimit = 0;
    // In UTF-8 the second letter takes two bytes. A backspace that removed one byte would leave a
    // broken character behind.
    field->SetText("né");
    scene.QueueInput({InputType::Key, 0, {}, "", Key::Backspace});
    scene.Frame(0.016);
    EXPECT_EQ(field->GetText(), "n");  // a whole code point goes
}

TEST(Toggles, AGroupKeepsOneOn) {
    Scene scene;
    auto* group = scene.Root().AddComponent<ToggleGroup>();
    Toggle* a = scene.Root().AddChild("a")->AddComponent<Toggle>();
    Toggle* b = scene.Root().AddChild("b")->AddComponent<Toggle>();
    a->SetGroup(group);
    b->SetGroup(group);
    scene.Start();
    a->SetIsOn(true);
    // Switching b on is what turns a off; the test never touches a again.
    b->SetIsOn(true);
    EXPECT_FALSE(a->IsOn());
    b->SetIsOn(false);  // cannot switch the last one off
    EXPECT_TRUE(b->IsOn());
}
