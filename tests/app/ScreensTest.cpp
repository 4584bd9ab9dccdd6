// Every screen the registry holds is opened at the canvas size and checked for a sound layout;
// a screen added to the registry without a case here fails.
#include <gtest/gtest.h>

#include <set>

#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/NoticeToast.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

TEST(Screens, EveryRegisteredScreenHasALayoutCase) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    std::set<std::string> covered;
    for (const auto& c : ScreenCases()) covered.insert(c.slot);
    for (const auto& [slot, component] : app.scene->Screens())
        EXPECT_TRUE(covered.count(slot)) << "screen \"" << slot << "\" has no layout case";
}

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenLayout, FitsTheCanvas) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    app.HideAllScreens();
    GetParam().open(*app.scene);
    app.Run(GetParam().settleSeconds);
    std::vector<std::string> problems = LayoutProblems(*app.Registry().screenRoot, app.Scene().CanvasSize());
    auto* viewer = app.Scene().Root().Find("LogViewer");
    if (viewer) {
        auto more = LayoutProblems(*viewer, app.Scene().CanvasSize());
        problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

INSTANTIATE_TEST_SUITE_P(All, ScreenLayout, ::testing::ValuesIn(ScreenCases()), [](const auto& info) {
    std::string name = info.param.slot + "_" + info.param.variant;
    for (char& ch : name)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return name;
});

// The checker itself: a label too long for its box and a picture off the canvas are reported.
TEST(Screens, TheLayoutCheckFindsOverflowAndEscapes) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    eng::Node* box = app.Registry().screenRoot->AddChild("Probe");
    box->SetSize({120, 40});
    box->AddComponent<eng::Text>("a label much too long for this box", 26.0f)->wrap = false;
    eng::Node* off = box->AddChild("Off");
    off->SetPosition({700, 0}).SetSize({100, 100});
    off->AddComponent<eng::Image>();
    auto problems = LayoutProblems(*box, app.Scene().CanvasSize());
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("does not fit"), std::string::npos);
    EXPECT_NE(problems[1].find("leaves the canvas"), std::string::npos);
}

// The desktop share sheet's notice: shown at once, gone after its time, replaced by a newer one.
TEST(Screens, TheNoticeToastShowsForTwoSecondsAndANewerOneReplacesIt) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    app.HideAllScreens();  // no screen that could close under it
    NoticeToast* toast = nullptr;
    for (auto& [slot, c] : app.scene->Screens())
        if (slot == "noticeToast") toast = static_cast<NoticeToast*>(c);
    ASSERT_NE(toast, nullptr);
    toast->Show("Copied to clipboard");
    app.Run(1.5);
    EXPECT_TRUE(toast->IsShowing());
    toast->Show("Room code copied");
    app.Run(1.5);
    EXPECT_TRUE(toast->IsShowing());  // the second one started its own two seconds
    EXPECT_EQ(toast->label->GetText(), "Room code copied");
    app.Run(1.5);
    EXPECT_FALSE(toast->IsShowing());
}
