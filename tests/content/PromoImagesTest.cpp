// The promotional pictures: downloaded from a loopback server into one item each, counted as
// downloaded only when the picture arrived, grown in one after another, closed one by one.
#include <gtest/gtest.h>

#include "content/PromoImageItem.h"
#include "content/PromoImagesPanel.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "platform/http/HttpClient.h"
#include "platform/sdl/SdlImageCodec.h"
#include "shell/UtilityManager.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/http/LocalHttpServer.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// A real PNG of the given size.
std::string Png(platform::sdl::SdlImageCodec& codec, int w, int h) {
    // Green rises by 10 per column, so a width of 8 tops out at 70 and stays within a byte. The
    // tests tell pictures apart by width, not by colour.
    eng::Texture texture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texture.SetPixel(x, y, eng::Color(200, uint8_t(x * 10), 40, 255));
    std::vector<uint8_t> bytes;
    // ASSERT macros need a function returning void, so a failed encode is only recorded here and
    // the bytes are returned regardless.
    EXPECT_TRUE(codec.EncodePng(texture, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// Serves pictures 6, 7 and 8 pixels wide, so the width of an item's sprite shows which file it
// received. Of the bad paths, /gone.png fails by its status and /junk.png by its content.
class PromoImages : public ::testing::Test {
protected:
    explicit PromoImages(bool walletEnabled = true) : app(walletEnabled) {}

    void SetUp() override {
        ASSERT_TRUE(app.Ready());
        app.Ui().services.imageCodec = &codec;
        server.Set("/a.png", {200, Png(codec, 6, 9), "image/png", 0});
        server.Set("/b.png", {200, Png(codec, 7, 9), "image/png", 0});
        server.Set("/c.png", {200, Png(codec, 8, 9), "image/png", 0});
        server.Set("/gone.png", {404, "missing", "text/plain", 0});
        server.Set("/junk.png", {200, "<html>not a picture</html>", "text/html", 0});
        panel = app.Ui().promoImagesPanel;
        ASSERT_NE(panel, nullptr);
    }
    void Download(const std::vector<std::string>& paths) {
        std::vector<std::string> urls;
        // A path such as "/a.png" gets the loopback server's address in front; a string that
        // already starts with "http" is kept, which lets a test point at a port where nothing
        // listens.
        for (const auto& p : paths) urls.push_back(p.rfind("http", 0) == 0 ? p : server.Url(p));
        ASSERT_TRUE(app.Ui().calls.downloadPromoImages);
        app.Ui().calls.downloadPromoImages(urls);
    }
    // Every transfer answered and seen by its item.
    bool Settled() {
        // No pending transfer is not enough on its own: the sequences running on UtilityManager
        // must have ended too, or an item might not have taken its result yet.
        return UtilityManager::Instance->Http().Pending() == 0 &&
               app.app->Scene().Sequences().RunningCount(UtilityManager::Instance) == 0;
    }
    bool AllDownloaded() { return app.Ui().calls.isAllImagesDownloaded(); }
    bool PanelShown() { return app.Ui().IsSlotShown(panel); }
    float Scale(PromoImageItem* item) { return item->GetNode().localScale.x; }
    int PictureWidth(PromoImageItem* item) {
        const auto& sprite = item->imgPromo->GetSprite();
        // Width 0 stands for an item without a sprite, so a missing picture fails the comparison
        // instead of dereferencing null.
        return sprite ? sprite->texture->Width() : 0;
    }

    ContentApp app;
    platform::sdl::SdlImageCodec codec;
    testing_http::LocalHttpServer server;
    PromoImagesPanel* panel = nullptr;
};

TEST_F(PromoImages, EveryPictureArrivesInItsOwnItemInOrder) {
    Download({"/a.png", "/b.png", "/c.png"});
    // No frame has run since Download, so the items must exist before their pictures do, at scale
    // 0 and without a sprite.
    ASSERT_EQ(panel->promoImageList.size(), 3u);
    EXPECT_FALSE(AllDownloaded());  // still on their way
    for (PromoImageItem* item : panel->promoImageList) {
        EXPECT_EQ(Scale(item), 0.0f);
        EXPECT_EQ(item->imgPromo->GetSprite(), nullptr);
    }
    ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
    EXPECT_TRUE(AllDownloaded());
    EXPECT_EQ(PictureWidth(panel->promoImageList[0]), 6);
    EXPECT_EQ(PictureWidth(panel->promoImageList[1]), 7);
    EXPECT_EQ(PictureWidth(panel->promoImageList[2]), 8);
    EXPECT_FALSE(PanelShown());  // downloading does not show anything
}

TEST_F(PromoImages, NoPicturesCountsAsAllDownloaded) {
    Download({});
    EXPECT_TRUE(panel->promoImageList.empty());
    // With no item left to wait for the answer is true; otherwise a sign-in without pictures would
    // never count as complete.
    EXPECT_TRUE(AllDownloaded());
}

TEST_F(PromoImages, AFailedPictureStaysEmptyAndNeverCounts) {
    std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_http::LocalHttpServer::ClosedPort()) + "/x.png";
    // Three ways to fail: an error status, a body that is no picture, and a refused connection.
    // Each round downloads anew and replaces the items of the round before, so the list holds 2
    // entries every time.
    for (std::string bad : {std::string("/gone.png"), std::string("/junk.png"), refused}) {
        SCOPED_TRACE(bad);
        Download({"/a.png", bad});
        ASSERT_EQ(panel->promoImageList.size(), 2u);
        ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
        // A further second of frames would expose a late fallback picture or a late change of the
        // count.
        app.Run(1.0);
        EXPECT_FALSE(AllDownloaded());
        // The failure stays with its own item; the good picture beside it still counts.
        EXPECT_TRUE(panel->promoImageList[0]->ImagesDownloaded());
        EXPECT_FALSE(panel->promoImageList[1]->ImagesDownloaded());
        EXPECT_EQ(panel->promoImageList[1]->imgPromo->GetSprite(), nullptr);  // not the default avatar
    }
}

TEST_F(PromoImages, TheItemsGrowInOneAfterAnotherAndCloseOneByOne) {
    Download({"/a.png", "/b.png", "/c.png"});
    ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
    // A copy, because closing removes entries from the panel's own list. The second item is
    // destroyed on the way, so its pointer must not be used after its close button has been
    // clicked.
    std::vector<PromoImageItem*> items = panel->promoImageList;

    app.Ui().calls.openPromoPanel();
    ASSERT_TRUE(PanelShown());
    // The checks follow the stagger: nothing has grown at 0.3 s, the first item is past half size
    // at 0.5 s, and at 0.7 s the first is finished and the second past half while the third still
    // waits.
    app.Run(0.3);
    for (PromoImageItem* item : items) EXPECT_EQ(Scale(item), 0.0f);
    app.Run(0.2);  // 0.5 s: the first is growing, the others wait their turn
    EXPECT_GT(Scale(items[0]), 0.5f);
    EXPECT_LT(Scale(items[0]), 1.0f);
    EXPECT_EQ(Scale(items[1]), 0.0f);
    EXPECT_EQ(Scale(items[2]), 0.0f);
    app.Run(0.2);  // 0.7 s
    EXPECT_EQ(Scale(items[0]), 1.0f);
    EXPECT_GT(Scale(items[1]), 0.5f);
    EXPECT_EQ(Scale(items[2]), 0.0f);
    app.Run(1.0);
    for (PromoImageItem* item : items) EXPECT_EQ(Scale(item), 1.0f);

    // closing the second (under the third, so through its button's action) leaves the first and the third
    auto* middleClose = eng::FindComponent<eng::Button>(&items[1]->GetNode(), "Close");
    ASSERT_NE(middleClose, nullptr);
    middleClose->Click();
    EXPECT_EQ(panel->promoImageList, (std::vector<PromoImageItem*>{items[0], items[2]}));
    EXPECT_TRUE(PanelShown());
    // The list drops the item at once, but the node count is read only after a frame, which gives
    // a deferred destruction time to happen.
    app.Run(1.0 / 60);
    EXPECT_EQ(panel->itemParent->ChildCount(), 2u);  // destroyed, not just hidden

    // the top one and then the last one by real taps
    ASSERT_TRUE(app.Tap(items[2]->GetNode().Find("Close")));
    EXPECT_EQ(panel->promoImageList, (std::vector<PromoImageItem*>{items[0]}));
    EXPECT_TRUE(PanelShown());
    ASSERT_TRUE(app.Tap(items[0]->GetNode().Find("Close")));
    EXPECT_TRUE(panel->promoImageList.empty());
    // Closing the last item closes the panel as well; with one item left it was still open.
    EXPECT_FALSE(PanelShown());
}

TEST_F(PromoImages, AnItemClosedBeforeItsTurnIsSkipped) {
    Download({"/a.png", "/b.png"});
    ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
    std::vector<PromoImageItem*> items = panel->promoImageList;
    app.Ui().calls.openPromoPanel();
    // No frame has run since the panel opened, so this item goes away before its turn, and the
    // growing sequence must get past it without touching it.
    items[1]->OnCloseButtonTap();
    // Long enough for both turns, as the second item would have been past half size by 0.7 s.
    app.Run(1.5);
    EXPECT_EQ(Scale(items[0]), 1.0f);
    EXPECT_EQ(panel->promoImageList.size(), 1u);
    EXPECT_TRUE(PanelShown());
}

TEST_F(PromoImages, ANewSignInReplacesItemsThatWereNeverShown) {
    Download({"/a.png", "/b.png"});
    // No frame runs between the two calls, so the first two pictures have not been handled when
    // their items are replaced. The width of 8 checked below shows that neither lands in the new
    // item.
    Download({"/c.png"});
    ASSERT_EQ(panel->promoImageList.size(), 1u);
    ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
    // Lets the replaced items leave the parent before its children are counted.
    app.Run(1.0 / 60);
    EXPECT_EQ(panel->itemParent->ChildCount(), 1u);
    EXPECT_EQ(PictureWidth(panel->promoImageList[0]), 8);
    EXPECT_TRUE(AllDownloaded());
}

TEST_F(PromoImages, WithoutPicturesThePanelDoesNotOpen) {
    app.Ui().calls.openPromoPanel();
    EXPECT_FALSE(PanelShown());
}

class PromoImagesNoWallet : public PromoImages {
protected:
    // gtest builds a fixture through its default constructor, so the wallet flag has to be fixed
    // in a subclass.
    PromoImagesNoWallet() : PromoImages(false) {}
};

TEST_F(PromoImagesNoWallet, ThePanelStaysClosedForAPlayerWithoutTheWallet) {
    Download({"/a.png"});
    ASSERT_TRUE(app.RunUntil([&] { return Settled(); }));
    EXPECT_TRUE(AllDownloaded());  // the sign-in flow does not wait forever for such a player
    app.Ui().calls.openPromoPanel();
    // Longer than the whole growth of one item, so a delayed opening would show up too.
    app.Run(1.0);
    EXPECT_FALSE(PanelShown());
}

}  // namespace
