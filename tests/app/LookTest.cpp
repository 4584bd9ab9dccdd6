// The look rules that can be measured: the splash fill's round ends, one logo shared by the splash
// and the sign-in screen, one label size per kind of home tile, the home screen closing up around a
// hidden part, the promotional popup's one frame and page dots, and the toast's contrast and life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/PromoImageItem.h"
#include "content/PromoImagesPanel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "shell/AppLogo.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/NoticeToast.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/flow/SplashScreen.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// PixelAt indexes the capture by these numbers. A row is 720 * 4 = 2880 bytes, so a capture of
// another width would be read at the wrong pixels.
constexpr int kWidth = 720, kHeight = 1280;

// A pixel of the captured canvas at a canvas point (y up, as the nodes place things).
eng::Color PixelAt(const std::vector<uint8_t>& rgba, float x, float y) {
    // floor comes before the cast because int() alone would round a negative coordinate towards
    // zero. The clamp then makes a point off the canvas read the nearest edge pixel instead of
    // indexing outside the buffer.
    const int px = std::clamp(int(std::floor(x)), 0, kWidth - 1);
    // The capture stores its top row first while canvas y runs up, so the row is flipped: y = 0.5
    // reads row 1279, the last one, and y = 1279.5 reads row 0.
    const int py = std::clamp(kHeight - 1 - int(std::floor(y)), 0, kHeight - 1);
    const uint8_t* p = &rgba[(size_t(py) * kWidth + size_t(px)) * 4];
    // The captured alpha is replaced by 255, so the checks compare what is seen and not how it was
    // blended.
    return eng::Color(p[0], p[1], p[2], 255);
}

// A wide band and not one exact colour: (248, 194, 28) passes, while white fails on its blue of
// 255 and a dark track fails on red.
bool IsGold(eng::Color c) {
    return c.r > 200 && c.g > 150 && c.b < 120;
}

// Relative luminance from 0 for black to 1 for white. Each sRGB channel is made linear first, and
// the three weights add up to 1.
double Luminance(eng::Color c) {
    auto channel = [](uint8_t v) {
        const double s = v / 255.0;
        // Channel values up to 10 take the straight part of the curve (10 / 255 = 0.0392); from 11
        // on the power applies.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of the arguments doesn't matter, as the lighter one is put on top. Equal colours give
// 1 and white on black gives 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above zero.
double Contrast(eng::Color a, eng::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Parent first, then its children in order. Hidden nodes are visited too, so a visitor that cares
// about that must filter for itself, as ImagesWith does.
void Walk(eng::Node& node, const std::function<void(eng::Node&)>& visit) {
    visit(node);
    for (const auto& child : node.Children()) Walk(*child, visit);
}

// The shown images under a node whose picture is the given sprite.
int ImagesWith(eng::Node& root, const eng::SpriteRef& sprite) {
    int count = 0;
    Walk(root, [&](eng::Node& n) {
        // This return ends the visit of one node, not the walk: the children of a hidden node are
        // still visited and are each tested here in turn.
        if (!n.ActiveInHierarchy()) return;
        if (auto* image = n.GetComponent<eng::Image>(); image && image->GetSprite() == sprite) ++count;
    });
    return count;
}

// Returns void because ASSERT_NE leaves the function without a value. The scene then runs for the
// entry's own settle time, so callers measure the screen after it and not while it is opening.
void OpenEntry(AppUnderTest& app, const std::string& name) {
    const GalleryEntry* entry = FindGalleryEntry(name);
    ASSERT_NE(entry, nullptr) << name;
    app.scene->OpenGalleryEntry(*entry);
    app.Run(entry->settleSeconds);
}

// ---- the splash's progress bar ----

struct Span {
    float from, to;
};

// GoogleTest finds this by argument-dependent lookup to name the case in a failure, so it has to
// stay in the same namespace as Span.
void PrintTo(const Span& s, std::ostream* os) {
    *os << s.from << " to " << s.to;
}

// The instantiated cases run under the name Spans/SplashFill, which is why a plain TEST may also
// use SplashFill without a clash of fixtures.
class SplashFill : public ::testing::TestWithParam<Span> {};

TEST_P(SplashFill, HasTheTracksRoundEndsAndStaysOnIt) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    app.HideAllScreens();
    // The cast is unchecked and relies on this slot holding a SplashScreen. A null result stays
    // null through it, so the assertion below still catches an empty slot.
    auto* splash = static_cast<SplashScreen*>(app.Registry().FindSlotComponent(app.Registry().splashScreen));
    ASSERT_NE(splash, nullptr);
    splash->GetNode().SetActive(true);
    splash->SetProgressSpan(GetParam().from, GetParam().to);
    // Captured after the span is set, and nothing changes between here and the bounds read below,
    // so pixels and rectangles describe the same picture.
    const std::vector<uint8_t> rgba = app.Capture();

    eng::Node* fill = splash->progressGlow;
    ASSERT_TRUE(fill->ActiveInHierarchy());
    // The track is found as the fill's direct parent. Putting another node between the two would
    // make the checks below measure against the wrong box.
    const eng::Rect f = fill->WorldBounds(), track = fill->Parent()->WorldBounds();
    EXPECT_GE(f.x, track.x - 0.5f);
    EXPECT_LE(f.x + f.w, track.x + track.w + 0.5f);
    // The expected share after cutting to the track: -0.3 to 0.1 leaves 0.1 of the width, and 0.8
    // to 1.4 leaves 0.2.
    const float shown = std::clamp(GetParam().to, 0.0f, 1.0f) - std::clamp(GetParam().from, 0.0f, 1.0f);
    EXPECT_NEAR(f.w, shown * track.w, 1.0f);
    // The checks after this one all expect no gold, so they would pass with no fill drawn at all;
    // this one makes them mean something.
    EXPECT_TRUE(IsGold(PixelAt(rgba, f.x + f.w / 2, f.y + f.h / 2))) << "no fill drawn";
    // each corner of the fill's box lies outside its rounded ends
    const float in = 0.5f;
    // Half a pixel in from the edge picks the outermost pixel of the box: with f.x = 100 the
    // sample at 100.5 falls in column 100. A square-ended fill would be gold there.
    for (eng::Vec2 corner : {eng::Vec2{f.x + in, f.y + in}, eng::Vec2{f.x + f.w - in, f.y + in},
                             eng::Vec2{f.x + in, f.y + f.h - in}, eng::Vec2{f.x + f.w - in, f.y + f.h - in}})
        EXPECT_FALSE(IsGold(PixelAt(rgba, corner.x, corner.y)))
            << "a square corner at " << corner.x << "," << corner.y;
    // nothing of the fill beyond the track's ends
    EXPECT_FALSE(IsGold(PixelAt(rgba, track.x - 2, track.y + track.h / 2)));
    EXPECT_FALSE(IsGold(PixelAt(rgba, track.x + track.w + 2, track.y + track.h / 2)));
}

// Slivers at both ends and in the middle, where rounding has the least room, then spans that
// overrun the track on the left and on the right, and the full track.
INSTANTIATE_TEST_SUITE_P(Spans, SplashFill,
                         ::testing::Values(Span{0, 0.02f}, Span{0, 0.5f}, Span{0.3f, 0.34f},
                                           Span{0.97f, 1.0f}, Span{-0.3f, 0.1f}, Span{0.8f, 1.4f},
                                           Span{0, 1}));

TEST(SplashFill, IsHiddenWhileNoPartOfItIsOnTheTrack) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    auto* splash = static_cast<SplashScreen*>(app.Registry().FindSlotComponent(app.Registry().splashScreen));
    ASSERT_NE(splash, nullptr);
    // Both spans in this test touch an end of the track and are cut to zero width. ActiveSelf
    // reads the fill's own switch, so the result doesn't depend on whether the splash itself is
    // shown.
    splash->SetProgressSpan(-0.4f, 0);
    EXPECT_FALSE(splash->progressGlow->ActiveSelf());
    splash->SetProgressSpan(1.0f, 1.4f);
    EXPECT_FALSE(splash->progressGlow->ActiveSelf());
}

// ---- the logo ----

TEST(Logo, TheSplashAndTheSignInScreenShowTheSameOneOnce) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    UIManager& ui = app.Registry();
    const eng::SpriteRef logo = art::AppLogo();
    ASSERT_NE(logo, nullptr);
    // The two slots are pointers to different screen types, and the list needs one common type,
    // hence the casts to const void*.
    for (const void* slot :
         {static_cast<const void*>(ui.splashScreen), static_cast<const void*>(ui.loginScreen)}) {
        eng::Component* screen = ui.FindSlotComponent(slot);
        ASSERT_NE(screen, nullptr);
        // Hidden again on each pass, so the second screen isn't counted with the first still open.
        // A count of 1 rules out both a missing logo and a doubled one.
        app.HideAllScreens();
        screen->GetNode().SetActive(true);
        EXPECT_EQ(ImagesWith(screen->GetNode(), logo), 1) << screen->GetNode().Name();
    }
}

// ---- the home screen ----

// The label of each child of a row of tiles, at the path given.
std::vector<eng::Text*> Labels(eng::Node& row, const std::string& path) {
    // A tile without a Text at the path is left out and not reported here; callers compare the
    // number of labels with the number they expect.
    std::vector<eng::Text*> out;
    for (const auto& tile : row.Children())
        if (eng::Node* n = tile->Find(path); n && n->GetComponent<eng::Text>())
            out.push_back(n->GetComponent<eng::Text>());
    return out;
}

TEST(HomeTiles, EachKindOfTileLabelsAtOneSize) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    OpenEntry(app, "homeScreen/wallet-user-with-counts");
    eng::Node& home = app.Registry().homeScreen->GetNode();
    struct Row {
        const char* row;
        const char* label;
        size_t count;
    };
    // The counts are exact, so adding or removing a tile in one of these rows means changing its
    // number here.
    for (const Row& r : {Row{"PlayOnline", "Face/Title", 3}, Row{"Modes", "Face/Title", 4},
                         Row{"Links/Grid", "Caption", 12}}) {
        SCOPED_TRACE(r.row);
        eng::Node* row = home.Find(r.row);
        ASSERT_NE(row, nullptr);
        std::vector<eng::Text*> labels = Labels(*row, r.label);
        // Has to stop the test on a mismatch, because labels.front() below needs a list that isn't
        // empty.
        ASSERT_EQ(labels.size(), r.count);
        for (eng::Text* t : labels) {
            // The fitted size is compared, each label against the first. Equal sizes could still
            // be too large for the tiles, so overflow is checked separately.
            EXPECT_FLOAT_EQ(t->FittedSize(), labels.front()->FittedSize()) << t->GetText();
            EXPECT_FALSE(t->Overflows())
                << t->GetText() << " wants " << t->PreferredSize(0).x << " of " << t->GetNode().RectSize().x;
        }
    }
}

// Top and bottom of the shown parts of the home screen, top to bottom.
std::vector<std::pair<std::string, eng::Rect>> HomeParts(eng::Node& home) {
    std::vector<std::pair<std::string, eng::Rect>> parts;
    // The order of this list is the order down the screen, which the gap arithmetic relies on. A
    // hidden part is skipped, so the parts above and below it become neighbours and the gap it
    // left is measured.
    for (const char* path : {"PlayerCard", "PlayOnline", "Modes", "PlayersOnline", "Links"})
        if (eng::Node* n = home.Find(path); n && n->ActiveInHierarchy())
            parts.emplace_back(path, n->WorldBounds());
    return parts;
}

class HomeBands : public ::testing::TestWithParam<std::string> {};

TEST_P(HomeBands, NoGapBetweenPartsIsWiderThanTheGrid) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    OpenEntry(app, GetParam());
    eng::Node& home = app.Registry().homeScreen->GetNode();
    auto parts = HomeParts(home);
    // Four of the five parts must be there, so at most one may be hidden and the loop can't pass
    // by having nothing to compare.
    ASSERT_GE(parts.size(), 4u);
    for (size_t i = 1; i < parts.size(); ++i) {
        const eng::Rect& above = parts[i - 1].second;
        const eng::Rect& below = parts[i].second;
        // A rectangle's y is its bottom edge. With the upper part at y = 600 and the lower at y =
        // 500 and 80 high, the gap is 600 - 580 = 20; a negative gap is an overlap.
        const float gap = above.y - (below.y + below.h);  // y runs up
        EXPECT_GE(gap, 0) << parts[i].first << " overlaps " << parts[i - 1].first;
        EXPECT_LE(gap, 2 * theme::kGrid + 0.5f) << "an empty band above " << parts[i].first;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HomeBands,
                         ::testing::Values("homeScreen/no-wallet-and-nobody-online",
                                           "homeScreen/wallet-user-with-counts"),
                         [](const auto& info) {
                             // GoogleTest doesn't accept slashes or dashes in a case name, so
                             // homeScreen/wallet-user-with-counts becomes
                             // homeScreen_wallet_user_with_counts. The results must stay distinct.
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return name;
                         });

TEST(HomeBands, TheLinksMoveUpWhenThePlayersOnlinePillGoes) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    OpenEntry(app, "homeScreen/wallet-user-with-counts");
    HomeScreen* home = app.Registry().homeScreen;
    eng::Node* links = home->GetNode().Find("Links");
    ASSERT_NE(links, nullptr);
    ASSERT_TRUE(home->allPlayers->GetNode().ActiveSelf());
    const float withPill = links->WorldBounds().y;
    home->SetTotalplayers(0);
    app.Run(1.0 / 60);
    // y runs up, so moving up makes it larger. A change to the pill's height or to the spacing
    // around it has to be carried over to this sum.
    EXPECT_NEAR(links->WorldBounds().y - withPill, 48 + 2 * theme::kGrid, 0.5f);
    home->SetTotalplayers(12);
    app.Run(1.0 / 60);
    // Back at the first position within half a pixel, so hiding and showing the pill doesn't leave
    // a shift behind.
    EXPECT_NEAR(links->WorldBounds().y, withPill, 0.5f);
}

// ---- the promotional popup ----

TEST(PromoPopup, OneFrameAndADotPerPictureWithTheShownOneLit) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    app.HideAllScreens();
    PlayerDetails player;
    player.playerId = "look-player";
    player.isWalletEnable = true;
    app.Registry().assetOfGame->SavedLoginData = player;
    PromoImagesPanel* panel = app.Registry().promoImagesPanel;
    ASSERT_NE(panel, nullptr);
    // AddItem may give null, in which case nothing is set and the size check below stops the test.
    for (int i = 0; i < 3; ++i)
        if (PromoImageItem* item = panel->AddItem()) item->SetPicture(art::Circle());
    ASSERT_EQ(panel->promoImageList.size(), 3u);
    panel->OpenPanel();
    app.Run(1.5);
    eng::Node& root = panel->GetNode();
    // All three pictures are in the panel at this point, so a count of 1 shows that they share one
    // card and don't each bring their own.
    EXPECT_EQ(ImagesWith(root, art::RoundedRect(theme::kPopupRadius)), 1);  // the card
    EXPECT_EQ(ImagesWith(root, art::SoftShadow(theme::kPopupRadius)), 1);   // and its shadow

    ASSERT_NE(panel->pageDots, nullptr);
    // Gives the number of visible dots and the positions of the lit ones. Hidden dots don't
    // advance the position, so it counts along the dots the player sees.
    auto litDot = [&] {
        std::vector<int> lit;
        int shown = 0;
        for (const auto& dot : panel->pageDots->Children()) {
            if (!dot->ActiveSelf()) continue;
            auto* image = dot->GetComponent<eng::Image>();
            if (image && image->color == PromoImagesPanel::kDotLit) lit.push_back(shown);
            ++shown;
        }
        return std::make_pair(shown, lit);
    };
    // Each pass checks one page and then closes its picture. The dots stay at three while the
    // pictures go from 3 to 2 to 1, and the lit one moves on by one.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(panel->pageDots->ActiveInHierarchy());
        auto [shown, lit] = litDot();
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(lit, std::vector<int>{page});
        // the picture on top goes by its own close button
        ASSERT_FALSE(panel->promoImageList.empty());
        // The last item in the list is the one on top, so its button is the one the player would
        // reach.
        auto* close = eng::FindComponent<eng::Button>(&panel->promoImageList.back()->GetNode(), "Close");
        ASSERT_NE(close, nullptr);
        close->Click();
        app.Run(1.0 / 60);
    }
    // Closing the third picture must also have closed the panel.
    EXPECT_FALSE(app.Registry().IsSlotShown(panel));
}

// ---- the toast ----

NoticeToast* Toast(AppUnderTest& app) {
    // The toast is found by its slot name among the scene's screens; the cast relies on that name
    // belonging to a NoticeToast. Null when there is no such slot.
    for (auto& [slot, c] : app.scene->Screens())
        if (slot == "noticeToast") return static_cast<NoticeToast*>(c);
    return nullptr;
}

TEST(Toast, ReadsOnADarkScreen) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    OpenEntry(app, "homeScreen/wallet-user-with-counts");
    NoticeToast* toast = Toast(app);
    ASSERT_NE(toast, nullptr);
    toast->Show("Copied to clipboard");
    app.Run(0.5);
    ASSERT_TRUE(toast->IsShowing());
    const std::vector<uint8_t> rgba = app.Capture();
    const eng::Rect pill = toast->pill->WorldBounds();
    const eng::Rect text = toast->label->GetNode().WorldBounds();
    // the pill's colour just inside its rounded left end, and the brightest pixel of the words
    const eng::Color back = PixelAt(rgba, pill.x + pill.h / 2, pill.y + pill.h / 2);
    // Starting from the pill's own colour means that words no brighter than the pill leave ink
    // unchanged, and the contrast comes out as 1 and fails.
    eng::Color ink = back;
    for (float y = text.y; y < text.y + text.h; y += 1)
        for (float x = text.x; x < text.x + text.w; x += 1) {
            eng::Color c = PixelAt(rgba, x, y);
            // The edges of glyphs blend into the pill, so the brightest pixel stands for the text
            // colour where an average would come out too dark.
            if (Luminance(c) > Luminance(ink)) ink = c;
        }
    // 4.5 to 1 is the usual accessibility minimum for text of normal size.
    EXPECT_GE(Contrast(ink, back), 4.5) << "text on the pill";
    // and the pill stands apart from the dark screen around it
    const eng::Color screen = PixelAt(rgba, pill.x - 12, pill.y + pill.h / 2);
    EXPECT_GE(Contrast(ink, screen), 4.5) << "the text colour on the screen's own colour";
}

TEST(Toast, GoesWhenItsScreenClosesAndStaysWhileItIsShown) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    OpenEntry(app, "homeScreen/wallet-user-with-counts");
    NoticeToast* toast = Toast(app);
    ASSERT_NE(toast, nullptr);
    HomeScreen* home = app.Registry().homeScreen;
    toast->Show("Copied to clipboard");
    // The toast ties itself to the screen that is up when Show is called, and the rest of the test
    // follows from that.
    EXPECT_EQ(toast->Owner(), &home->GetNode());
    app.Run(1.0);
    EXPECT_TRUE(toast->IsShowing());  // its screen is still there

    // home gives way to the settings screen: the notice does not follow
    home->OpenSettings();
    // The premise of the next check: if home were still up, a toast that stayed would be right.
    ASSERT_FALSE(home->GetNode().ActiveInHierarchy());
    // One frame is enough for the toast to go, while above it lasted a full second with its screen
    // open, so it is the closing that ends it.
    app.Run(1.0 / 60);
    EXPECT_FALSE(toast->IsShowing());
    // a notice raised on the settings screen lives there
    toast->Show("Room code copied");
    app.Run(1.0);
    EXPECT_TRUE(toast->IsShowing());
    app.HideAllScreens();
    app.Run(1.0 / 60);
    EXPECT_FALSE(toast->IsShowing());
}

}  // namespace
