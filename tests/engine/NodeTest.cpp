/*
 * Checks the node tree in three parts: the order in which component hooks run as nodes are shown,
 * hidden, moved and destroyed; lookup and sibling order; and the geometry of anchors, pivots,
 * rotation and scale. The activity tests attach probes that write each hook call to one journal,
 * then compare it with the exact sequence expected. They often clear the journal between steps, so
 * that a comparison covers the last step alone. The geometry tests work in world coordinates with
 * a small tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace eng;

namespace {

// Records hook calls into a shared journal.
struct Probe : Component {
    // Not owned: the journal has to outlive the component, which writes to it even while being
    // destroyed.
    std::vector<std::string>* journal;
    std::string tag;
    Probe(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
    void Awake() override { journal->push_back(tag + ".awake"); }
    void OnEnable() override { journal->push_back(tag + ".enable"); }
    void OnDisable() override { journal->push_back(tag + ".disable"); }
    void OnDestroy() override { journal->push_back(tag + ".destroy"); }
};

// A chain in which a holds b and b holds c, with a probe on each node. The scene isn't started, so
// a test can change the tree first.
struct Tree {
    std::vector<std::string> journal;  // outlives the scene: OnDestroy writes to it
    Scene scene;
    Node* a;
    Node* b;
    Node* c;
    Tree() {
        a = scene.Root().AddChild("a");
        b = a->AddChild("b");
        c = b->AddChild("c");
        a->AddComponent<Probe>(&journal, "a");
        b->AddComponent<Probe>(&journal, "b");
        c->AddComponent<Probe>(&journal, "c");
    }
};

}  // namespace

TEST(NodeActivity, NothingRunsBeforeTheSceneStarts) {
    Tree t;
    EXPECT_TRUE(t.journal.empty());
    // The node's own flag is on, but nothing counts as active in the hierarchy until the scene has
    // started.
    EXPECT_FALSE(t.c->ActiveInHierarchy());
    t.scene.Start();
    // Each node gets both awake and enable before its child gets either, so a child's hooks can
    // count on a parent that is already enabled.
    EXPECT_EQ(t.journal, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake",
                                                   "c.enable"}));
}

TEST(NodeActivity, HidingDisablesChildrenFirstAndShowingEnablesParentsFirst) {
    Tree t;
    t.scene.Start();
    t.journal.clear();
    t.a->SetActive(false);
    EXPECT_EQ(t.journal, (std::vector<std::string>{"c.disable", "b.disable", "a.disable"}));
    EXPECT_FALSE(t.c->ActiveInHierarchy());
    // Hiding a parent leaves the child's own flag alone, which is why showing the parent again
    // brings the child back without another call.
    EXPECT_TRUE(t.c->ActiveSelf());
    t.journal.clear();
    t.a->SetActive(true);
    EXPECT_EQ(t.journal, (std::vector<std::string>{"a.enable", "b.enable", "c.enable"}));  // awake only once
}

TEST(NodeActivity, AnInactiveChildStaysHiddenAndAwakesOnlyWhenFirstShown) {
    Tree t;
    t.c->SetActive(false);
    t.scene.Start();
    EXPECT_EQ(t.journal, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
    t.journal.clear();
    t.a->SetActive(false);
    t.c->SetActive(true);  // parent hidden: still not shown
    // The two entries are b.disable and a.disable. Switching c on under a hidden parent only sets
    // its flag and adds nothing.
    EXPECT_TRUE(t.journal.size() == 2u);
    t.journal.clear();
    t.a->SetActive(true);
    // The flag set on c while a was hidden takes effect here. This is the first time c is really
    // shown, so its awake comes now, just before its enable.
    EXPECT_EQ(t.journal, (std::vector<std::string>{"a.enable", "b.enable", "c.awake", "c.enable"}));
}

TEST(NodeActivity, ReparentingUnderAHiddenNodeHidesAndBack) {
    Tree t;
    Node* hidden = t.scene.Root().AddChild("hidden");
    hidden->SetActive(false);
    t.scene.Start();
    t.journal.clear();
    t.c->SetParent(hidden);
    // Moving c changes whether it is shown, so the hook runs although nobody touched c's own flag.
    // Moving it back enables it again without a second awake.
    EXPECT_EQ(t.journal, (std::vector<std::string>{"c.disable"}));
    t.c->SetParent(t.b);
    EXPECT_EQ(t.journal, (std::vector<std::string>{"c.disable", "c.enable"}));
}

TEST(NodeActivity, DestroyIsDeferredToTheEndOfTheFrame) {
    Tree t;
    t.scene.Start();
    t.journal.clear();
    t.b->Destroy();
    // The disable hooks run at once, children first; only the destroy hooks wait for the frame's
    // end.
    EXPECT_EQ(t.journal, (std::vector<std::string>{"c.disable", "b.disable"}));
    EXPECT_EQ(t.a->ChildCount(), 1u);  // still there until the frame ends
    // Lookup skips a node that is marked for destruction, even though it still counts as a child.
    EXPECT_EQ(t.a->Find("b"), nullptr);
    t.scene.Frame(0.016);
    EXPECT_EQ(t.a->ChildCount(), 0u);
    EXPECT_EQ(t.journal.back(), "b.destroy");
}

TEST(NodeActivity, HookThatHidesItsOwnNodeStopsTheActivation) {
    struct Hider : Component {
        // Hides the node in the middle of its own activation. The walk must notice this and not go
        // on to the children, or the probe below would record an awake under a hidden parent.
        void OnEnable() override { GetNode().SetActive(false); }
    };
    // Declared before the scene so that it is destroyed after it; the probe still writes to it as
    // the scene goes down.
    std::vector<std::string> journal;
    Scene scene;
    Node* n = scene.Root().AddChild("n");
    n->AddComponent<Hider>();
    Node* child = n->AddChild("child");
    child->AddComponent<Probe>(&journal, "child");
    scene.Start();
    EXPECT_FALSE(n->ActiveInHierarchy());
    EXPECT_TRUE(journal.empty());
}

TEST(NodeTree, FindByPathAndSiblingOrder) {
    Scene scene;
    Node* panel = scene.Root().AddChild("Panel");
    Node* ok = panel->AddChild("Ok");
    Node* no = panel->AddChild("No");
    EXPECT_EQ(scene.Root().Find("Panel/Ok"), ok);
    EXPECT_EQ(scene.Root().Find("Panel/Missing"), nullptr);
    EXPECT_EQ(ok->Path(), "Root/Panel/Ok");
    ok->SetAsLastSibling();
    EXPECT_EQ(panel->Child(0), no);
    EXPECT_EQ(panel->Child(1), ok);
    ok->SetParent(ok);     // refused: cannot be its own parent
    // By now ok is a child of panel, so this move would make panel its own descendant. Both
    // refused calls leave the tree as it was.
    panel->SetParent(ok);  // refused: cycle
    EXPECT_EQ(panel->Parent(), &scene.Root());
}

// ---- rect transforms ----

namespace {
// Compares each axis on its own, so a failure names the coordinate that is off.
void ExpectNear(Vec2 a, Vec2 b, float eps = 0.01f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(RectTransform, AnchorsAndPivotPlaceTheRectangle) {
    Scene scene({720, 1280});
    Node* full = scene.Root().AddChild("full");
    full->Stretch(24);
    // A margin of 24 on every side leaves 720 - 48 = 672 by 1280 - 48 = 1232, still centred on the
    // screen.
    ExpectNear(full->RectSize(), {672, 1232});
    ExpectNear(full->WorldPosition(), {360, 640});
    Node* corner = full->AddChild("corner");
    corner->SetAnchors({1, 1}, {1, 1}).SetPivot({1, 1}).SetSize({100, 50});
    // The parent's top right corner is at 720 - 24 = 696 and 1280 - 24 = 1256. With the pivot in
    // its own top right corner, the 100 by 50 box hangs left and down from there, so its bounds
    // start at 596 and 1206.
    ExpectNear(corner->WorldPosition(), {696, 1256});
    Rect b = corner->WorldBounds();
    EXPECT_NEAR(b.x, 596, 0.01f);
    EXPECT_NEAR(b.y, 1206, 0.01f);
}

// The rotation and scale of the old and the new parent, and where the new parent stands. Rotations
// are in degrees.
struct ReparentCase {
    const char* name;
    Vec3 fromRotation, toRotation;
    Vec3 fromScale, toScale;
    Vec2 toPosition;
};

class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepsTheOnScreenPosition) {
    const ReparentCase& c = GetParam();
    Scene scene;
    Node* from = scene.Root().AddChild("from");
    from->SetPosition({-100, 200});
    from->localRotation = c.fromRotation;
    from->localScale = c.fromScale;
    Node* to = scene.Root().AddChild("to");
    to->SetPosition(c.toPosition);
    to->localRotation = c.toRotation;
    to->localScale = c.toScale;
    Node* pawn = from->AddChild("pawn");
    pawn->SetPosition({30, -40}).SetSize({40, 40});
    Rect before = pawn->WorldBounds();
    Vec2 pos = pawn->WorldPosition();
    // With true, the node's local values are worked out again so that it stays where it was on
    // screen. In the "scaled" case the pawn is 80 units wide under a parent of scale 2, so under
    // one of scale 0.5 its own scale has to become 4, and its rotation has to cancel the new
    // parent's 30 degrees.
    pawn->SetParent(to, true);
    ExpectNear(pawn->WorldPosition(), pos, 0.05f);
    Rect after = pawn->WorldBounds();
    EXPECT_NEAR(after.w, before.w, 0.05f);
    EXPECT_NEAR(after.h, before.h, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reparent,
    ::testing::Values(ReparentCase{"plain", {}, {}, {1, 1, 1}, {1, 1, 1}, {50, 50}},
                      ReparentCase{"rotated", {0, 0, 90}, {0, 0, -90}, {1, 1, 1}, {1, 1, 1}, {10, -300}},
                      ReparentCase{"scaled", {}, {0, 0, 30}, {2, 2, 1}, {0.5f, 0.5f, 1}, {200, 0}},
                      ReparentCase{
                          "both", {0, 0, 45}, {0, 0, 180}, {1.5f, 1.5f, 1}, {0.7f, 0.7f, 1}, {-250, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, SetWorldPositionUnderARotatedParent) {
    Scene scene;
    Node* parent = scene.Root().AddChild("p");
    parent->SetPosition({100, 100});
    parent->localRotation = {0, 0, 90};
    parent->localScale = {2, 2, 1};
    Node* child = parent->AddChild("c");
    // The setter must undo the parent's offset, quarter turn and doubling to find the local
    // position. Storing the world point directly would place the child somewhere else.
    child->SetWorldPosition({400, 700});
    ExpectNear(child->WorldPosition(), {400, 700});
}

TEST(RectTransform, RotationAboutTheVerticalAxisNarrowsTheRectangle) {
    Scene scene;
    Node* n = scene.Root().AddChild("n");
    n->SetSize({100, 100});
    n->localRotation = {0, 60, 0};
    Rect b = n->WorldBounds();
    // Turned by 60 degrees about the vertical axis, the width shrinks by cos 60 = 0.5, from 100 to
    // 50, and the height stays as it is.
    EXPECT_NEAR(b.w, 50, 0.1f);
    EXPECT_NEAR(b.h, 100, 0.1f);
}
