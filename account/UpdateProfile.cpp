/*
 * Lets the signed-in player change name, avatar and picture, and saves them on the server.
 * OnEnable fills the form from the saved record; ProfileImageSet records an avatar choice, while a
 * dropped or typed path goes through PickPicture and BrowseImg to the preview. SelectButtonTap
 * sends the form, and ResponseOfUpdateProfile writes a successful result back to the record and
 * the home screen. Until then a choice lives only in selectedAvatar, isAvtar and
 * imageBase64String, and the waiting flag tells whether the loader belongs to this editor.
 */
#include "account/UpdateProfile.h"

#include "account/ProfileRecords.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/ImagePicker.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "session/Constants.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Points into the saved record, or is null when nobody is signed in. Callers ask again each time
// instead of keeping the pointer, because the record can go away between a request and its answer.
PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    return ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData ? &*ui->assetOfGame->SavedLoginData
                                                                    : nullptr;
}

// "default.png" stands for no picture of the player's own, so it counts the same as an empty name.
bool IsUploadedPicture(const std::string& profilePic) {
    return !profilePic.empty() && profilePic != "default.png";
}

}  // namespace

// Callbacks hold a weak reference to this cell and the destructor nulls it, so a late answer or
// dropped file cannot reach a destroyed editor.
UpdateProfile::UpdateProfile() : self(std::make_shared<UpdateProfile*>(this)) {}

UpdateProfile::~UpdateProfile() {
    *self = nullptr;
    // A duplicate leaves the registration of the first editor alone.
    if (instance == this) instance = nullptr;
}

void UpdateProfile::Awake() {
    if (instance && instance != this) {
        Log::Warning("UpdateProfile: a second editor destroys itself");
        // OnEnable and OnDisable both return at once for a duplicate, so it neither fills the form
        // nor hides a loader it did not raise.
        duplicate = true;
        GetNode().Destroy();
        return;
    }
    instance = this;
}

// ---- opening and closing ----

void UpdateProfile::OnEnable() {
    if (duplicate) return;
    ShowPlaceholder();
    isAvtar = false;
    if (const PlayerDetails* user = SignedIn()) {
        if (inPlayerName) inPlayerName->SetText(eng::CutText(user->name, limits::kName));
        if (inEmailName) inEmailName->SetText(eng::CutText(user->email, limits::kEmail));
        if (inPlayerPhone) inPlayerPhone->SetText(eng::CutText(user->phno, limits::kName));
    }
    // The number is shown but cannot be edited, and SelectButtonTap does not send it.
    if (inPlayerPhone) inPlayerPhone->readOnly = true;
    if (inPicturePath) inPicturePath->SetText("");
    // Must come before the mark is cleared below for an uploaded picture. Reset also loads
    // selectedAvatar, which keeps the record's avatar even when no mark is shown.
    Reset();
    const PlayerDetails* user = SignedIn();
    // Any picture name sets this, "default.png" included; the mark below depends on the stricter
    // IsUploadedPicture.
    isProfile = user && !user->profilePic.empty();
    // with an uploaded picture no avatar is the chosen one
    if (user && IsUploadedPicture(user->profilePic)) ShowMark(-1);
    if (eng::Scene* scene = GetNode().GetScene()) {
        std::weak_ptr<UpdateProfile*> weak = self;
        // The subscription lives in dropped from here until OnDisable resets it, so files are
        // taken only while the editor is open.
        dropped = scene->onDropFile.Subscribe([weak](std::string path) {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->PickPicture(path);
        });
    }
}

void UpdateProfile::OnDisable() {
    if (duplicate) return;
    dropped = {};
    // Unsaved picture data is discarded on closing and does not carry over to the next opening.
    imageBase64String.clear();
    ShowPlaceholder();
    // Clearing the flag also keeps a later answer or timeout from hiding a loader that another
    // screen may have raised since.
    if (waiting) {
        waiting = false;
        if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    }
}

void UpdateProfile::CloseWindow() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->OpenSlot(ui->profileScreen);
}

// ---- the avatar ----

void UpdateProfile::Reset() {
    const PlayerDetails* user = SignedIn();
    // Avatar 0 is the fallback when nobody is signed in.
    selectedAvatar = user ? user->avatar : 0;
    ShowMark(selectedAvatar);
}

void UpdateProfile::ProfileImageSet(int id) {
    // Valid ids are the indexes of the tabs: with 8 tabs, 0 to 7. Any other leaves the current
    // choice as it was.
    if (id < 0 || std::size_t(id) >= SelectedAvatarTabs.size()) {
        Log::Warning("UpdateProfile: no avatar " + std::to_string(id));
        return;
    }
    // only a choice until the server has saved it
    selectedAvatar = id;
    // Tells SelectButtonTap that the player picked an avatar in this session, which lets it
    // replace an uploaded picture.
    isAvtar = true;
    ShowMark(id);
}

// Sets each mark on or off, so at most one is lit; -1 equals no index and clears them all.
void UpdateProfile::ShowMark(int id) {
    for (std::size_t i = 0; i < SelectedAvatarTabs.size(); ++i)
        if (eng::Node* mark = SelectedAvatarTabs[i]) mark->SetActive(int(i) == id);
}

// Reads the marks themselves, not selectedAvatar, so it gives -1 when an uploaded picture has
// cleared them.
int UpdateProfile::MarkedAvatar() const {
    for (std::size_t i = 0; i < SelectedAvatarTabs.size(); ++i)
        if (SelectedAvatarTabs[i] && SelectedAvatarTabs[i]->ActiveSelf()) return int(i);
    return -1;
}

// ---- the picture ----

void UpdateProfile::ShowPlaceholder() {
    // Resets only the view. imageBase64String is left alone, so OnDisable and the close button
    // clear it themselves.
    if (UploadedImage) {
        UploadedImage->SetSprite(nullptr);
        UploadedImage->GetNode().SetActive(false);
    }
    if (uploadImgIcon) uploadImgIcon->SetActive(true);
    if (UploadedImageclose) UploadedImageclose->SetActive(false);
}

void UpdateProfile::BrowseImg(eng::SpriteRef picture) {
    // An empty picture leaves the current preview standing.
    if (!picture) return;
    sp = picture;
    texture = picture->texture;
    if (UploadedImage) {
        UploadedImage->SetSprite(picture);
        UploadedImage->GetNode().SetActive(true);
    }
    if (uploadImgIcon) uploadImgIcon->SetActive(false);
    if (UploadedImageclose) UploadedImageclose->SetActive(true);
}

// Shared by dropped files and the typed path. A refusal shows the picker's reason and keeps the
// earlier preview.
void UpdateProfile::PickPicture(const std::string& path) {
    UIManager* ui = GetUIManager();
    if (!IsActiveAndEnabled() || !ui) return;
    if (!ui->services.imagePicker) {
        Log::Warning("UpdateProfile: no image picker on this platform");
        return;
    }
    platform::ImagePicker::Picked picked = ui->services.imagePicker->Open(path);
    if (!picked.picture) {
        Log::Debug("UpdateProfile: picture refused: " + picked.refusal);
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(picked.refusal);
        return;
    }
    BrowseImg(eng::MakeSprite(std::move(picked.picture), "picked picture"));
}

void UpdateProfile::PickTypedPicture() {
    PickPicture(inPicturePath ? inPicturePath->GetText() : "");
}

// Takes back the picture but not an avatar chosen meanwhile; with the string empty, that avatar
// can be sent again.
void UpdateProfile::UploadedImageCloseButtonTap() {
    ShowPlaceholder();
    imageBase64String.clear();
}

// ---- saving ----

void UpdateProfile::SelectButtonTap() {
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    const PlayerDetails* user = SignedIn();
    if (!ui || !requests || !user) {
        Log::Error("Custom Error: \"UpdateProfile\" not sent: no request emitter or nobody signed in");
        return;
    }
    // Without a name field the saved name is sent. Whether the avatar goes along is decided next:
    // with an uploaded picture and no avatar tapped it does not; after tapping avatar 3 it does;
    // with picture data in imageBase64String it never does.
    const std::string name = inPlayerName ? inPlayerName->GetText() : user->name;
    // an avatar chosen now replaces an uploaded picture once saved
    const bool sendAvatar = imageBase64String.empty() && (user->profilePic.empty() || isAvtar);
    // Set before the request goes out, so an answer finds the flag already up and can hide the
    // loader.
    waiting = true;
    ui->OpenLoader(true, "");
    std::weak_ptr<UpdateProfile*> weak = self;
    AnswerWait wait;
    wait.stop = [weak] {
        auto alive = weak.lock();
        // If the wait has already ended, by an answer or by closing, the loader is no longer this
        // editor's to hide.
        if (!alive || !*alive || !(*alive)->waiting) return;
        (*alive)->waiting = false;
        if (UIManager* u = UIManager::instance) u->OpenLoader(false, "");
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    // The name is captured as it was sent, so typing during the wait does not change what the
    // answer confirms.
    requests->UpdateProfile(name, selectedAvatar, imageBase64String, sendAvatar,
                            ui->AwaitAnswer(
                                [weak, name](const net::AckReply& reply) {
                                    auto alive = weak.lock();
                                    if (!alive || !*alive || !reply.Answered()) return;
                                    (*alive)->ResponseOfUpdateProfile(name, reply);
                                },
                                std::move(wait)));
}

// Ends the wait first, whatever the packet holds, so an unreadable answer cannot leave the loader
// up. The record changes only after the packet has parsed, reports success and a player is still
// signed in.
void UpdateProfile::ResponseOfUpdateProfile(const std::string& name, const std::string& packet) {
    Log::Debug("GetplayerProfilePic  : " + platform::MaskSecrets(packet));
    UIManager* ui = GetUIManager();
    if (waiting) {
        waiting = false;
        if (ui) ui->OpenLoader(false, "");
    }
    auto response = PokerEventResponse<updateProfileResult>::FromPacket(packet);
    if (!response) {
        Log::Warning("UpdateProfile: " + response.error() + "; the profile stays as it was");
        return;
    }
    // Shown for refusals too, hence before the success check.
    if (MessagePanel* panel = GetMessagePanel())
        panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
    if (!response->IsSuccess() || !ui) return;
    PlayerDetails* user = SignedIn();
    if (!user) return;
    const updateProfileResult& result = response->result;
    bool downloading = false;
    if (IsUploadedPicture(result.profilePic)) {
        const std::optional<std::string> path = SafeAssetPath(result.profilePic);
        const std::string origin = path ? Constants::GetBaseUrl() : std::string();
        // A download needs a usable path, a base address, the download service and a place for the
        // picture; if one is missing, the avatar is shown instead.
        if (path && !origin.empty() && UtilityManager::Instance && ui->places.homePlayerPicture) {
            UtilityManager::Instance->DownloadImage(origin + *path, ui->places.homePlayerPicture, true,
                                                    false);
            downloading = true;
        } else {
            Log::Warning("UpdateProfile: the saved picture cannot be fetched here; the avatar is shown");
        }
    }
    if (!downloading) {
        // Without assetOfGame the count is 0, so any saved avatar falls back to the chosen one.
        // With 8 sprites, a saved avatar 9 does the same, while 7 is taken as it is.
        const std::size_t avatars =
            ui->assetOfGame ? ui->assetOfGame->profileAvatarList.profileAvatarSprite.size() : 0;
        int avatar = result.avatar;
        if (avatar < 0 || std::size_t(avatar) >= avatars) {
            Log::Warning("UpdateProfile: the server saved avatar " + std::to_string(avatar) +
                         ", which this app does not have; the chosen one is shown");
            avatar = selectedAvatar;
        }
        ui->SetProfilePic(avatar);
        selectedAvatar = avatar;
    }
    // Stored even when the picture could not be fetched here, because the server has already saved
    // it.
    user->profilePic = result.profilePic;
    ui->SetUsername(name);
    user->username = name;
    if (inPlayerName) inPlayerName->SetText(eng::CutText(name, limits::kName));
    isProfile = !result.profilePic.empty();
    // The choice is now saved; a later save needs a new tap before an avatar replaces an uploaded
    // picture.
    isAvtar = false;
}

}  // namespace qirova
