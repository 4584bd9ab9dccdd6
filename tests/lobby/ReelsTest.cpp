// The reels of the opponent search: columns that spin at the engine's frame time, recycle their
// strips without ever showing an empty window, stop once their opponent is known, frames filled
// in the server's order, the pictures (avatars, downloads that stay on the asset origin) and the
// lights.
#include <set>

#include "engine/Scene.h"
#include "lobby/RedTraingles.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/TextLimits.h"
#include "tests/lobby/SearchingFixture.h"
#include "tests/support/LogWatch.h"

namespace lobbytest {
namespace {

using qirova::LuckyDrawReels;
using qirova::Reel;
using qirova::SlotReel;

// Gives the tests one way to reach the panels for two, three and four seats, plus the measures
// they share: how high a column stands and how many live strips it holds.
class ReelsTest : public SearchTest {
protected:
    qirova::LuckyDrawPanel& Two() { return *Search().luckyDrawPanel; }
    qirova::LuckyDrawThreePanel& Three() { return *Search().luckyDrawPanelForThree; }
    qirova::LuckyDrawFourPanel& Four() { return *Search().luckyDrawPanelForFour; }
    LuckyDrawReels& Panel(int seats) {
        // The casts are needed because the three panels are different classes and a conditional
        // expression needs one common type. Any number other than 2 or 3 gives the four-seat
        // panel.
        return seats == 2   ? static_cast<LuckyDrawReels&>(Two())
               : seats == 3 ? static_cast<LuckyDrawReels&>(Three())
                            : static_cast<LuckyDrawReels&>(Four());
    }
    eng::SpriteRef Avatar(int i) { return Ui().assetOfGame->Avatar(i); }
    static float Height(const SlotReel* column) { return column->GetNode().anchoredPosition.y; }

    // Strips of a column that are live in the scene.
    static std::size_t LiveStrips(const SlotReel& column) {
        // A strip destroyed in this frame can still be among the children, so counting the
        // children would give too many. Inactive ones and children that are no strips are left out
        // too.
        std::size_t n = 0;
        for (const auto& child : column.GetNode().Children())
            if (!child->IsDestroyed() && child->ActiveSelf() && child->GetComponent<Reel>()) ++n;
        return n;
    }
};

// ---- spinning ----

TEST_F(ReelsTest, EachTableSizeShowsItsOwnPanelAndSpinsEveryColumnAfterAFifthOfASecond) {
    for (int seats : {2, 3, 4}) {
        SCOPED_TRACE(seats);
        OpenSearch(seats);
        for (int other : {2, 3, 4}) EXPECT_EQ(qirova::MyExtension::IsShown(&Panel(other)), other == seats);
        LuckyDrawReels& panel = Panel(seats);
        // One column for each opponent: a table of four has three, since the player needs none.
        ASSERT_EQ(panel.reels.size(), std::size_t(seats - 1));
        EXPECT_FALSE(panel.IsReelSpinning());
        // A quarter of a second is just past the fifth of a second the columns wait before they
        // spin.
        app->Run(0.25);
        EXPECT_TRUE(panel.IsReelSpinning());
        EXPECT_FLOAT_EQ(panel.MovementSpeed(), LuckyDrawReels::kSpinSpeed);
        // The last column is measured because it would show a staggered start: all columns must be
        // moving by now, not just the first.
        const float before = Height(panel.reels.back());
        app->Run(0.5);
        for (SlotReel* column : panel.reels) EXPECT_TRUE(column->IsScrolling());
        EXPECT_LT(Height(panel.reels.back()), before) << "the columns move down";
    }
}

TEST_F(ReelsTest, TheColumnsMoveAsFarPerSecondAtAnyFrameRate) {
    auto distance = [this](double step) {
        OpenSearch(2);
        // Gets past the waiting time before the spin, so that the two measured seconds are
        // movement from end to end.
        app->Run(0.4);
        const float start = Height(Two().reels[0]);
        app->Scene().SetRenderer(nullptr);  // frames without drawing, at this step
        app->Scene().Advance(2.0, step);
        app->Scene().SetRenderer(&app->frontend->Renderer());
        return start - Height(Two().reels[0]);
    };
    const float at60 = distance(1.0 / 60);
    const float at30 = distance(1.0 / 30);
    const float at144 = distance(1.0 / 144);
    // The speed counts units for a sixtieth of a second, so two seconds make 2 * 60 steps of it.
    // Moving by a fixed amount each frame would halve the distance at 30 frames a second and more
    // than double it at 144.
    EXPECT_NEAR(at60, 2 * 60 * LuckyDrawReels::kSpinSpeed, 6);
    EXPECT_NEAR(at30, at60, 6);
    EXPECT_NEAR(at144, at60, 6);
}

TEST_F(ReelsTest, AfterFiveSecondsTheSpeedRampsFromMinusTenToTwentyFiveInASecond) {
    OpenSearch(4);
    // The look has to come early in the ramp. A straight rise from -10 to 25 in one second crosses
    // zero after 10/35 of a second, about 0.29, and later than that the speed is no longer
    // negative.
    app->Run(0.3 + SlotReel::kRampDelay + 0.1);
    EXPECT_LT(Four().MovementSpeed(), 0) << "a short move upwards first";
    // One more second is past the end of the ramp, so the speed must have settled exactly on its
    // final value and not run beyond it.
    app->Run(1.0);
    EXPECT_FLOAT_EQ(Four().MovementSpeed(), SlotReel::kRampTo);
    for (SlotReel* column : Four().reels) EXPECT_FALSE(column->IsRamping());
}

TEST_F(ReelsTest, StripsAreRecycledAndTheWindowIsNeverEmpty) {
    OpenSearch(4);
    std::set<const Reel*> lowest;
    // Ten seconds of frames, checked one by one. They cover the even spin, the short move upwards
    // when the ramp begins and the fast end, since a gap could open in either direction.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        app->Run(1.0 / 60);
        for (SlotReel* column : Four().reels) {
            ASSERT_EQ(column->reels.size(), 4u);
            const eng::Rect window = column->GetNode().Parent()->WorldBounds();
            // The list is kept in order of height: the front strip is the lowest and the back one
            // the highest. Recycling must keep that order, or these two edges would not be the
            // outer ones.
            const eng::Rect bottom = column->reels.front()->GetNode().WorldBounds();
            const eng::Rect top = column->reels.back()->GetNode().WorldBounds();
            // The lowest strip must reach down to the window's lower edge and the highest up to
            // its upper edge. Half a unit is allowed for rounding.
            ASSERT_LE(bottom.y, window.y + 0.5f) << "frame " << frame;
            ASSERT_GE(top.y + top.h, window.y + window.h - 0.5f) << "frame " << frame;
            lowest.insert(column->reels.front());
        }
    }
    // Three columns that never recycled would give just 3 different lowest strips over the whole
    // run; the mark is set above 9.
    EXPECT_GT(lowest.size(), 3u * 3u) << "every column has recycled its strips";
}

// Four strips are the laid-out one and three copies. If showing the panel again added three copies
// without dropping the old ones, a column would hold seven.
TEST_F(ReelsTest, HidingAndShowingAPanelGivesEveryColumnFourStripsNotSeven) {
    OpenSearch(4);
    // Three seconds of spinning change which strip is at the front, so starting again from the
    // laid-out strip is a real reset.
    app->Run(3);
    for (int again = 0; again < 2; ++again) {
        Search().MoveToHome();
        Ui().calls.openSearchAndJoin(kTable,
                                     "red");  // in the frame of the hiding, before the copies are gone
        for (SlotReel* column : Four().reels) {
            EXPECT_EQ(column->reels.size(), 4u);
            EXPECT_EQ(LiveStrips(*column), 4u);
            EXPECT_EQ(column->reels.front(), column->LaidOutStrip())
                << "each showing starts from the laid-out strip";
        }
        // Once frames have run, the destroyed copies must have left the scene as well, so the
        // plain child count below can be used.
        app->Run(1);
    }
    for (SlotReel* column : Four().reels)
        EXPECT_EQ(column->GetNode().ChildCount(), 4u) << "the copies are gone";
}

// ---- opponents ----

TEST_F(ReelsTest, TwoSeatsShowTheOpponentAtOnceAndStopTheColumnHalfASecondLater) {
    OpenSearch(2);
    app->Run(1);
    eng::Node* frame = Two().OpponentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(Shown(frame));
    // The player's own entry comes first and must be passed over; the opponent's frame goes to
    // Vikram, while avatar 6 goes to the player's own picture.
    StartTimer(30, ordered_json::array({Me(6), Joiner("Vikram", "P-8", 3)}));
    EXPECT_TRUE(Shown(frame));
    EXPECT_EQ(Two().opponentUserNameforTwoTxt->GetText(), "Vikram");
    EXPECT_EQ(Two().OpponantImage->GetSprite(), Avatar(3));
    EXPECT_EQ(Search().myUserNameTxt->GetText(), "Rahul from server");
    EXPECT_EQ(Search().UserImage->GetSprite(), Avatar(6));
    // The stop is due half a second after the list: at 0.4 s the column still moves, and at 0.55 s
    // it has stopped.
    app->Run(0.4);
    EXPECT_TRUE(Two().reels[0]->IsScrolling());
    EXPECT_TRUE(Two().IsReelSpinning());
    app->Run(0.15);
    EXPECT_FALSE(Two().reels[0]->IsScrolling());
    EXPECT_FALSE(Two().IsReelSpinning());
    // The column does not stop wherever it happens to be but comes to rest at height 0, its place
    // in the layout.
    EXPECT_FLOAT_EQ(Height(Two().reels[0]), 0);
    app->Run(1);
    EXPECT_FLOAT_EQ(Height(Two().reels[0]), 0) << "it stays stopped";
}

TEST_F(ReelsTest, FourSeatsFillFramesInTheServersOrderSkippingThePlayerAndKeepAShownPicture) {
    OpenSearch(4);
    app->Run(1);
    // Frames are filled without gaps. Asha at index 0 takes frame 0, the player at index 1 is
    // skipped, and Meera at index 2 takes frame 1. In the private room a skipped entry keeps its
    // seat empty instead.
    StartTimer(40, ordered_json::array({Joiner("Asha", "P-7", 5), Me(), Joiner("Meera", "P-9", 1)}));
    EXPECT_EQ(Four().opponentUserTxt[0]->GetText(), "Asha");
    EXPECT_EQ(Four().opponentUserTxt[1]->GetText(), "Meera");
    EXPECT_TRUE(Shown(Four().OpponentFrame(0)));
    EXPECT_TRUE(Shown(Four().OpponentFrame(1)));
    EXPECT_FALSE(Shown(Four().OpponentFrame(2)));
    EXPECT_EQ(Four().OpponantImages[0]->GetSprite(), Avatar(5));
    EXPECT_EQ(Four().OpponantImages[1]->GetSprite(), Avatar(1));
    EXPECT_EQ(Search().myUserNameTxt->GetText(), "Rahul from server");

    // column n stops n * 0.5 s after the half second
    app->Run(0.55);
    // At 0.55 s column 0 is past its stop at 0.5 s, while column 1 stops at 1.0 s.
    EXPECT_FALSE(Four().reels[0]->IsScrolling());
    EXPECT_TRUE(Four().reels[1]->IsScrolling());
    app->Run(0.5);
    EXPECT_FALSE(Four().reels[1]->IsScrolling());
    EXPECT_TRUE(Four().reels[2]->IsScrolling());

    // the same players again, with another avatar: a shown seat keeps its picture
    StartTimer(35, ordered_json::array({Joiner("Asha", "P-7", 8), Me(), Joiner("Meera", "P-9", 1),
                                        Joiner("Kabir", "P-10", 2)}));
    // Asha now comes with avatar 8 but keeps 5, so a repeated list cannot make a shown picture
    // jump. Kabir is new and gets the picture sent with him.
    EXPECT_EQ(Four().OpponantImages[0]->GetSprite(), Avatar(5));
    EXPECT_EQ(Four().opponentUserTxt[2]->GetText(), "Kabir");
    EXPECT_EQ(Four().OpponantImages[2]->GetSprite(), Avatar(2));
    // Column 2 has the longest wait, 0.5 + 2 * 0.5 = 1.5 s, so 1.6 s covers all three.
    app->Run(1.6);
    for (SlotReel* column : Four().reels) EXPECT_FALSE(column->IsScrolling());
}

TEST_F(ReelsTest, AListOfOnlyThePlayerOrNobodyShowsNoOpponent) {
    for (int seats : {2, 3, 4}) {
        for (bool onlyMe : {true, false}) {
            SCOPED_TRACE(std::to_string(seats) + (onlyMe ? " only me" : " empty"));
            OpenSearch(seats);
            app->Run(1);
            // The timer starts in both cases. A list without opponents sets the clock but must not
            // count as a found opponent.
            StartTimer(50, onlyMe ? ordered_json::array({Me()}) : ordered_json::array());
            EXPECT_EQ(Search().Timer->GetText(), "00:50");
            // The two-seat panel has a single frame and takes no index, so it cannot share the
            // loop used for the other two panels.
            if (seats == 2) {
                EXPECT_FALSE(Shown(Two().OpponentFrame()));
            } else {
                auto& panel = seats == 3 ? static_cast<qirova::LuckyDrawSeatsPanel&>(Three())
                                         : static_cast<qirova::LuckyDrawSeatsPanel&>(Four());
                for (std::size_t n = 0; n < panel.FrameCount(); ++n)
                    EXPECT_FALSE(Shown(panel.OpponentFrame(n)));
            }
            // The server's name arrives with the player's own entry. An empty list has none, so
            // the name known beforehand stays.
            EXPECT_EQ(Search().myUserNameTxt->GetText(), onlyMe ? "Rahul from server" : "Rahul Sharma");
            // One second is longer than the half second after which a column would stop, so
            // columns still moving here were never told to.
            app->Run(1);
            for (SlotReel* column : Panel(seats).reels) EXPECT_TRUE(column->IsScrolling());
            EXPECT_TRUE(Panel(seats).IsReelSpinning());
        }
    }
}

TEST_F(ReelsTest, MoreOpponentsThanFramesAreLoggedAndSkipped) {
    OpenSearch(2);
    app->Run(1);
    qirova::testsupport::LogWatch log;
    // Two seats have one frame. Vikram takes it, and Extra must be logged and dropped without
    // replacing him or writing past the frame.
    StartTimer(30, ordered_json::array({Joiner("Vikram", "P-8", 3), Joiner("Extra", "P-11", 4), Me()}));
    EXPECT_EQ(Two().opponentUserNameforTwoTxt->GetText(), "Vikram");
    EXPECT_TRUE(log.Contains("\"Extra\" is not shown"));

    OpenSearch(3);
    app->Run(1);
    StartTimer(30, ordered_json::array({Joiner("A", "P-1"), Joiner("B", "P-2"), Joiner("C", "P-3"), Me()}));
    EXPECT_EQ(Three().opponentUserTxt[0]->GetText(), "A");
    EXPECT_EQ(Three().opponentUserTxt[1]->GetText(), "B");
    EXPECT_TRUE(log.Contains("\"C\" is not shown"));
    // Two seconds cover both columns, which stop at 0.5 and 1.0 s. The surplus player must not
    // upset that.
    app->Run(2);
    for (SlotReel* column : Three().reels) EXPECT_FALSE(column->IsScrolling());
}

TEST_F(ReelsTest, NamesArePlainTextCutToTheirPlace) {
    OpenSearch(2);
    app->Run(1);
    // The text is 67 characters long with its tags, so it tests the cut and the plain display
    // together. After the cut the closing tag may be gone, which does no harm as tags are not
    // read.
    const std::string longName = "<b>" + std::string(60, 'x') + "</b>";
    StartTimer(30, ordered_json::array({Joiner(longName, "P-8", 3)}));
    const eng::Text* name = Two().opponentUserNameforTwoTxt;
    EXPECT_FALSE(name->richText);
    EXPECT_EQ(name->GetText(), eng::CutText(longName, qirova::limits::kName));
    EXPECT_EQ(name->GetText().rfind("<b>", 0), 0u) << "shown as typed";
}

// ---- pictures ----

TEST_F(ReelsTest, AnOpponentWithoutAPictureOfTheirOwnShowsTheirAvatar) {
    struct Case {
        const char* pic;
        int avatar;
    };
    // The placeholder file name, an empty picture, and an avatar number outside the list, which
    // falls back to the default picture.
    for (const Case& c : {Case{"default.png", 3}, Case{"", 7}, Case{"default.png", 99}}) {
        SCOPED_TRACE(std::string(c.pic) + " " + std::to_string(c.avatar));
        OpenSearch(3);
        app->Run(1);
        qirova::testsupport::LogWatch log;
        StartTimer(30, ordered_json::array({Me(), Joiner("Asha", "P-7", c.avatar, c.pic)}));
        const eng::SpriteRef want = c.avatar < 10 ? Avatar(c.avatar) : Ui().assetOfGame->spDefaultImage;
        EXPECT_EQ(Three().OpponantImages[0]->GetSprite(), want);
        // A download writes this text to the log, so its absence proves that the placeholder name
        // was not fetched as if it were a real picture.
        EXPECT_FALSE(log.Contains("url => "));
    }
}

TEST_F(ReelsTest, AnOpponentsPictureIsDownloadedFromTheAssetOriginOnly) {
    struct Case {
        const char* pic;
        const char* url;  // null: not downloaded, the avatar is shown
    };
    // The address is the asset origin, a slash and the path. The last case shows why the slash
    // matters: directly after the origin, an @ would turn the origin into a user name and what
    // follows into the host. Behind a slash it is an ordinary character in the path.
    const Case cases[] = {
        {"/uploads/asha.png", "http://127.0.0.1:3999/uploads/asha.png"},
        {"uploads/asha.png", "http://127.0.0.1:3999/uploads/asha.png"},
        {"https://evil.example/a.png", nullptr},
        {"//evil.example/a.png", nullptr},
        {"/uploads//evil.example", nullptr},
        {"\\\\evil.example\\a.png", nullptr},
        {"javascript:alert(1)", nullptr},
        {"@evil.example/a.png", "http://127.0.0.1:3999/@evil.example/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pic);
        OpenSearch(4);
        app->Run(1);
        // The player's own picture gets a known value here. It is read again a second later, when
        // a download for the opponent could have landed on the wrong image.
        Ui().SetProfilePic(2);
        qirova::testsupport::LogWatch log;
        StartTimer(30, ordered_json::array({Me(), Joiner("Asha", "P-7", 6, c.pic)}));
        if (c.url) {
            EXPECT_TRUE(log.Contains(std::string("url => ") + c.url));
        } else {
            EXPECT_FALSE(log.Contains("url => "));
            EXPECT_EQ(Four().OpponantImages[0]->GetSprite(), Avatar(6));
        }
        app->Run(1);
        EXPECT_EQ(Search().UserImage->GetSprite(), Avatar(2)) << "the player's own picture stays";
    }
}

TEST(SafeAssetPath, KeepsPathsOnTheOriginAndRefusesWhatCouldLeaveIt) {
    struct Case {
        const char* value;
        const char* path;  // null: refused
    };
    // A colon is refused when it comes before the first slash, where it would end a scheme, and
    // allowed after it, as in pics/a:b.png. Two slashes in a row, backslashes and control
    // characters are refused wherever they stand, and a missing leading slash is added.
    const Case cases[] = {
        {"/a/b.png", "/a/b.png"},
        {"a/b.png", "/a/b.png"},
        {"pics/a:b.png", "/pics/a:b.png"},
        {"a b.png", "/a b.png"},
        {"", nullptr},
        {"http://x/a.png", nullptr},
        {"data:image/png;base64,AAAA", nullptr},
        {"mailto:a", nullptr},
        {"//x/a.png", nullptr},
        {"/a//b.png", nullptr},
        {"a\\b.png", nullptr},
        {"/a\nb.png", nullptr},
        {"/a\x7F.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto got = qirova::SafeAssetPath(c.value);
        if (c.path) {
            // Must stop the test on failure, because the next line reads the value and there would
            // be none.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, c.path);
        } else {
            EXPECT_FALSE(got.has_value()) << *got;
        }
    }
}

// ---- the strips' pictures ----

TEST_F(ReelsTest, StripsFillTheirCellsWithWhatPicturesThereAre) {
    eng::Node* host = Ui().screenRoot->AddChild("StripProbe");
    auto* strip = host->AddComponent<Reel>();
    std::vector<eng::Image*> cells;
    for (int k = 0; k < 5; ++k) cells.push_back(host->AddChild("Cell")->AddComponent<eng::Image>());
    strip->reelImagesList = cells;
    const auto& avatars = Ui().assetOfGame->profileAvatarList.profileAvatarSprite;
    ASSERT_GE(avatars.size(), 3u);

    // With no pictures to draw from, filling must leave the cells blank and not pick from an empty
    // list.
    strip->reelSpritesList = {};
    strip->FillRandomly();
    for (eng::Image* cell : cells) EXPECT_EQ(cell->GetSprite(), nullptr);

    strip->reelSpritesList = {avatars[0]};
    strip->FillRandomly();
    for (eng::Image* cell : cells) EXPECT_EQ(cell->GetSprite(), avatars[0]);

    strip->reelSpritesList = {avatars[1], avatars[2]};
    // The draw is random, so one round proves little. Twenty rounds over five cells give 100
    // draws, and a draw that included the last picture would almost surely show it.
    for (int round = 0; round < 20; ++round) {
        strip->FillRandomly();
        for (eng::Image* cell : cells)
            EXPECT_EQ(cell->GetSprite(), avatars[1]) << "the last one is never drawn";
    }
}

TEST_F(ReelsTest, AColumnWithFewerPicturesThanCellsStillFillsEveryCell) {
    const auto& avatars = Ui().assetOfGame->profileAvatarList.profileAvatarSprite;
    for (std::size_t pictures : {std::size_t(0), std::size_t(1), std::size_t(2)}) {
        SCOPED_TRACE(pictures);
        std::vector<eng::SpriteRef> few(avatars.begin(), avatars.begin() + std::ptrdiff_t(pictures));
        // The short list is set before the search opens, on the laid-out strip and on the template
        // the copies are made from. Changing the strip alone would leave the copies with the full
        // list.
        for (SlotReel* column : Four().reels) {
            column->LaidOutStrip()->reelSpritesList = few;
            // Each pass wraps the template of the pass before. The newest wrapper writes its list
            // after the inner ones have run, so the current list wins.
            column->stripTemplate = [inner = column->stripTemplate, few](eng::Node& c) {
                Reel* strip = inner(c);
                strip->reelSpritesList = few;
                return strip;
            };
        }
        OpenSearch(4);
        app->Run(1);
        for (SlotReel* column : Four().reels) {
            ASSERT_EQ(column->reels.size(), 4u);
            for (Reel* strip : column->reels) {
                for (eng::Image* cell : strip->reelImagesList) {
                    // With no pictures at all, a cell must still show something; which picture it
                    // is stays open, so the check below is skipped for that pass.
                    ASSERT_NE(cell->GetSprite(), nullptr);
                    if (pictures > 0) {
                        EXPECT_NE(std::find(few.begin(), few.end(), cell->GetSprite()), few.end());
                    }
                }
            }
        }
        Search().MoveToHome();
        // One frame lets the copies from this pass go before the next pass changes the template
        // again.
        app->Run(1.0 / 60);
    }
}

// ---- the lights ----

TEST_F(ReelsTest, TheLightsStepThroughTheirPicturesATenthOfASecondEachAfterTheirDelay) {
    eng::Node* host = Ui().screenRoot->AddChild("LightsProbe");
    // The host is off while the fields are set, so the lights begin with their picture list and
    // delay in place when it is switched on.
    host->SetActive(false);
    auto* lights = host->AddComponent<qirova::RedTraingles>();
    lights->imgTriangle = host->AddComponent<eng::Image>();
    const auto& avatars = Ui().assetOfGame->profileAvatarList.profileAvatarSprite;
    lights->spTrianglesList = {avatars[0], avatars[1], avatars[2]};
    lights->startingFrom = 0.5f;
    host->SetActive(true);
    app->Run(0.45);
    EXPECT_EQ(lights->imgTriangle->GetSprite(), nullptr);
    std::vector<eng::SpriteRef> seen;
    // The looks fall at about 0.55, 0.65 and so on, in the middle of each tenth, so a frame more
    // or less does not change the result. Five looks at three pictures also show the return to the
    // first.
    for (int i = 0; i < 5; ++i) {
        app->Run(0.1);
        seen.push_back(lights->imgTriangle->GetSprite());
    }
    EXPECT_EQ(seen,
              (std::vector<eng::SpriteRef>{avatars[0], avatars[1], avatars[2], avatars[0], avatars[1]}));
    host->SetActive(false);
    // Half a second would be five more steps. Lights that ran on while hidden would go from
    // picture 1 to picture 0, so finding picture 1 proves that they stood still.
    app->Run(0.5);
    EXPECT_EQ(lights->imgTriangle->GetSprite(), avatars[1]) << "hidden, they rest";
}

}  // namespace
}  // namespace lobbytest
