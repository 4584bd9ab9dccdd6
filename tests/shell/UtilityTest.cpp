/*
 * Tests the shell's utility service, from plain text helpers to pictures fetched over HTTP. The
 * first tests call static functions with tables of input and expected text and need no running
 * shell. The later ones build on a fixture that starts the shell, and the download tests add a
 * local HTTP server and images to fill. Nothing here moves by itself: a test advances the scene or
 * pumps until the service is idle, and only then looks at the result. Log watches are created just
 * before the action whose warnings are counted.
 */
#include <cmath>
#include <fstream>
#include <limits>

#include "platform/http/HttpClient.h"
#include "tests/http/LocalHttpServer.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using shelltest::LogWatch;
using shelltest::ShellFixture;

namespace {

// The amount is rounded to two decimals, halves away from zero, and the decimals are dropped when
// they come out as 00. So 0.125 gives 0.13 and -0.125 gives -0.13, while 0.004 rounds to 0.00 and
// shows as 0. A result of zero carries no minus sign, which is why -0.004 and -0.0 both read 0.
TEST(DecimalFormat, TwoDecimalsOrTheWholePart) {
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {12.5, "12.50"},
        {12, "12"},
        {0.004, "0"},
        {0, "0"},
        {-12.5, "-12.50"},
        {-12, "-12"},
        {-0.004, "0"},
        {-0.0, "0"},
        {0.1, "0.10"},
        {1234567.891, "1234567.89"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {2.675, "2.68"},
        {1e15, "1000000000000000"},
        {0.05, "0.05"},
        {10.01, "10.01"},
        // rounded on the amount as written, not on the double just below the tie
        {12.995, "13"},
        {0.995, "1"},
        {1.005, "1.01"},
        {123456.785, "123456.79"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityManager::DecimalFormat(c.in), c.out) << c.in;
    LogWatch log;
    // Values that are not finite still give a printable text, and the two calls together leave two
    // warnings. None of the finite amounts above is covered by this watch.
    EXPECT_EQ(UtilityManager::DecimalFormat(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(UtilityManager::DecimalFormat(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(log.Warnings().size(), 2u);
}

// Rounding that carries into the whole part shows the rounded whole part, never the one before.
TEST(DecimalFormat, RoundingThatCarriesShowsTheRoundedWholePart) {
    // The choice between whole and decimal form has to follow the rounding. For -9.999 the rounded
    // amount is -10.00, so the text is -10; taking the whole part first would give -9. The last
    // two cases stay below half a cent and fall to 0 without a sign.
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0.996, "1"},      {-0.996, "-1"},  {9.999, "10"},  {-9.999, "-10"},         {99.995, "100"},
        {-99.995, "-100"}, {99.999, "100"}, {-7.999, "-8"}, {999999.996, "1000000"}, {12.9951, "13"},
        {0.0049, "0"},     {-0.0049, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityManager::DecimalFormat(c.in), c.out) << c.in;
}

// The text comes from the last element of a top-level array, whatever the length. A string loses
// its quotes, other values are written as compact JSON, so null becomes the word null. With one
// element the event name itself is the last one. An empty array, an object, broken JSON and empty
// input all give an empty text instead of an error.
TEST(PacketString, LastElementAsText) {
    struct Case {
        const char* packet;
        const char* text;
    } cases[] = {
        {R"(["ev",{"a":1}])", R"({"a":1})"},
        {R"(["ev","plain text"])", "plain text"},
        {R"(["ev",1,[2,3]])", "[2,3]"},
        {R"(["ev",null])", "null"},
        {R"(["ev"])", "ev"},
        {"[]", ""},
        {R"({"a":1})", ""},
        {"not json", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilityManager::GetPacketString(c.packet), c.text) << c.packet;
}

// Gives its tests a shell that is already started. A derived fixture that overrides SetUp has to
// call this one first, as DownloadTest does, before it touches the utility or the screens.
class UtilityTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
    }
};

TEST_F(UtilityTest, VersionPlatformAndStoreLinkComeFromTheSettings) {
    EXPECT_EQ(utility->GetApplicationVersion(), "7.3.1");
    EXPECT_EQ(UtilityManager::GetOSName(), "android");
    EXPECT_EQ(utility->GetAppStoreLink(), "https://store.example/qirova");
    // The static pointer and the fixture's member must be one object, otherwise code that goes
    // through Instance would act on another service than the one under test.
    EXPECT_EQ(UtilityManager::Instance, utility);
}

TEST_F(UtilityTest, WinningShareTextCarriesTheCodeAndTheLink) {
    PlayerDetails user = PlayerDetails::WithDefaults(&settings.contacts);
    user.refferal_code = "QX42";
    // The share text takes the code from the stored player details, so they are set before the
    // first text is asked for.
    asset.SetPlayerDetails(user);
    const std::string tail =
        ") & Get 10 Joining Bonus For Real Money Game Play,\n\nDownload App Click Now\xF0\x9F\x91\x87\n"
        "https://get.example/qirova.apk";
    // Zero and negative amounts select the friendly greeting; a positive amount selects the
    // sentence that names the win. Both end in the same tail.
    EXPECT_EQ(utility->GetNormalWinningShareText(0), "Dear Friend, Use My Code :-  (QX42" + tail);
    EXPECT_EQ(utility->GetNormalWinningShareText(-5), "Dear Friend, Use My Code :-  (QX42" + tail);
    EXPECT_EQ(utility->GetNormalWinningShareText(250),
              "I Win Rs. 250 On Qirova, Use My Code :-  (QX42" + tail);
    // The amount keeps its shortest form here: 12.5 stays 12.5, where DecimalFormat would write
    // 12.50.
    EXPECT_EQ(utility->GetNormalWinningShareText(12.5),
              "I Win Rs. 12.5 On Qirova, Use My Code :-  (QX42" + tail);
}

TEST_F(UtilityTest, PictureFilesRoundTripInsideTheDataFolder) {
    // The closing zero byte shows that pictures are kept as raw bytes with a length; handling them
    // as a C string would lose it and fail the comparison below.
    std::vector<uint8_t> bytes{'F', 'A', 'K', 'E', 'I', 'M', 'G', ' ', '3', ' ', '2', 0};
    LogWatch log;
    utility->saveImage("banners/month.png", bytes);
    auto loaded = utility->loadImage("banners/month.png");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, bytes);
    // replacing, and the absolute form a caller builds from the data folder
    std::vector<uint8_t> other{'F', 'A', 'K', 'E', 'I', 'M', 'G', ' ', '5', ' ', '4'};
    // An absolute path that lies inside the data folder names the same file as the relative one,
    // so this save replaces the first picture.
    utility->saveImage(utility->PersistentDataPath() + "/banners/month.png", other);
    EXPECT_EQ(*utility->loadImage("banners/month.png"), other);
    EXPECT_TRUE(log.Warnings().empty());
    eng::SpriteRef sprite = utility->GetExistFile("banners/month.png");
    ASSERT_TRUE(sprite);
    // The width of 5 comes from the second set of bytes, so the sprite is made from the replaced
    // file and not from the first one, whose width is 3.
    EXPECT_EQ(sprite->texture->Width(), 5);
    // After two successful saves no partial file may stay beside the picture.
    EXPECT_FALSE(std::filesystem::exists(dataPath / "banners/month.png.part"));
}

// A picture that was never stored is a normal answer, not a failure: the load returns no value and
// the sprite is null, even when the folder itself does not exist. Callers can probe for a file
// without filling the log.
TEST_F(UtilityTest, MissingFilesAreNothingWithoutAWarning) {
    LogWatch log;
    EXPECT_FALSE(utility->loadImage("nope.png").has_value());
    EXPECT_FALSE(utility->loadImage("no/such/folder/pic.png").has_value());
    EXPECT_EQ(utility->GetExistFile("nope.png"), nullptr);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(UtilityTest, FileFailuresOnlyLogWarnings) {
    LogWatch log;
    // The path climbs out of the data folder, so the save is refused and nothing appears next to
    // that folder.
    utility->saveImage("../outside.png", {1, 2, 3});
    auto warnings = log.Warnings();
    ASSERT_EQ(warnings.size(), 2u);
    // A failure is logged as two warnings, first the path and then the error. The path is written
    // with backslashes although the caller used slashes.
    EXPECT_EQ(warnings[0], "Failed To Save Data to: ..\\outside.png");
    EXPECT_EQ(warnings[1].rfind("Error: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dataPath.parent_path() / "outside.png"));

    // A new watch for each step counts that step alone: two warnings, not the four logged so far.
    LogWatch log2;
    utility->saveImage("/etc/qirova-should-not-exist.png", {1});
    EXPECT_EQ(log2.Warnings().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists("/etc/qirova-should-not-exist.png"));

    // A folder with the picture's name does exist, so loading it counts as a real failure and
    // warns, unlike a missing file.
    std::filesystem::create_directories(dataPath / "afolder.png");
    LogWatch log3;
    EXPECT_FALSE(utility->loadImage("afolder.png").has_value());
    auto w3 = log3.Warnings();
    ASSERT_EQ(w3.size(), 2u);
    EXPECT_EQ(w3[0], "Failed To Load Data from: afolder.png");

    // a file where the folder should be
    std::ofstream(dataPath / "blocker") << "x";
    LogWatch log4;
    utility->saveImage("blocker/pic.png", {1});
    EXPECT_EQ(log4.Warnings().size(), 2u);
    EXPECT_EQ(log4.Warnings()[0], "Failed To Save Data to: blocker\\pic.png");

    // a stored file that is not a picture
    utility->saveImage("junk.png", {'n', 'o', 'p', 'e'});
    // Saving accepts any bytes; they are judged only when a sprite is made from them, and then the
    // result is null.
    EXPECT_EQ(utility->GetExistFile("junk.png"), nullptr);
}

TEST_F(UtilityTest, ChangeScaleBlendsOverTheTimeAndEnds) {
    eng::Node* popup = screens->AddChild("Popup");
    // The start scale is applied within the call, before any frame has run.
    auto handle = utility->ChangeScale(popup, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.2f);
    EXPECT_FLOAT_EQ(popup->localScale.x, 0.5f);
    scene.Advance(0.1, 0.1 / 6);
    // Half of the 0.2 seconds has passed, so the scale is halfway from 0.5 to 1, which is 0.75.
    // One frame moves it by about 0.04, so the tolerance would catch a blend that is a whole frame
    // off.
    EXPECT_NEAR(popup->localScale.x, 0.75f, 0.02f);
    scene.Advance(0.1, 0.1 / 6);
    EXPECT_FLOAT_EQ(popup->localScale.x, 1.0f);
    scene.Advance(2.0 / 60);  // ends on the frame after it arrives (one more for rounding)
    EXPECT_FALSE(utility->IsSequenceRunning(handle));
    EXPECT_EQ(popup->localScale.x, 1.0f);

    // hidden: left alone; destroyed: the animation just ends
    popup->SetActive(false);
    popup->localScale = {2, 2, 2};
    handle = utility->ChangeScale(popup, {0, 0, 0}, {1, 1, 1}, 0.2f);
    scene.Advance(0.1);
    // On a hidden node not even the start scale of 0 is applied, so the 2 set by hand remains.
    EXPECT_FLOAT_EQ(popup->localScale.x, 2.0f);
    popup->Destroy();
    scene.Advance(0.2);
    EXPECT_FALSE(utility->IsSequenceRunning(handle));
}

class DownloadTest : public UtilityTest {
protected:
    testing_http::LocalHttpServer server;
    eng::Image* target = nullptr;
    std::vector<eng::Image*> places;

    void SetUp() override {
        UtilityTest::SetUp();
        server.Set("/pic.png", {200, "FAKEIMG 4 3", "image/png", 0});
        server.Set("/slow.png", {200, "FAKEIMG 4 3", "image/png", 300});
        server.Set("/gone.png", {404, "missing", "text/plain", 0});
        server.Set("/junk.png", {200, "<html>", "text/html", 0});
        eng::Node* holder = screens->AddChild("Avatar");
        holder->SetSize({160, 160});
        target = holder->AddComponent<eng::Image>();
        for (int i = 0; i < 2; ++i) {
            places.push_back(screens->AddChild("Place" + std::to_string(i))->AddComponent<eng::Image>());
        }
        // Registers the two images as places for the user's own picture; they start empty, so a
        // sprite in one of them can come only from a download.
        ui->places.homePlayerPicture = places[0];
        ui->places.searchFourPlayerPicture = places[1];
    }
    bool HasSpinner() const { return target->GetNode().Find("DownloadSpinner") != nullptr; }
    // Both conditions are needed: with no request pending, a sequence of the service may still be
    // running, and the checks that follow look at its final result.
    bool Idle() { return utility->Http().Pending() == 0 && scene.Sequences().RunningCount(utility) == 0; }
};

TEST_F(DownloadTest, ASuccessfulDownloadFillsTheImageAndTheUsersPlaces) {
    utility->DownloadImage(server.Url("/pic.png"), target, true, false);
    EXPECT_TRUE(HasSpinner());
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    scene.Frame(1.0 / 60);  // the spinner goes at the end of the frame
    ASSERT_TRUE(target->GetSprite());
    EXPECT_EQ(target->GetSprite()->texture->Width(), 4);
    // The places show the very sprite the target received.
    EXPECT_EQ(places[0]->GetSprite(), target->GetSprite());
    EXPECT_EQ(places[1]->GetSprite(), target->GetSprite());
    EXPECT_FALSE(HasSpinner());
}

// The two flags are the reverse of the test before: with true and false the places are filled and
// a spinner shows, with false and true neither happens.
TEST_F(DownloadTest, OtherPlayersPicturesLeaveTheUsersPlacesAlone) {
    utility->DownloadImage(server.Url("/pic.png"), target, false, true);
    EXPECT_FALSE(HasSpinner());
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    EXPECT_TRUE(target->GetSprite());
    EXPECT_EQ(places[0]->GetSprite(), nullptr);
}

TEST_F(DownloadTest, FailuresShowTheDefaultPictureAndChangeNothingElse) {
    // Nothing listens on a closed port, so this address stands for a connection that is refused.
    // The loop thus covers an error status, a good status with a body that is no picture, a
    // refused connection and a text that is no address.
    std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_http::LocalHttpServer::ClosedPort()) + "/a.png";
    for (std::string url :
         {server.Url("/gone.png"), server.Url("/junk.png"), refused, std::string("nonsense")}) {
        SCOPED_TRACE(url);
        // The target is emptied in each round, so the default picture found later was set by this
        // round and not left over from the one before.
        target->SetSprite(nullptr);
        LogWatch log;
        utility->DownloadImage(url, target, true, false);
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
        scene.Frame(1.0 / 60);
        EXPECT_EQ(target->GetSprite(), asset.spDefaultImage);
        // The call asks for the user's places to be filled, yet a failure leaves them as they
        // were; only the target gets the default picture.
        EXPECT_EQ(places[0]->GetSprite(), nullptr);
        EXPECT_FALSE(HasSpinner());
        EXPECT_FALSE(log.Warnings().empty());
        EXPECT_TRUE(log.Contains("url => " + url));
    }
}

TEST_F(DownloadTest, AnImageDestroyedBeforeTheAnswerGetsNothing) {
    eng::Node* row = screens->AddChild("Row");
    auto* rowImage = row->AddComponent<eng::Image>();
    utility->DownloadImageNormal(server.Url("/slow.png"), rowImage, true);
    utility->DownloadImage(server.Url("/slow.png"), target, true, false);
    row->Destroy();
    target->GetNode().Destroy();
    scene.Frame(1.0 / 60);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    EXPECT_EQ(places[0]->GetSprite(), nullptr);  // the user's places are not touched either
    // Both requests did reach the server, so the images were gone while real answers were on their
    // way. Two hits also show that equal addresses are not merged into one request.
    EXPECT_EQ(server.Hits("/slow.png"), 2);
}

TEST_F(DownloadTest, NormalDownloadsNeverTouchTheUsersPlaces) {
    utility->DownloadImageNormal(server.Url("/pic.png"), target, false);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    EXPECT_TRUE(target->GetSprite());
    EXPECT_EQ(places[0]->GetSprite(), nullptr);
}

TEST_F(DownloadTest, HidingTheServiceCancelsItsDownloads) {
    utility->DownloadImage(server.Url("/slow.png"), target, true, false);
    ASSERT_EQ(utility->Http().Pending(), 1u);
    utility->GetNode().SetActive(false);
    // Hiding the node drops the request at once, without waiting for a frame; the spinner needs
    // the frame below to go.
    EXPECT_EQ(utility->Http().Pending(), 0u);
    scene.Frame(1.0 / 60);
    // A cancelled download is not a failed one, so the default picture is not shown either.
    EXPECT_EQ(target->GetSprite(), nullptr);
    EXPECT_FALSE(HasSpinner());
}

}  // namespace
