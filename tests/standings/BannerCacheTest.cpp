// The referral month banners: cache names made from addresses, the download into the data folder
// and its reuse, and every way a download can fail leaving the banner text instead.
#include <fstream>
#include <thread>

#include "tests/standings/LeaderBoardFixture.h"

using namespace standingstest;
using qirova::MonthPanel;

namespace {

TEST(BannerName, TheLastPartBeforeItsFirstDotOrAHashWhenThatIsNotAPlainName) {
    const struct {
        const char* address;
        const char* name;  // null: a hash
    } cases[] = {
        {"http://h/images/may-banner.png", "may-banner"},
        {"http://h/promo.big.png", "promo"},
        {"http://h/a/b/Top_10", "Top_10"},
        {"http://h/x.png?v=2", "x"},
        {"http://h/images/.png", nullptr},
        {"http://h/images/", nullptr},
        {"http://h/images/my banner.png", nullptr},
        {"http://h/images/%2e%2e.png", nullptr},
        {"http://h/images/caf\xC3\xA9.png", nullptr},
    };
    for (const auto& c : cases) {
        // The cut is at the first dot, not the last: "promo.big.png" gives "promo", and
        // "x.png?v=2" gives "x" because the query comes after that dot. For ".png" nothing stands
        // before the dot, so the name falls back to a hash.
        const std::string name = MonthPanel::GetImageName(c.address);
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.address;
            continue;
        }
        EXPECT_EQ(name.rfind("banner-", 0), 0u) << c.address << " -> " << name;
        EXPECT_EQ(name.find('.'), std::string::npos) << "no extension: " << name;
        // The argument is a set of characters, not a prefix: it admits the letters of "banner-"
        // and hex digits anywhere in the name. The prefix itself is checked by the rfind above,
        // which can match at position 0 only.
        EXPECT_EQ(name.find_first_not_of("banner-0123456789abcdef"), std::string::npos) << name;
        EXPECT_EQ(MonthPanel::GetImageName(c.address), name) << "the same address, the same file";
    }
    // Both addresses end in a name with a space and so are hashed; equal hashes would make two
    // banners share one cache file.
    EXPECT_NE(MonthPanel::GetImageName("http://h/a b.png"), MonthPanel::GetImageName("http://h/a c.png"));
}

class BannerTest : public LeaderBoardTest {
protected:
    // Referrals opens on the current month, so the last month takes a second tap. The current
    // month's request is then still waiting, which is why answers go to the newest one.
    void ShowMonth(bool last) {
        OpenBoard();
        Tap("LeaderBoard/Sections/Referrals");
        if (last) Tap("LeaderBoard/Referrals/Months/LastMonth");
    }
    MonthPanel* Panel(bool last) {
        // The two panels have different types, so both are cast to the shared base to give the
        // conditional one type.
        return last ? static_cast<MonthPanel*>(board->lastMonth)
                    : static_cast<MonthPanel*>(board->currentMonth);
    }
    // This says that no download is running, not that one succeeded; callers check the banner or
    // the text afterwards.
    bool Settled(MonthPanel* panel) { return !panel->DownloadPending(); }
    std::filesystem::path CacheFile(const std::string& name) { return dataFolder->Path() / name; }
};

TEST_F(BannerTest, ABannerIsDownloadedOnceCachedWithoutExtensionAndReusedByBothMonths) {
    server.Set("/img/june.png", {200, PngBytes(64, 24), "image/png", 0});
    ShowMonth(false);
    MonthPanel* current = Panel(false);
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 5)}, "/img/june.png")));
    EXPECT_TRUE(Shown(current->LoaderImg));
    ASSERT_TRUE(RunUntil([&] { return Settled(current); }));
    EXPECT_EQ(server.Hits("/img/june.png"), 1);
    ASSERT_TRUE(std::filesystem::exists(CacheFile("june")));
    EXPECT_TRUE(Shown(current->BannerImg));
    EXPECT_FALSE(Shown(current->txtBanner));
    EXPECT_FALSE(Shown(current->LoaderImg));
    ASSERT_TRUE(current->BannerImg->GetSprite());
    // The served picture is 64 by 24, so a width of 64 shows that this very picture was decoded
    // and not a default one.
    EXPECT_EQ(current->BannerImg->GetSprite()->texture->Width(), 64);
    EXPECT_EQ(Ui().places.currentMonthBanner, current->BannerImg);

    // the previous month names the same banner: it comes from the cache
    Tap("LeaderBoard/Referrals/Months/LastMonth");
    auto* last = board->lastMonth;
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Ravi", 9)}, "/img/june.png", "Ravi")));
    // No frames are run to wait for a transfer here: the cached banner has to be in place as soon
    // as the answer is handled.
    EXPECT_FALSE(last->DownloadPending());
    EXPECT_TRUE(Shown(last->BannerImg));
    EXPECT_EQ(last->BannerImg->GetSprite()->name, "june");
    EXPECT_EQ(last->bannerUrl, server.Url("/img/june.png"));
    // Half a second of frames gives an unwanted second request time to reach the server before the
    // hits are counted.
    app->Run(0.5);
    EXPECT_EQ(server.Hits("/img/june.png"), 1);

    // shown again the previous month puts its banner back from the cache by itself
    last->BannerImg->SetSprite(nullptr);
    Tap("LeaderBoard/Referrals/Months/ThisMonth");
    Tap("LeaderBoard/Referrals/Months/LastMonth");
    EXPECT_TRUE(last->BannerImg->GetSprite());
    EXPECT_EQ(server.Hits("/img/june.png"), 1);
}

TEST_F(BannerTest, ADownloadThatFailsLeavesTheBannerTextAndSavesNothing) {
    std::string huge = PngBytes(4, 4);
    // The data begins as a real 4 by 4 PNG and is padded with zeros to ten bytes past the cap, so
    // its length is what this case tries, not a bad header.
    huge.resize(MonthPanel::kMaxBannerBytes + 10, '\0');
    server.Set("/gone.png", {404, "missing", "text/plain", 0});
    server.Set("/page.png", {200, "<html>not a picture</html>", "text/html", 0});
    server.Set("/fake.png", {200, "\x89PNG\r\n\x1A\n but broken", "image/png", 0});
    server.Set("/huge.png", {200, huge, "image/png", 0});
    // Nothing listens on this port, so the connection itself fails. The last case cuts the six
    // characters of "/x.png" off again to get the bare origin.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_http::LocalHttpServer::ClosedPort()) + "/x.png";
    const struct {
        std::string origin;  // the asset origin; the server's when empty
        std::string banner;
        bool defaultPicture;  // an error status puts the app's default banner in
    } cases[] = {
        {"", "/gone.png", true},
        {"", "/page.png", false},
        {"", "/fake.png", false},
        {"", "/huge.png", false},
        {refused.substr(0, refused.size() - 6), "/x.png", false},
    };
    for (bool last : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.banner + (last ? " last" : " current"));
            // The origin is set before the board opens and asks, so the banner path of this round
            // is joined to the right server.
            app->settings.assetOrigins = {{"Developer", c.origin.empty() ? server.Url("") : c.origin}};
            ShowMonth(last);
            MonthPanel* panel = Panel(last);
            // Forgets the kept answer, so the next one is handled as new and can't be passed over
            // as unchanged.
            panel->previousEventResponse.Clear();
            ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 5)}, c.banner)));
            ASSERT_TRUE(RunUntil([&] { return Settled(panel); }));
            EXPECT_TRUE(Shown(panel->txtBanner));
            EXPECT_FALSE(Shown(panel->BannerImg));
            EXPECT_FALSE(Shown(panel->LoaderImg));
            // The default picture is put into the image although the image stays hidden behind the
            // text.
            if (c.defaultPicture) EXPECT_EQ(panel->BannerImg->GetSprite(), Ui().uploadBanner());
            EXPECT_FALSE(std::filesystem::exists(CacheFile(MonthPanel::GetImageName(c.banner)))) << c.banner;
            // Closing the board lets the next round open it afresh and send a new request.
            Tap("LeaderBoard/TitleBar/Back");
        }
    }
}

TEST_F(BannerTest, ABannerPathThatCouldLeaveTheOriginIsNotFetched) {
    ShowMonth(false);
    MonthPanel* panel = Panel(false);
    // None of these is a plain path under the asset origin: a leading double slash names another
    // host, the second is a full address, and the third carries its data inline.
    for (const char* banner :
         {"//evil.example/x.png", "https://evil.example/x.png", "data:image/png;base64,AA"}) {
        panel->previousEventResponse.Clear();
        ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 5)}, banner)));
        EXPECT_FALSE(panel->DownloadPending()) << banner;
        EXPECT_TRUE(Shown(panel->txtBanner)) << banner;
        // Hiding and showing the panel makes it ask again, which leaves a waiting request for the
        // next round's answer.
        panel->GetNode().SetActive(false);
        panel->GetNode().SetActive(true);
    }
}

TEST_F(BannerTest, ADamagedCacheFileIsFetchedAgain) {
    server.Set("/img/july.png", {200, PngBytes(32, 12), "image/png", 0});
    { std::ofstream(CacheFile("july"), std::ios::binary) << "garbage"; }
    // The stream above was a temporary, closed at the end of its statement, so the damaged file is
    // complete on disk before the panel looks for it.
    ShowMonth(false);
    MonthPanel* panel = Panel(false);
    ASSERT_TRUE(AnswerBoard(Board({Row(1, "Asha", 5)}, "/img/july.png")));
    // Settled alone could already hold before a download began, so the server's hit is waited for
    // as well.
    ASSERT_TRUE(RunUntil([&] { return Settled(panel) && server.Hits("/img/july.png") == 1; }));
    EXPECT_TRUE(Shown(panel->BannerImg));
    EXPECT_EQ(panel->BannerImg->GetSprite()->texture->Width(), 32);
}

}  // namespace
