/*
 * Drives the log viewer inside a started shell, then checks widgets and drawn art without the
 * shell. The viewer tests change its state through input events or its own calls and read the
 * outcome from its line texts. The widget tests build pieces under a bare scene root and compare
 * their state and world rectangles with theme constants. Queued input takes effect when the scene
 * runs, so checks follow a frame, an advance or a tap. World y grows upward: a rectangle's y is
 * its lower edge and y + h its top.
 */
#include "engine/InputEvent.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using shelltest::ShellFixture;

namespace {

// The tests call Start() themselves, because one of them has to change a setting on ui before the
// shell starts.
class LogViewerTest : public ShellFixture {
protected:
    // Runs one frame right after queuing the key, so the caller can check the viewer on its next
    // line.
    void Key(eng::Key k) {
        eng::InputEvent e;
        e.type = eng::InputType::Key;
        e.key = k;
        scene.QueueInput(e);
        scene.Frame(1.0 / 60);
    }
    void Fingers(int n) {
        eng::InputEvent e;
        e.type = eng::InputType::MultiTap;
        e.fingers = n;
        scene.QueueInput(e);
        scene.Frame(1.0 / 60);
    }
    // Searches from the last line widget back and skips empty ones. An empty result means that no
    // widget holds text, which the check after Clear() relies on.
    std::string LastShownLine() const {
        for (auto it = viewer->lines.rbegin(); it != viewer->lines.rend(); ++it)
            if (!(*it)->GetText().empty()) return (*it)->GetText();
        return "";
    }
};

TEST_F(LogViewerTest, F12AndAFourFingerTapToggleItWhileTheLogIsOn) {
    Start();
    EXPECT_TRUE(viewer->IsLogEnabled());
    EXPECT_FALSE(viewer->IsOpen());
    Key(eng::Key::F12);
    EXPECT_TRUE(viewer->IsOpen());
    // The last child is drawn in front, so opening has to move the viewer there to cover the other
    // screens.
    EXPECT_EQ(scene.Root().Children().back().get(), &viewer->GetNode());
    Key(eng::Key::F12);
    EXPECT_FALSE(viewer->IsOpen());
    Fingers(3);
    EXPECT_FALSE(viewer->IsOpen());
    Fingers(4);
    EXPECT_TRUE(viewer->IsOpen());
    ASSERT_TRUE(scene.TapNode(viewer->panel->Find("Close")));
    EXPECT_FALSE(viewer->IsOpen());
}

TEST_F(LogViewerTest, StaysClosedWhenTheLogIsOff) {
    ui->isLogAllEnabled = false;
    Start();
    // With the platform log on, it can only be the viewer's own switch that keeps it closed.
    platform::DebugLog::Instance().SetEnabled(true);
    Key(eng::Key::F12);
    Fingers(4);
    EXPECT_FALSE(viewer->IsOpen());
    viewer->SetLogEnabled(true);
    Key(eng::Key::F12);
    EXPECT_TRUE(viewer->IsOpen());
    viewer->SetLogEnabled(false);
    // Switching the log off closes an open viewer at once, without a frame in between.
    EXPECT_FALSE(viewer->IsOpen());
}

TEST_F(LogViewerTest, ShowsTheNewestLinesAndFollowsTheLog) {
    Start();
    for (int i = 0; i < 100; ++i) platform::Log::Info("line " + std::to_string(i));
    viewer->Open(true);
    EXPECT_EQ(LastShownLine(), "line 99");
    EXPECT_EQ(viewer->lines.front()->GetText(), "line " + std::to_string(100 - viewer->lines.size()));
    platform::Log::Warning("a warning\nwith a break " + std::string(500, 'x'));
    // The viewer is already open, so a single frame has to bring the new line in.
    scene.Frame(1.0 / 60);
    // The line break must come out as a space, and a message of 523 characters must be cut to 130
    // at most. A result of 0 from rfind with position 0 means "starts with".
    EXPECT_EQ(LastShownLine().rfind("a warning with a break ", 0), 0u);
    EXPECT_LE(LastShownLine().size(), 130u);
    EXPECT_EQ(viewer->lines.back()->color, theme::kGoldLight);
    viewer->Clear();
    EXPECT_EQ(LastShownLine(), "");
}

TEST_F(LogViewerTest, AWideShortWindowShowsFewerLinesAllInsideTheArea) {
    Start();
    for (int i = 0; i < 100; ++i) platform::Log::Info("line " + std::to_string(i));
    scene.SetCanvasSize({1280, 720});
    viewer->Open(true);
    scene.Frame(1.0 / 60);
    eng::Rect area = viewer->body->WorldBounds();
    size_t shown = 0;
    for (eng::Text* line : viewer->lines) {
        // Lines that do not fit are switched off rather than removed, so they stay in the vector
        // and must not be measured.
        if (!line->GetNode().ActiveSelf()) continue;
        ++shown;
        eng::Rect r = line->GetNode().WorldBounds();
        // Half a unit of slack absorbs float rounding in the layout.
        EXPECT_GE(r.y, area.y - 0.5f);
        EXPECT_LE(r.y + r.h, area.y + area.h + 0.5f);
    }
    EXPECT_LT(shown, viewer->lines.size());
    EXPECT_GT(shown, 10u);
    EXPECT_EQ(LastShownLine(), "line 99");
}

class WidgetsTest : public ::testing::Test {
protected:
    eng::Scene scene;
    void SetUp() override { scene.Start(); }
};

TEST_F(WidgetsTest, PrimaryButtonShrinksWhileHeldAndAQuickTapStillShows) {
    auto b = widgets::MakePrimaryButton(scene.Root(), "Play", 400);
    int clicks = 0;
    b.button->AddListener([&] { ++clicks; });
    EXPECT_EQ(b.node->Child(0)->GetComponent<eng::Text>(), b.label);
    EXPECT_EQ(b.node->RectSize().y, theme::kButtonHeight);
    ASSERT_TRUE(scene.TapNode(b.node));
    EXPECT_EQ(clicks, 1);
    // The click has already counted, yet the button is still small: the pressed look outlasts a
    // quick tap, so that it can be seen, and is gone 0.1 seconds later.
    EXPECT_FLOAT_EQ(b.node->localScale.x, theme::kPressScale);
    scene.Advance(0.1);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 1.0f);

    // held longer than the press time: small until released
    scene.RunLayout();
    scene.DrawOnly();
    eng::Vec2 centre = b.node->WorldPosition();
    eng::InputEvent down;
    down.type = eng::InputType::PointerDown;
    down.position = centre;
    scene.QueueInput(down);
    // The pointer stays down for 0.3 seconds, well past the time after which a quick tap springs
    // back.
    scene.Advance(0.3);
    EXPECT_FLOAT_EQ(b.node->localScale.x, theme::kPressScale);
    // Copying the press keeps the position, so the release lands on the same button and counts as
    // the second click.
    eng::InputEvent up = down;
    up.type = eng::InputType::PointerUp;
    scene.QueueInput(up);
    scene.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(b.node->localScale.x, 1.0f);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, InputFieldShowsItsGoldRingWhileFocused) {
    auto field = widgets::MakeInputField(scene.Root(), "Phone number", eng::InputField::ContentType::Phone);
    // The centres are 400 units apart, so a tap on one widget does not land on the other.
    field.node->SetPosition({0, 200});
    auto other = widgets::MakePrimaryButton(scene.Root(), "Next");
    other.node->SetPosition({0, -200});
    EXPECT_EQ(field.node->RectSize().y, theme::kInputHeight);
    EXPECT_EQ(field.field->Keyboard(), eng::KeyboardKind::Phone);
    ASSERT_TRUE(scene.TapNode(field.node));
    scene.Frame(1.0 / 60);
    EXPECT_TRUE(field.focusRing->ActiveSelf());
    ASSERT_TRUE(scene.TapNode(other.node));
    scene.Frame(1.0 / 60);
    EXPECT_FALSE(field.focusRing->ActiveSelf());
}

TEST_F(WidgetsTest, TitleBarSitsBelowTheSafeAreaWithBackTitleAndBalance) {
    int backs = 0;
    auto bar = widgets::MakeTitleBar(
        scene.Root(), "Wallet", [&] { ++backs; }, true);
    widgets::SetBalanceText(bar, "1250.50");
    scene.RunLayout();
    eng::Rect r = bar.node->WorldBounds();
    EXPECT_FLOAT_EQ(r.y + r.h, theme::kCanvasHeight - theme::kSafeTop);
    EXPECT_FLOAT_EQ(r.w, theme::kCanvasWidth);
    eng::Rect back = bar.back.node->WorldBounds(), title = bar.title->GetNode().WorldBounds(),
              balance = bar.balance->WorldBounds();
    EXPECT_LT(back.x + back.w, title.x);
    EXPECT_LE(title.x + title.w, balance.x);
    // The title is centred on the canvas, not in the gap left between the back button and the
    // balance, which may differ in width.
    EXPECT_NEAR(title.Center().x, theme::kCanvasWidth / 2, 0.5f);
    EXPECT_LE(balance.x + balance.w, theme::kCanvasWidth - theme::kMargin + 0.5f);
    EXPECT_EQ(bar.balanceText->GetText(), "1250.50");
    ASSERT_TRUE(scene.TapNode(bar.back.node));
    EXPECT_EQ(backs, 1);

    auto plain = widgets::MakeTitleBar(scene.Root(), "Rules", nullptr, false, art::Icon::Close);
    EXPECT_EQ(plain.balance, nullptr);
    // Without a callback the back button still exists but is inactive, whereas an unwanted balance
    // is a null pointer.
    EXPECT_FALSE(plain.back.node->ActiveSelf());
}

TEST_F(WidgetsTest, PopupCardBlocksTouchesBehindIt) {
    int behind = 0;
    auto under = widgets::MakePrimaryButton(scene.Root(), "Behind");
    under.button->AddListener([&] { ++behind; });
    auto popup = widgets::MakePopupCard(scene.Root(), {500, 300});
    EXPECT_FALSE(popup.root->ActiveSelf());
    popup.root->SetActive(true);
    // The result of the tap is not asserted, because the popup is meant to take the touch; the
    // counter alone decides.
    scene.TapNode(under.node);
    EXPECT_EQ(behind, 0);
    popup.root->SetActive(false);
    scene.TapNode(under.node);
    EXPECT_EQ(behind, 1);
}

TEST_F(WidgetsTest, ScrollListStacksRowsOf112FromTheTop) {
    eng::Node* area = scene.Root().AddChild("Area");
    area->SetSize({720, 600});
    auto list = widgets::MakeScrollList(*area, "No games yet");
    for (int i = 0; i < 8; ++i) widgets::MakeListRow(*list.content, "Row" + std::to_string(i));
    scene.RunLayout();
    scene.RunLayout();
    // With rows of 112, eight make 896, which is more than the area's 600, so there must be
    // something to scroll.
    EXPECT_FLOAT_EQ(list.content->RectSize().y, 8 * theme::kListRow);
    eng::Rect first = list.content->Child(0)->WorldBounds();
    eng::Rect view = list.viewport->WorldBounds();
    EXPECT_FLOAT_EQ(first.y + first.h, view.y + view.h);
    EXPECT_FLOAT_EQ(first.h, theme::kListRow);
    EXPECT_GT(list.list->ScrollRange(), 0);
    EXPECT_EQ(list.emptyText->GetText(), "No games yet");
}

TEST(Art, IconsAndShapesAreDrawn) {
    for (auto icon : {art::Icon::Back, art::Icon::Close, art::Icon::Menu, art::Icon::Settings,
                      art::Icon::Share, art::Icon::Sound, art::Icon::SoundOff, art::Icon::Vibration,
                      art::Icon::Rupee, art::Icon::Check, art::Icon::Plus, art::Icon::Trash}) {
        auto s = art::IconSprite(icon);
        ASSERT_TRUE(s && s->texture);
        // Counts the pixels that are more than half opaque. For a 64 by 64 icon the count must lie
        // above 102 and below 3072, which rules out both an empty texture and a filled block.
        int covered = 0;
        for (int y = 0; y < s->texture->Height(); ++y)
            for (int x = 0; x < s->texture->Width(); ++x) covered += s->texture->GetPixel(x, y).a > 128;
        int total = s->texture->Width() * s->texture->Height();
        EXPECT_GT(covered, total / 40) << int(icon);
        EXPECT_LT(covered, total * 3 / 4) << int(icon);
    }
    EXPECT_EQ(art::IconSprite(art::Icon::Back), art::IconSprite(art::Icon::Back));  // drawn once
    auto pill = art::GoldPill();
    EXPECT_TRUE(pill->Sliced());
    // the bottom edge is darker than the face
    auto face = pill->texture->GetPixel(pill->texture->Width() / 2, pill->texture->Height() / 2);
    // Texture rows count downward, so Height() - 3 is close to the bottom edge.
    auto edge = pill->texture->GetPixel(pill->texture->Width() / 2, pill->texture->Height() - 3);
    EXPECT_LT(int(edge.r) + edge.g + edge.b, int(face.r) + face.g + face.b);
}

}  // namespace
