// The profile editor on the whole app with a fake game server: the avatar stays a choice until the
// server saved it, the name after a successful save, and the picture preview through the picker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "platform/interfaces/ImagePicker.h"
#include "shell/AssetOfGame.h"
#include "tests/account/ProfileFixture.h"

using namespace profiletest;

namespace {

// A picture picker that opens no file, so the paths in the tests need not exist. Each call to Open
// notes its path in `asked`, also when it then refuses. While `refusal` holds a text, the result
// is no texture plus that text; otherwise it is a new 4x4 texture and an empty message.
struct FakePicker : platform::ImagePicker {
    std::vector<std::string> asked;
    std::string refusal;
    Picked Open(const std::string& path) override {
        asked.push_back(path);
        if (!refusal.empty()) return {nullptr, refusal};
        return {std::make_shared<eng::Texture>(4, 4), ""};
    }
};

class UpdateProfileTest : public ProfileTest {
protected:
    FakePicker picker;

    void SetUp() override {
        ProfileTest::SetUp();
        Ui().services.imagePicker = &picker;
    }
    void TearDown() override {
        // The service holds a plain pointer to a member of this fixture. It is cleared before the
        // base class tears down, so nothing that runs after this point can reach the picker
        // through it.
        Ui().services.imagePicker = nullptr;
        ProfileTest::TearDown();
    }

    // Takes the player's way through the profile screen. A failed ASSERT leaves only this helper,
    // and the test that called it goes on.
    void OpenEditor() {
        OpenProfile();
        Tap("PlayerProfile/PlayerCard/EditProfile");
        ASSERT_TRUE(Shown(editor));
    }
    // The emit is dereferenced at once, so an UpdateProfile must have been sent before this is
    // called.
    auto SentUpdate() { return Root().LastEmit("UpdateProfile")->arg; }
    // Gives the server's answer to a waiting UpdateProfile. The data holds the id, the picture and
    // the avatar but no name, so a new name in the record after a success must come from the app's
    // own side.
    bool AnswerUpdate(const std::string& status, const std::string& profilePic, int avatar,
                      const std::string& message) {
        return app->Answer(
            "UpdateProfile",
            Envelope(status, {{"playerId", "P-42"}, {"profilePic", profilePic}, {"avatar", avatar}},
                     message));
    }
    eng::SpriteRef AvatarPicture(int i) { return Ui().assetOfGame->Avatar(i); }
    eng::SpriteRef HomePicture() { return Ui().places.homePlayerPicture->GetSprite(); }
    // True only while both parts are active, so a false result does not prove that both are
    // hidden.
    bool PreviewShown() {
        return editor->UploadedImage->GetNode().ActiveSelf() && editor->UploadedImageclose->ActiveSelf();
    }
};

TEST_F(UpdateProfileTest, OpeningShowsTheSavedRecordWithThePhoneReadOnly) {
    OpenEditor();
    EXPECT_EQ(editor->inPlayerName->GetText(), "Rahul Sharma");
    EXPECT_EQ(editor->inEmailName->GetText(), "rahul@example.in");
    EXPECT_EQ(editor->inPlayerPhone->GetText(), "9876543210");
    EXPECT_TRUE(editor->inPlayerPhone->readOnly);
    // The marked avatar and `selectedAvatar` are separate values; opening sets both from the saved
    // avatar, 2 here.
    EXPECT_EQ(editor->MarkedAvatar(), 2);
    EXPECT_EQ(editor->selectedAvatar, 2);
    EXPECT_FALSE(PreviewShown());
    EXPECT_TRUE(editor->uploadImgIcon->ActiveSelf());
}

TEST_F(UpdateProfileTest, AnUploadedPictureMarksNoAvatar) {
    // The record is changed before the editor opens, because opening is what decides the mark; -1
    // stands for no avatar marked.
    Saved().profilePic = "uploads/P-42.png";
    OpenEditor();
    EXPECT_EQ(editor->MarkedAvatar(), -1);
    EXPECT_TRUE(editor->isProfile);
}

TEST_F(UpdateProfileTest, AChosenAvatarStaysAChoiceUntilSavedAndClosingForgetsIt) {
    OpenEditor();
    Tap("UpdateProfile/Avatars/Avatar5");
    EXPECT_EQ(editor->MarkedAvatar(), 5);
    EXPECT_EQ(editor->selectedAvatar, 5);
    EXPECT_EQ(Saved().avatar, 2) << "the record changes only with the server's answer";
    Tap("UpdateProfile/TitleBar/Back");
    EXPECT_EQ(Saved().avatar, 2);
    EXPECT_EQ(Saved().profilePic, "");
    Tap("PlayerProfile/PlayerCard/EditProfile");
    // Avatar 5 was chosen before Back, yet the reopened editor marks 2, which shows that it starts
    // again from the record and not from its last state.
    EXPECT_EQ(editor->MarkedAvatar(), 2);
}

TEST_F(UpdateProfileTest, SavingANewAvatarSendsItAndTheSuccessShowsItEverywhere) {
    OpenEditor();
    Tap("UpdateProfile/Avatars/Avatar5");
    editor->inPlayerName->SetText("Rahul S");
    Tap("UpdateProfile/Save");
    EXPECT_TRUE(LoaderShown());
    const auto sent = SentUpdate();
    // The default values differ from the expected ones, so a key that was not sent fails its
    // check. A missing profilePic, for example, reads as "?" and not as the expected empty text.
    EXPECT_EQ(sent.value("username", ""), "Rahul S");
    EXPECT_EQ(sent.value("avatar", -1), 5);
    EXPECT_EQ(sent.value("isAvtar", false), true);
    EXPECT_EQ(sent.value("profilePic", "?"), "");

    ASSERT_TRUE(AnswerUpdate("success", "", 5, "Profile updated successfully"));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "Profile updated successfully");
    EXPECT_EQ(Saved().avatar, 5);
    EXPECT_EQ(Saved().name, "Rahul S");
    EXPECT_EQ(Saved().username, "Rahul S");
    // The home screen and the profile screen must both show the new avatar without being opened
    // again.
    EXPECT_EQ(HomePicture(), AvatarPicture(5));
    EXPECT_EQ(Ui().places.profileScreenPicture->GetSprite(), AvatarPicture(5));
    EXPECT_EQ(Ui().places.homePlayerName->GetText(), "Rahul S");
    EXPECT_EQ(profile->playerName->GetText(), "Rahul S");
}

TEST_F(UpdateProfileTest, ARefusedSaveShowsTheMessageAndChangesNothing) {
    OpenEditor();
    // The picture and the name are taken before the save, so the later checks compare with what
    // was really on the home screen.
    const eng::SpriteRef before = HomePicture();
    const std::string homeName = Ui().places.homePlayerName->GetText();
    Tap("UpdateProfile/Avatars/Avatar7");
    editor->inPlayerName->SetText("");
    Tap("UpdateProfile/Save");
    // This succeeds only if a request is waiting, so it also shows that the editor sent the empty
    // name and left the refusal to the server. The answer carries avatar 0, which must not reach
    // the record either.
    ASSERT_TRUE(AnswerUpdate("fail", "", 0, "Please enter a name of 1 to 30 characters"));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(PanelText(), "Please enter a name of 1 to 30 characters");
    EXPECT_EQ(Saved().name, "Rahul Sharma");
    EXPECT_EQ(Saved().avatar, 2);
    EXPECT_EQ(HomePicture(), before);
    EXPECT_EQ(Ui().places.homePlayerName->GetText(), homeName);
    EXPECT_EQ(profile->playerName->GetText(), "Rahul Sharma");
}

TEST_F(UpdateProfileTest, TheAvatarFlagFollowsThePictureInUse) {
    const struct {
        const char* savedPicture;
        bool chooseAvatar;
        bool wantAvatarFlag;
    } cases[] = {
        {"", false, true},                   // an avatar user keeps an avatar
        {"uploads/P-42.png", false, false},  // the uploaded picture stays
        {"uploads/P-42.png", true, true},    // an avatar chosen now replaces it
    };
    OpenProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedPicture + std::string(c.chooseAvatar ? " +avatar" : ""));
        Saved().profilePic = c.savedPicture;
        // The editor is closed and opened again in each round so that it starts from the picture
        // just put into the record.
        MyExtension::Close(editor);
        MyExtension::Open(editor);
        if (c.chooseAvatar) editor->ProfileImageSet(3);
        editor->SelectButtonTap();
        // The default is the opposite of the wanted flag, so a request without isAvtar fails in
        // each of the cases.
        EXPECT_EQ(SentUpdate().value("isAvtar", !c.wantAvatarFlag), c.wantAvatarFlag);
        // Refusing the save leaves the record alone and uses up the waiting request, so the next
        // round's answer meets its own request.
        ASSERT_TRUE(AnswerUpdate("fail", "", 0, "no"));
        ClosePanel();
    }
}

TEST_F(UpdateProfileTest, ASilentServerFreesTheIndicatorAndKeepsTheRecord) {
    OpenEditor();
    editor->ProfileImageSet(4);
    Tap("UpdateProfile/Save");
    // Runs one second past the limit with no answer given; the chosen avatar 4 must then still be
    // only a choice.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Saved().avatar, 2);
}

TEST_F(UpdateProfileTest, ADroppedOrTypedPictureIsPreviewedARefusedOneChangesNothing) {
    OpenEditor();
    eng::InputEvent drop;
    drop.type = eng::InputType::DropFile;
    drop.text = "/home/rahul/me.png";
    app->Scene().QueueInput(drop);
    // Queued input is handled when a frame runs, so one frame is enough for the drop to reach the
    // picker.
    app->Run(1.0 / 60);
    EXPECT_EQ(picker.asked, std::vector<std::string>{"/home/rahul/me.png"});
    EXPECT_TRUE(PreviewShown());
    EXPECT_FALSE(editor->uploadImgIcon->ActiveSelf());
    ASSERT_NE(editor->sp, nullptr);
    // Kept to show later that a refused picture leaves this one in place.
    const eng::SpriteRef shown = editor->sp;

    // From here on the picker refuses whatever it is asked for.
    picker.refusal = "Please choose a PNG or JPEG picture.";
    editor->inPicturePath->SetText("/home/rahul/notes.txt");
    Tap("UpdateProfile/Picture/ShowPicture");
    EXPECT_EQ(picker.asked.back(), "/home/rahul/notes.txt");
    EXPECT_EQ(PanelText(), "Please choose a PNG or JPEG picture.");
    EXPECT_EQ(editor->sp, shown);
    EXPECT_TRUE(PreviewShown());
    ClosePanel();

    // the remove button, and a save still sends no picture
    Tap("UpdateProfile/Picture/Preview/Remove");
    EXPECT_FALSE(PreviewShown());
    EXPECT_TRUE(editor->uploadImgIcon->ActiveSelf());
    Tap("UpdateProfile/Save");
    EXPECT_EQ(SentUpdate().value("profilePic", "?"), "");

    // a hidden editor takes no drops
    AnswerUpdate("fail", "", 0, "no");
    ClosePanel();
    Tap("UpdateProfile/TitleBar/Back");
    app->Scene().QueueInput(drop);
    app->Run(1.0 / 60);
    // The two requests are the first drop and the typed path; the drop after Back adds none.
    EXPECT_EQ(picker.asked.size(), 2u);
}

}  // namespace
