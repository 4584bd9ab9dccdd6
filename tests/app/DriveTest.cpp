// Drive files: the parser, how steps find what they name in a small scene, and the steps run on
// the scene's clock through the engine's input path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using qirova::Driver;
using qirova::DriveScript;
using qirova::DriveStep;
using Kind = DriveStep::Kind;

// ---- parsing ----

TEST(DriveParse, ReadsEveryStep) {
    const DriveScript script = DriveScript::Parse(
        "# sign in\n"
        "\n"
        "wait 2.5\n"
        "tap Continue   # the yellow one\n"
        "tap Sign  in with Google\n"
        "wait-for Home\n"
        "wait-for Play Online 12\n"
        "wait-for \"Level 2\"\n"
        "expect Panel/Ok\n"
        "tap \"Room #5\"\n"
        "type 98765 43210\n"
        "type \"  say \\\"hi\\\" \"\n"
        "key Return\n"
        "key backspace\n"
        "screenshot /tmp/out shot.png\n"
        "dump tree.txt\r\n"
        "  quit  \n");
    ASSERT_EQ(script.error, "");
    struct Want {
        Kind kind;
        int line;
        std::string arg;
        double seconds;
    };
    // A number ending an unquoted wait-for is its limit: "Play Online 12" waits 12 s for "Play
    // Online". Quotes keep the number in the name, so "Level 2" gets the default limit. A # inside
    // quotes does not begin a comment, and the double space in "Sign  in" survives.
    const std::vector<Want> want = {
        {Kind::Wait, 3, "", 2.5},
        {Kind::Tap, 4, "Continue", 0},
        {Kind::Tap, 5, "Sign  in with Google", 0},
        {Kind::WaitFor, 6, "Home", DriveStep::kWaitForSeconds},
        {Kind::WaitFor, 7, "Play Online", 12},
        {Kind::WaitFor, 8, "Level 2", DriveStep::kWaitForSeconds},
        {Kind::Expect, 9, "Panel/Ok", 0},
        {Kind::Tap, 10, "Room #5", 0},
        {Kind::Type, 11, "98765 43210", 0},
        {Kind::Type, 12, "  say \"hi\" ", 0},
        {Kind::Key, 13, "Return", 0},
        {Kind::Key, 14, "backspace", 0},
        {Kind::Screenshot, 15, "/tmp/out shot.png", 0},
        {Kind::Dump, 16, "tree.txt", 0},
        {Kind::Quit, 17, "", 0},
    };
    // Must stop the test on a mismatch, because the loop indexes the parsed steps by the size of
    // the wanted list.
    ASSERT_EQ(script.steps.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(script.steps[i].source);
        EXPECT_EQ(script.steps[i].kind, want[i].kind);
        EXPECT_EQ(script.steps[i].line, want[i].line);
        EXPECT_EQ(script.steps[i].arg, want[i].arg);
        EXPECT_EQ(script.steps[i].seconds, want[i].seconds);
    }
    // The source is the step without its comment and the spaces before it, which is the form that
    // error messages quote.
    EXPECT_EQ(script.steps[1].source, "tap Continue");
    // "Return" becomes the Enter key and lower-case "backspace" is understood, though arg keeps
    // both as they were written.
    EXPECT_EQ(script.steps[10].key, eng::Key::Enter);
    EXPECT_EQ(script.steps[11].key, eng::Key::Backspace);
    // A text without steps is valid and is told from a malformed one by its empty error.
    EXPECT_TRUE(DriveScript::Parse("").steps.empty());
    EXPECT_EQ(DriveScript::Parse("# nothing\n\n").error, "");
}

// An error is the line number, the step without its comment, and the reason. One bad line discards
// the steps before it too, so a script never starts and then stops halfway on a typing mistake.
TEST(DriveParse, AMalformedLineNamesItsLineStepAndWhy) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait", "line 1: wait: needs a number of seconds (0 or more)"},
        {"wait -1", "line 1: wait -1: needs a number of seconds (0 or more)"},
        {"wait soon", "line 1: wait soon: needs a number of seconds (0 or more)"},
        {"wait 1 2", "line 1: wait 1 2: needs a number of seconds (0 or more)"},
        {"wait nan", "line 1: wait nan: needs a number of seconds (0 or more)"},
        {"# a comment\n\nfly away  # where?",
         "line 3: fly away: unknown step \"fly\" (wait, tap, wait-for, expect, type, key, screenshot, dump, "
         "quit, repeat, end)"},
        {"tap", "line 1: tap: needs a target"},
        {"tap # nothing", "line 1: tap: needs a target"},
        {"tap \"Ok", "line 1: tap \"Ok: a quote is not closed"},
        {"tap \"Ok\"x", "line 1: tap \"Ok\"x: a closing quote must end its word"},
        {"tap \"Ok\" now", "line 1: tap \"Ok\" now: quote the whole text or none of it"},
        {"wait-for", "line 1: wait-for: needs a target"},
        {"expect \"\"", "line 1: expect \"\": the name is empty"},
        {"type", "line 1: type: needs the text to type"},
        {"type \"\"", "line 1: type \"\": the text is empty"},
        {"dump", "line 1: dump: needs a file name"},
        {"key Space",
         "line 1: key Space: needs one key name: Return Escape BackSpace Tab Delete Left Right Home End Back "
         "Enter"},
        {"key",
         "line 1: key: needs one key name: Return Escape BackSpace Tab Delete Left Right Home End Back "
         "Enter"},
        {"quit now", "line 1: quit now: takes nothing after it"},
        {"wait 1\ntap Ok\nTap Ok",
         "line 3: Tap Ok: unknown step \"Tap\" (wait, tap, wait-for, expect, type, key, "
         "screenshot, dump, quit, repeat, end)"},
        {"repeat", "line 1: repeat: needs a number of seconds (0 or more)"},
        {"repeat soon\nend", "line 1: repeat soon: needs a number of seconds (0 or more)"},
        {"end", "line 1: end: no repeat to end"},
        {"repeat 5\nwait 1\nend\nend", "line 4: end: no repeat to end"},
        {"wait 1\nrepeat 5\nwait 1", "line 2: repeat 5: no end for this repeat"},
        {"repeat 5\nrepeat 2\nend\nend", "line 2: repeat 2: a repeat cannot be inside another"},
        {"repeat 5\nend now", "line 2: end now: takes nothing after it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DriveScript script = DriveScript::Parse(c.text);
        // The parsed error is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(script.error, c.error);
        EXPECT_TRUE(script.steps.empty()) << "nothing of a malformed file runs";
    }
}

// ---- the scene as steps see it ----

// A panel with an "Ok" button labelled "Accept", a disabled "Later", a text field, and nodes
// that are not shown: inactive, faded out, off the canvas, clipped away by a mask.
struct Fixture {
    // The node pointers below point into this scene and are valid only as long as the fixture.
    // Listeners hold the addresses of the tap counters, so a fixture must stay where it was built.
    eng::Scene scene;
    eng::Node* panel = nullptr;
    eng::Node* ok = nullptr;
    eng::Node* later = nullptr;
    eng::Node* field = nullptr;
    eng::InputField* input = nullptr;
    int okTaps = 0, laterTaps = 0;

    // Positions are offsets from the parent's centre with y up, on a 720 by 1280 canvas. "Ok" at
    // (0, 200), 300 by 90, therefore has its lower left corner at x = 360 - 150 = 210 and y = 640
    // + 200 - 45 = 795, the numbers the dump test expects.
    Fixture() {
        panel = scene.Root().AddChild("Panel");
        panel->Stretch();
        ok = Button(*panel, "Ok", {0, 200}, &okTaps);
        Label(*ok, "Label", "Accept");
        later = Button(*panel, "Later", {0, 0}, &laterTaps);
        later->GetComponent<eng::Button>()->interactable = false;
        Label(*later, "Label", "Not now");
        field = panel->AddChild("Name");
        field->SetPosition({0, -200}).SetSize({400, 80});
        field->AddComponent<eng::Image>(eng::Color::White());
        input = field->AddComponent<eng::InputField>();

        Button(*panel, "Ghost", {0, 400}, nullptr)->SetActive(false);
        eng::Node* faded = panel->AddChild("Faded");
        faded->Stretch();
        // The group's alpha applies to what is below it, so "Invisible" is hidden although its own
        // image is opaque.
        faded->AddComponent<eng::CanvasGroup>()->alpha = 0;
        Button(*faded, "Invisible", {0, 0}, nullptr);
        Button(*panel, "Away", {2000, 0}, nullptr);
        eng::Node* viewport = panel->AddChild("Viewport");
        viewport->SetPosition({0, -450}).SetSize({300, 100});
        viewport->AddComponent<eng::RectMask>();
        // The viewport spans y 140 to 240 and this button y 445 to 535, so the mask clips it away
        // completely although it lies on the canvas.
        Button(*viewport, "Scrolled", {0, 300}, nullptr);
        Label(*panel, "Title", "Welcome");
        scene.Start();
        // A frame of zero length leaves the clock at 0, which the tests that compare scene.Time()
        // count from.
        scene.Frame(0);
    }

    // A null taps makes a button that counts nothing; otherwise the listener keeps the pointer, so
    // the counter must outlive the button.
    eng::Node* Button(eng::Node& parent, const std::string& name, eng::Vec2 at, int* taps) {
        eng::Node* n = parent.AddChild(name);
        n->SetPosition(at).SetSize({300, 90});
        n->AddComponent<eng::Image>(eng::Color::White());
        auto* b = n->AddComponent<eng::Button>();
        if (taps) b->AddListener([taps] { ++*taps; });
        return n;
    }
    eng::Node* Label(eng::Node& parent, const std::string& name, const std::string& text) {
        eng::Node* n = parent.AddChild(name);
        n->SetSize({200, 40});
        n->AddComponent<eng::Text>(text);
        return n;
    }
    // A full-canvas picture on top of everything, catching taps.
    eng::Node* Cover() {
        // Later children of the root lie above earlier ones: this covers Panel, but not a node
        // added to the root afterwards. Being half transparent does not let taps through.
        eng::Node* c = scene.Root().AddChild("Cover");
        c->Stretch();
        c->AddComponent<eng::Image>(eng::Color(0, 0, 0, 128));
        return c;
    }
};

// A name matches a whole node name, the tail of a path made of whole names, or a whole label text.
// The parts "anel/Ok" and "Acc" therefore find nothing.
TEST(DriveTargets, ShownNodesAreFoundByNamePathOrLabel) {
    Fixture f;
    namespace d = qirova::drive;
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Ok"), f.ok);
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Panel/Ok"), f.ok);
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Root/Panel/Later"), f.later);
    // A label's text finds the label's own node, not the button around it; going up to the button
    // is left to ChooseTap.
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Accept"), f.ok->Find("Label"));
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Welcome"), f.panel->Find("Title"));
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Later"), f.later) << "a disabled control is still shown";
    for (const char* hidden :
         {"Ghost", "Invisible", "Away", "Scrolled", "anel/Ok", "Acc", "", "Viewport/Nothing"})
        EXPECT_EQ(d::FindShown(f.scene.Root(), hidden), nullptr) << hidden;
    // The mask hides the viewport's child, not the viewport itself.
    EXPECT_NE(d::FindShown(f.scene.Root(), "Viewport"), nullptr);

    // a label stops counting when it is hidden or see-through
    f.ok->Find("Label")->GetComponent<eng::Text>()->color.a = 0;
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Accept"), nullptr);
    // The alpha is put back first, so the next check fails to find the label for its being
    // inactive and for no other reason.
    f.ok->Find("Label")->GetComponent<eng::Text>()->color.a = 255;
    f.ok->Find("Label")->SetActive(false);
    EXPECT_EQ(d::FindShown(f.scene.Root(), "Accept"), nullptr);
}

// The choice goes from the named node up to the nearest control, so a button can be tapped by the
// label inside it. When no control can be pressed, control is null and why holds the text a
// failing tap step reports.
TEST(DriveTargets, ATapPressesTheNearestControlOfWhatItNames) {
    Fixture f;
    namespace d = qirova::drive;
    struct Case {
        const char* target;
        eng::Node* control;
        const char* why;
    };
    // "Welcome" has no control above it and "Not now" sits in a disabled one; both give the same
    // reason. A hidden node counts as not found, even if it has a button.
    const Case cases[] = {
        {"Ok", f.ok, ""},
        {"Accept", f.ok, ""},   // the label inside the button
        {"Label", f.ok, ""},    // the first node of that name with a control above it
        {"Name", f.field, ""},  // an input field
        {"Later", nullptr, "\"Later\" is shown but not interactable"},
        {"Not now", nullptr, "\"Not now\" is shown but not interactable"},
        {"Welcome", nullptr, "\"Welcome\" is shown but not interactable"},
        {"Ghost", nullptr, "no shown node \"Ghost\""},
        {"Scrolled", nullptr, "no shown node \"Scrolled\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const d::TapChoice choice = d::ChooseTap(f.scene, c.target);
        EXPECT_EQ(choice.control, c.control);
        EXPECT_EQ(choice.why, c.why);
        // The point and the reach mean something only when a control was chosen.
        if (c.control) {
            EXPECT_TRUE(choice.reaches);
            EXPECT_TRUE(c.control->WorldBounds().Contains(choice.point));
        }
    }
}

TEST(DriveTargets, OfTwoControlsWithOneLabelTheOneATapReachesIsChosen) {
    Fixture f;
    namespace d = qirova::drive;
    // a second "Accept" lies under a cover; the first is covered too, then uncovered
    eng::Node* cover = f.Cover();
    // Added to the root after the cover, so it lies above it and can be reached, although the
    // covered "Ok" comes first in the tree.
    eng::Node* top = f.Button(f.scene.Root(), "TopOk", {0, 500}, nullptr);
    f.Label(*top, "Label", "Accept");
    f.scene.Frame(0);
    d::TapChoice choice = d::ChooseTap(f.scene, "Accept");
    EXPECT_EQ(choice.control, top) << "the one above the cover";
    EXPECT_TRUE(choice.reaches);

    // With no candidate within reach, the first one is still chosen and reaches is false, which
    // lets the driver tap anyway and note where the press lands.
    top->SetActive(false);
    choice = d::ChooseTap(f.scene, "Accept");
    EXPECT_EQ(choice.control, f.ok) << "covered, but still the first one named";
    EXPECT_FALSE(choice.reaches);
    cover->SetActive(false);
    EXPECT_TRUE(d::ChooseTap(f.scene, "Accept").reaches);
}

// Each level indents by two spaces, and x and y give the lower left corner of the rectangle. Nodes
// off the canvas or clipped by a mask are listed and marked "outside", although FindShown does not
// find them; inactive and faded-out ones are left out.
TEST(DriveTargets, TheDumpListsTheShownTreeIndentedWithLabelsRectanglesAndControls) {
    Fixture f;
    std::istringstream dump(qirova::drive::Dump(f.scene.Root()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(dump, line);) lines.push_back(line);
    // Compares whole lines, so the indent, the order of the parts and anything extra at the end
    // count too.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(lines.front(), "Root x=0 y=0 w=720 h=1280");
    EXPECT_TRUE(has("  Panel x=0 y=0 w=720 h=1280"));
    EXPECT_TRUE(has("    Ok x=210 y=795 w=300 h=90 button"));
    EXPECT_TRUE(has("      Label \"Accept\" x=260 y=820 w=200 h=40"));
    EXPECT_TRUE(has("    Later x=210 y=595 w=300 h=90 button-off"));
    EXPECT_TRUE(has("    Name x=160 y=400 w=400 h=80 input=\"\""));
    EXPECT_TRUE(has("    Away x=2210 y=595 w=300 h=90 button outside"));
    EXPECT_TRUE(has("      Scrolled x=210 y=445 w=300 h=90 button outside"));
    for (const std::string& line : lines) {
        // Searches for the bare name, since an exact line could be missing merely because its
        // format differs.
        EXPECT_EQ(line.find("Ghost"), std::string::npos) << "inactive nodes are not shown";
        EXPECT_EQ(line.find("Invisible"), std::string::npos) << "faded-out nodes are not shown";
    }
}

// ---- running ----

// Runs a drive file on the fixture in 60 Hz frames until it ends or `limit` seconds pass.
Driver& Drive(Fixture& f, const std::string& text, double limit = 10) {
    // A malformed text gives no steps, so the check on the error below is what tells a typing
    // mistake in a test from a run that passed.
    DriveScript script = DriveScript::Parse(text);
    EXPECT_EQ(script.error, "");
    Driver* driver = f.scene.Root().AddChild("Driver")->AddComponent<Driver>(std::move(script.steps));
    while (!driver->Finished() && f.scene.Time() < limit) f.scene.Frame(1.0 / 60);
    // The driver belongs to a node of the fixture's scene, so the reference must not be used after
    // the fixture is gone.
    return *driver;
}

TEST(DriveRun, TapsGoThroughTheInputPathAndLandOnWhatIsOnTop) {
    Fixture f;
    // Both taps press the same button, once by its name and once by its label, hence the count of
    // 2.
    Driver& d = Drive(f, "tap Ok\ntap Accept\nexpect Ok\n");
    EXPECT_TRUE(d.Finished());
    EXPECT_EQ(d.ExitCode(), 0);
    EXPECT_EQ(d.Failure(), "");
    EXPECT_EQ(f.okTaps, 2);

    // under a cover the press lands on the cover, as a player's would
    Fixture covered;
    covered.Cover();
    std::vector<std::string> notes;
    DriveScript script = DriveScript::Parse("tap Ok\n");
    // Built by hand and not through Drive, because log has to be set before the first frame runs
    // the tap.
    Driver* driver = covered.scene.Root().AddChild("Driver")->AddComponent<Driver>(std::move(script.steps));
    driver->log = [&](const std::string& line) { notes.push_back(line); };
    for (int i = 0; i < 5; ++i) covered.scene.Frame(1.0 / 60);
    // A tap that lands on something else is noted but does not fail the run.
    EXPECT_EQ(driver->ExitCode(), 0);
    EXPECT_EQ(covered.okTaps, 0);
    // Stops here if the note is missing, as the next line reads the first element.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "drive: line 1: the tap on Root/Panel/Ok lands on Root/Cover");
}

TEST(DriveRun, WaitsRunOnTheScenesClock) {
    Fixture f;
    // The step after quit would fail if it ran, so exit code 0 proves that it was skipped.
    Driver& d = Drive(f, "wait 0.5\nquit\nexpect Nothing\n");
    EXPECT_EQ(d.ExitCode(), 0) << "nothing after quit runs";
    // Time moves in whole frames, so the end may fall up to a frame and a half, 25 ms, from the
    // nominal time.
    EXPECT_NEAR(f.scene.Time(), 0.5, 1.5 / 60);

    // wait-for sees a node shown later, and gives up at its limit
    Fixture later;
    eng::Node* late = later.Label(*later.panel, "Late", "Ready");
    late->SetActive(false);
    // The timer has an active node of its own, as the label stays inactive until the callback
    // shows it.
    auto* timer = later.scene.Root().AddChild("Timer")->AddComponent<eng::Component>();
    timer->Invoke([late] { late->SetActive(true); }, 0.75);
    // The first wait ends when the label appears at 0.75 s, well before its limit of 2 s. The
    // second counts its 0.25 s from there, so the run fails at about 1 s.
    Driver& waited = Drive(later, "wait-for Ready 2\nwait-for Never 0.25\n");
    EXPECT_EQ(waited.ExitCode(), 3);
    EXPECT_EQ(waited.Failure(), "line 2: wait-for Never 0.25: no shown node \"Never\" after 0.25 s");
    EXPECT_NEAR(later.scene.Time(), 0.75 + 0.25, 2.5 / 60);
}

// Rounds begin while the repeat's time lasts; the round under way when it runs out is finished,
// then the steps after the end run once.
TEST(DriveRun, ARepeatRunsRoundsUntilItsTimeIsUp) {
    struct Case {
        const char* text;
        int rounds;  // of the repeat
        int taps;    // of Ok
        double seconds;
    };
    // Taps outside the repeat count as well: three rounds and the final "Accept" make 4. With a
    // round in each frame, rounds begin at frames 0 to 30, which is 31 within 0.5 s. In the last
    // case one tap comes before the repeat and one inside it, and quit keeps the third from
    // running.
    const Case cases[] = {
        // a round is the tap's frame, 0.4 s and the frame a new round waits for: rounds begin
        // at 0, 0.43 and 0.87 s, the third ends at 1.3 s
        {"repeat 1\ntap Ok\nwait 0.4\nend\ntap Accept\n", 3, 4, 1.3},
        // a round of no time at all still waits for the next frame, so it cannot spin
        {"repeat 0.5\nexpect Ok\nend\n", 31, 0, 0.5},
        // no time: one round
        {"tap Ok\nrepeat 0\ntap Ok\nend\nquit\ntap Ok\n", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        std::vector<std::string> notes;
        DriveScript script = DriveScript::Parse(c.text);
        ASSERT_EQ(script.error, "");
        Driver* d = f.scene.Root().AddChild("Driver")->AddComponent<Driver>(std::move(script.steps));
        d->log = [&](const std::string& line) { notes.push_back(line); };
        // The cap of 600 frames, 10 s of scene time, ends the loop if a repeat never does.
        for (int i = 0; i < 600 && !d->Finished(); ++i) f.scene.Frame(1.0 / 60);
        EXPECT_TRUE(d->Finished());
        EXPECT_EQ(d->Failure(), "");
        EXPECT_EQ(d->Rounds(), c.rounds);
        EXPECT_EQ(f.okTaps, c.taps);
        EXPECT_NEAR(f.scene.Time(), c.seconds, 3.5 / 60);
        // The first round gives no note, so 31 rounds leave 30.
        EXPECT_EQ(notes.size(), size_t(c.rounds - 1)) << "each new round is noted";
    }

    // a failing step inside a round ends the run there
    Fixture f;
    Driver& failed = Drive(f, "repeat 10\ntap Ok\nwait 0.2\nexpect Later\nwait-for Never 0.1\nend\n");
    EXPECT_EQ(failed.Failure(), "line 5: wait-for Never 0.1: no shown node \"Never\" after 0.1 s");
    EXPECT_EQ(failed.Rounds(), 1);
    EXPECT_EQ(f.okTaps, 1);
}

TEST(DriveRun, TextAndKeysGoToTheFieldATapFocused) {
    Fixture f;
    // The tap gives the field the focus that the later steps need. BackSpace takes off the final
    // "f" and leaves the two-byte "é" whole; Return does not change the text.
    Driver& d = Drive(f, "tap Name\ntype abc déf\nkey BackSpace\nkey Return\n");
    EXPECT_EQ(d.Failure(), "");
    EXPECT_EQ(f.input->GetText(), "abc dé");

    Fixture unfocused;
    // Without a tap first there is no focus, and the step fails instead of dropping the text.
    Driver& refused = Drive(unfocused, "type abc\n");
    EXPECT_EQ(refused.ExitCode(), 3);
    EXPECT_EQ(refused.Failure(), "line 1: type abc: no input field has the keyboard focus");
}

TEST(DriveRun, AFailingStepEndsTheRunWithItsLineStepAndWhy) {
    struct Case {
        const char* text;
        const char* failure;
    };
    const Case cases[] = {
        {"expect Ok\n\n# then\nexpect Ghost   # hidden\n", "line 4: expect Ghost: no shown node \"Ghost\""},
        {"tap Later", "line 1: tap Later: \"Later\" is shown but not interactable"},
        {"tap \"Nope\"", "line 1: tap \"Nope\": no shown node \"Nope\""},
        {"dump /nonexistent/folder/tree.txt",
         "line 1: dump /nonexistent/folder/tree.txt: cannot write "
         "/nonexistent/folder/tree.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        Driver& d = Drive(f, c.text);
        EXPECT_TRUE(d.Finished());
        EXPECT_EQ(d.ExitCode(), 3);
        EXPECT_EQ(d.Failure(), c.failure);
        // A refused tap must not reach the disabled button's listener.
        EXPECT_EQ(f.laterTaps, 0);
    }
}

TEST(DriveRun, AScreenshotWaitsForTheAppToSaveAFrame) {
    // Runs the same script with a frame that was saved and with one that could not be.
    for (bool saved : {true, false}) {
        Fixture f;
        DriveScript script = DriveScript::Parse("screenshot shot.png\ntap Ok\n");
        Driver* d = f.scene.Root().AddChild("Driver")->AddComponent<Driver>(std::move(script.steps));
        // Frames pass without an answer, so the step has to stay pending and hold back the tap
        // behind it.
        for (int i = 0; i < 3; ++i) f.scene.Frame(1.0 / 60);
        EXPECT_EQ(d->PendingScreenshot(), std::optional<std::string>("shot.png"))
            << "held until the app saves";
        EXPECT_EQ(f.okTaps, 0);
        // The test plays the app's part here: it reports the result, and the request is cleared at
        // once, before another frame runs.
        d->ScreenshotTaken(saved);
        EXPECT_EQ(d->PendingScreenshot(), std::nullopt);
        for (int i = 0; i < 3; ++i) f.scene.Frame(1.0 / 60);
        EXPECT_TRUE(d->Finished());
        // A saved frame lets the next step run; a failed save ends the run before the tap.
        EXPECT_EQ(f.okTaps, saved ? 1 : 0);
        EXPECT_EQ(d->Failure(), saved ? "" : "line 1: screenshot shot.png: cannot write shot.png");
    }
}

TEST(DriveRun, ADumpIsWrittenToItsFile) {
    Fixture f;
    // The process id keeps test processes running at the same time from writing to one file.
    const auto file =
        std::filesystem::temp_directory_path() / ("drive-dump-" + std::to_string(::getpid()) + ".txt");
    Driver& d = Drive(f, "dump " + file.string() + "\n");
    EXPECT_EQ(d.Failure(), "");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Removed once its text is in memory and before the checks below, so a failed check leaves no
    // file behind.
    std::filesystem::remove(file);
    // The first line is 26 characters long with its newline, so this also proves that nothing
    // stands before the root.
    EXPECT_EQ(text.str().substr(0, 26), "Root x=0 y=0 w=720 h=1280\n");
    EXPECT_NE(text.str().find("    Ok x=210 y=795 w=300 h=90 button\n"), std::string::npos) << text.str();
}

}  // namespace
