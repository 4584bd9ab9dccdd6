/*
 * Checks how MultiTabControler switches pages, highlights and button states, and when a node with
 * IgnoreUiRaycastWhenInactive accepts a hit. The fixture builds its own small scene with three
 * tabs and leaves the strip hidden, so each test decides how it is first shown. Tests then open
 * tabs by call or by tap and ask which page and highlight are active.
 */
#include "engine/Button.h"
#include "shell/IgnoreUiRaycastWhenInactive.h"
#include "shell/MultiTabControler.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;

namespace {

class TabsTest : public ::testing::Test {
protected:
    eng::Scene scene;
    eng::Node* strip = nullptr;
    MultiTabControler* tabs = nullptr;
    // These lists share one index: entry i of pages, highlights, buttons and labels belongs to tab
    // i.
    std::vector<eng::Node*> pages, highlights;
    std::vector<eng::Button*> buttons;
    std::vector<eng::Text*> labels;

    void SetUp() override {
        strip = scene.Root().AddChild("Strip");
        strip->Stretch(0);
        for (int i = 0; i < 3; ++i) {
            eng::Node* page = strip->AddChild("Page" + std::to_string(i));
            eng::Node* button = strip->AddChild("Tab" + std::to_string(i));
            // Centres at -240, 0 and 240 with a width of 200 leave gaps of 40, so a tap on one
            // button cannot land on its neighbour.
            button->SetSize({200, 88}).SetPosition({-240.0f + 240.0f * float(i), 500});
            button->AddComponent<eng::Image>();
            buttons.push_back(button->AddComponent<eng::Button>());
            eng::Node* bg = button->AddChild("SelectBg");
            eng::Node* label = button->AddChild("Label");
            labels.push_back(label->AddComponent<eng::Text>("Tab"));
            pages.push_back(page);
            highlights.push_back(bg);
        }
        tabs = strip->AddComponent<MultiTabControler>();
        for (int i = 0; i < 3; ++i) {
            tabs->tabListComponents.push_back({i, pages[size_t(i)], nullptr});
            tabs->tabButtons.push_back({i, &buttons[size_t(i)]->GetNode(), highlights[size_t(i)]});
        }
        tabs->startingTab = 0;
        // Hidden before the scene starts, so the strip's own opening of the starting tab does not
        // happen until a test shows it.
        strip->SetActive(false);
        scene.Start();
    }
    // Gives the index only when exactly one page is active; none or several give -2, so a page
    // left open cannot pass unnoticed. Pages 0 and 2 together, for example, give -2.
    int ShownPage() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->ActiveSelf()) shown = int(i), ++count;
        return count == 1 ? shown : -2;
    }
    int Highlighted() const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < highlights.size(); ++i)
            if (highlights[i]->ActiveSelf()) shown = int(i), ++count;
        return count == 1 ? shown : -2;
    }
};

// Showing the strip normally opens the starting tab, which would replace the requested one.
// OpenedFromExternal marks the outside request and is cleared on hiding, so the next plain show
// opens tab 0 again.
TEST_F(TabsTest, OpeningWithASpecificTabOnAHiddenStripDoesNotJumpToTheStartingTab) {
    tabs->OpenTabsWithSpecificTab(2);
    EXPECT_TRUE(strip->ActiveInHierarchy());
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_EQ(Highlighted(), 2);
    EXPECT_EQ(labels[2]->color, tabs->activeTabColor);
    EXPECT_EQ(labels[0]->color, tabs->inActiveTabColor);
    strip->SetActive(false);
    EXPECT_FALSE(tabs->OpenedFromExternal);
    strip->SetActive(true);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_EQ(Highlighted(), 0);
}

TEST_F(TabsTest, ShowingRewiresTheButtonsAndTapsSwitchTabs) {
    int stale = 0;
    // Added before the strip is shown. Showing must replace the listeners rather than add to them,
    // so this one is dropped and a single listener remains.
    buttons[1]->AddListener([&] { ++stale; });
    strip->SetActive(true);
    EXPECT_EQ(ShownPage(), 0);
    ASSERT_TRUE(scene.TapNode(&buttons[1]->GetNode()));
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(buttons[1]->ListenerCount(), 1u);
}

TEST_F(TabsTest, DisabledButtonsDimAndTheFirstInteractiveTabOpens) {
    strip->SetActive(true);
    // Tabs 0 and 2 are disabled, so tab 1 is the first that can open, although the starting tab is
    // 0. Disabled labels drop to alpha 128.
    tabs->OpenTabWithButtonDisabled({0, 2});
    EXPECT_FALSE(buttons[0]->interactable);
    EXPECT_TRUE(buttons[1]->interactable);
    EXPECT_FALSE(buttons[2]->interactable);
    EXPECT_EQ(labels[0]->color.a, 128);
    EXPECT_EQ(labels[1]->color.a, 255);
    EXPECT_EQ(ShownPage(), 1);
    ASSERT_TRUE(scene.TapNode(&buttons[2]->GetNode()));
    EXPECT_EQ(ShownPage(), 1);  // a disabled tab does not open
    // An empty list enables every button again and restores full alpha, which makes tab 0 the
    // first choice.
    tabs->OpenTabWithButtonDisabled({});
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_EQ(labels[0]->color.a, 255);
    EXPECT_EQ(ShownPage(), 0);
}

TEST(IgnoreUiRaycast, TakesTouchesOnlyWhileShown) {
    eng::Scene scene;
    eng::Node* node = scene.Root().AddChild("Blocker");
    node->SetSize({100, 100}).SetPosition({360, 640});
    auto* image = node->AddComponent<eng::Image>();
    auto* ignore = node->AddComponent<IgnoreUiRaycastWhenInactive>();
    scene.Start();
    // The point is the centre of the node both times, so only the node's active state can change
    // the answer.
    EXPECT_TRUE(ignore->IsRaycastLocationValid({360, 640}));
    EXPECT_TRUE(image->AcceptsHit({360, 640}));
    node->SetActive(false);
    EXPECT_FALSE(image->AcceptsHit({360, 640}));
}

}  // namespace
