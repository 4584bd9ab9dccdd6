/*
 * Keeps the single registry of screens: it shows and hides them, copies the user's name and
 * picture into the widgets, and reacts to socket broadcasts. Many screen classes are only declared
 * here, so OpenSlot, CloseSlot and IsSlotShown find the component in the scene by its address. The
 * first OnEnable starts the session and then calls Reset(true); OnConnected(true) can register
 * handlers only once rootSocket is set. Those handlers hold a weak reference to `life`, which
 * OnDestroy drops. A forced logout clears the saved record and returns through Reset(false).
 */
#include "shell/UIManager.h"

#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/Art.h"
#include "shell/AssetOfGame.h"
#include "shell/EventSocket.h"
#include "shell/GameStaticData.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Depth-first search that tests a node's own components before its children. The slot address is
// only compared, never dereferenced, so its class need not be known; null means no match in this
// subtree.
eng::Component* FindIn(const eng::Node& node, const void* slot) {
    for (const auto& c : node.Components()) {
        eng::Component* raw = c.get();
        // Two comparisons are needed because, with several base classes, the eng::Component part
        // may not start where the whole object does. The dynamic_cast to void gives the start of
        // the complete object, which is what a slot typed as the screen's own class normally
        // holds.
        if (static_cast<const void*>(raw) == slot || dynamic_cast<const void*>(raw) == slot) return raw;
    }
    // Children are visited whether active or not; otherwise a hidden screen could not be found in
    // order to open it.
    for (const auto& child : node.Children())
        if (eng::Component* found = FindIn(*child, slot)) return found;
    return nullptr;
}

}  // namespace

UIManager::~UIManager() {
    // A duplicate being destroyed must leave the first registry's pointer in place, hence the
    // test.
    if (instance == this) instance = nullptr;
}

void UIManager::Awake() {
    if (!instance) {
        instance = this;
        return;
    }
    if (instance == this) return;
    // Set before Destroy, so that OnEnable, OnDisable and OnDestroy skip their session and
    // sign-out work if they still run for this object.
    duplicate = true;
    Log::Warning("UIManager: a second registry in the scene; it destroys itself");
    GetNode().Destroy();
}

void UIManager::OnEnable() {
    // Start-up runs once per registry: hiding and showing it again neither starts a second session
    // nor resets the screens.
    if (duplicate || firstShown) return;
    firstShown = true;
    // Phone-only behaviours; the desktop has no screen sleep, multi-touch switch or background pause.
    Log::Debug("UIManager: screen kept awake");
    Log::Debug("UIManager: multi-touch off");
    Log::Debug("UIManager: keeps running in the background");
    if (onStartSession)
        onStartSession();
    else
        Log::Debug("UIManager: no socket session to start");
    Reset(true);
    platform::DebugLog::Instance().SetEnabled(isLogAllEnabled);
    if (logViewer) logViewer->SetLogEnabled(isLogAllEnabled);
    // Has to come after Reset(true), which hides the children of screenRoot and would hide the
    // home screen again. The flag is cleared once used, so one return from a game opens home one
    // time.
    if (GameStaticData::commingBackFromGame) {
        ShowHomeScreen();
        GameStaticData::commingBackFromGame = false;
    }
}

void UIManager::OnDisable() {
    if (!duplicate && firstShown) SignOut();
}

void UIManager::OnDestroy() {
    // a destroyed scene skips OnDisable; sign out here unless hiding already did
    if (!duplicate && IsActiveAndEnabled()) SignOut();
    // The socket handlers keep weak_ptr copies only, so dropping this strong reference expires
    // them. Storing a strong copy in a handler would defeat the check.
    life.reset();
}

void UIManager::SignOut() {
    if (calls.signOutGoogle) calls.signOutGoogle();
}

// ---- slots the shell does not know the class of ----

eng::Component* UIManager::FindSlotComponent(const void* slot) const {
    // Walks the scene from its root on each call, so the cost grows with the number of components.
    // An empty slot, or a registry whose node is in no scene, gives null.
    if (!slot) return nullptr;
    eng::Scene* scene = GetNode().GetScene();
    return scene ? FindIn(scene->Root(), slot) : nullptr;
}

void UIManager::SetSlotShown(const void* slot, bool shown) {
    // An empty slot is normal and ignored silently; a non-null slot that matches no component is
    // logged below.
    if (!slot) return;
    if (eng::Component* c = FindSlotComponent(slot))
        c->GetNode().SetActive(shown);
    else
        Log::Warning("UIManager: a screen slot points at nothing in the scene");
}

bool UIManager::SlotShown(const void* slot) const {
    eng::Component* c = FindSlotComponent(slot);
    // Asks for the state in the hierarchy, so a screen that is switched on under a hidden parent
    // counts as not shown.
    return c && c->GetNode().ActiveInHierarchy();
}

// ---- navigation ----

void UIManager::Reset(bool isFirstTime) {
    StopSignedInSequences();
    if (screenRoot) {
        // Copy the pointers first, so the hiding loop does not iterate over the live child list
        // while SetActive runs.
        std::vector<eng::Node*> children;
        for (const auto& child : screenRoot->Children()) children.push_back(child.get());
        for (eng::Node* child : children) {
            // the registry itself never hides with the screens
            if (child == &GetNode() || GetNode().IsDescendantOf(child)) continue;
            child->SetActive(false);
        }
    }
    // The start screen is opened after the loop because the loop would hide it again if it sits
    // directly under screenRoot. The same holds for backgroundImage below.
    if (isFirstTime)
        OpenSlot(splashScreen);
    else
        OpenSlot(loginScreen);
    MyExtension::Open(screenRoot);
    MyExtension::Open(backgroundImage);
    isLogOut = false;
}

void UIManager::StopSignedInSequences() {
    if (signedInSequences) signedInSequences->StopAllSequences();
}

void UIManager::ShowHomeScreen() {
    if (homeScreen)
        OpenSlot(homeScreen);
    else if (localGamePlay)
        OpenSlot(localGamePlay);
    else
        Log::Debug("ShowHomeScreen: neither the home screen nor the pass-and-play setup exists");
}

void UIManager::HideHomeScreen() {
    // Tests the slots in the same order as ShowHomeScreen, so both act on the same screen as long
    // as homeScreen has not been filled in or emptied between the calls.
    if (homeScreen)
        CloseSlot(homeScreen);
    else if (localGamePlay)
        CloseSlot(localGamePlay);
}

void UIManager::HideOnlineMatchScreen() {
    CloseSlot(gamePlayScreen);
}

void UIManager::OpenLoader(bool b, const std::string& message) {
    if (!loader) {
        Log::Debug("OpenLoader: no busy indicator");
        return;
    }
    // The text is set before opening, so the loader never appears with the previous message. It is
    // also replaced when the call closes the loader.
    if (loader->Message) loader->Message->SetText(message);
    if (b)
        MyExtension::Open(loader);
    else
        MyExtension::Close(loader);
}

// ---- the user's name and picture ----

std::string UIManager::SignedInPlayerId() const {
    return assetOfGame && assetOfGame->SavedLoginData ? assetOfGame->SavedLoginData->playerId : std::string();
}

void UIManager::SetUsername(const std::string& value) {
    username = value;
    if (assetOfGame && assetOfGame->SavedLoginData) assetOfGame->SavedLoginData->name = value;
    // The username and the saved record keep the full value; only the copy for display is cut. A
    // name of 40 characters is stored whole and shown within the limit of 32.
    const std::string shown = eng::CutText(value, limits::kName);
    for (eng::Text* t : {places.homePlayerName, places.profileScreenName, places.tournamentPlayerName})
        if (t) t->SetText(shown);
    if (places.profileEditorName) places.profileEditorName->SetText(shown);
}

void UIManager::SetProfilePic(int value) {
    // The number is stored before it is checked, so an avatar that does not exist still becomes
    // ProfilePic() while the pictures on screen stay as they were.
    profilePic = value;
    if (assetOfGame && assetOfGame->SavedLoginData) assetOfGame->SavedLoginData->avatar = value;
    eng::SpriteRef picture;
    if (assetOfGame) {
        picture = assetOfGame->Avatar(value);
    } else if (value >= 0 && size_t(value) < art::Avatars().size()) {
        picture = art::Avatars()[size_t(value)];
    } else {
        Log::Warning("ProfilePic: avatar " + std::to_string(value) + " does not exist");
    }
    if (picture) ShowUserPicture(picture);
}

void UIManager::ShowUserPicture(const eng::SpriteRef& picture) {
    // Updates only the places filled in so far; a screen that registers its image later is not
    // reached by this call.
    for (eng::Image* img :
         {places.homePlayerPicture, places.profileScreenPicture, places.tournamentPlayerPicture,
          places.searchTwoPlayerPicture, places.searchThreePlayerPicture, places.searchFourPlayerPicture})
        if (img) img->SetSprite(picture);
}

eng::SpriteRef UIManager::uploadimageProfilePic() const {
    return assetOfGame ? assetOfGame->spDefaultImage : art::DefaultProfilePicture();
}

void UIManager::SetUploadimageProfilePic(eng::SpriteRef picture) {
    ShowUserPicture(picture);
}

eng::SpriteRef UIManager::uploadBanner() const {
    return assetOfGame ? assetOfGame->spDefaultBannerImage : art::DefaultBanner();
}

void UIManager::SetUploadBanner(eng::SpriteRef picture) {
    for (eng::Image* img : {places.lastMonthBanner, places.currentMonthBanner})
        if (img) img->SetSprite(picture);
}

// ---- broadcasts ----

void UIManager::OnConnected(bool b) {
    if (!rootSocket) {
        Log::Warning("OnConnected: no root socket to listen on");
        return;
    }
    // This local weak_ptr hides the member of the same name, so the lambdas below capture a weak
    // reference and do not keep `life` alive.
    std::weak_ptr<int> life = this->life;
    // Turns a member function into a socket callback that checks `life` for each packet. The
    // captured `this` is a raw pointer, so the check has to come before the call.
    auto guarded = [this, life](void (UIManager::*handler)(const std::string&)) {
        return [this, life, handler](const std::string& packet) {
            if (!life.expired()) (this->*handler)(packet);
        };
    };
    if (b) {
        if (listening) return;  // a reconnection: the handlers are still there
        rootSocket->On("tourStartTimer", guarded(&UIManager::tourStartTimerResponse));
        rootSocket->On("test", guarded(&UIManager::tourStartTimerResponse));
        rootSocket->On("maxPlayerReached", guarded(&UIManager::maxPlayerReachedResponse));
        listening = true;
        SubscribeEvents();
    } else {
        rootSocket->Off("tourStartTimer");
        rootSocket->Off("test");
        rootSocket->Off("maxPlayerReached");
        listening = false;
        UnSubscribe();
    }
}

void UIManager::SubscribeEvents() {
    // Has its own flag, apart from `listening`, because this method is public and can be called
    // without OnConnected; a repeated call registers nothing.
    if (!rootSocket || subscribed) return;
    std::weak_ptr<int> life = this->life;
    rootSocket->On("forceLogout", [this, life](const std::string& packet) {
        if (!life.expired()) ForceLogoutUser(packet);
    });
    subscribed = true;
}

void UIManager::UnSubscribe() {
    if (!rootSocket) return;
    rootSocket->Off("forceLogout");
    subscribed = false;
}

void UIManager::maxPlayerReachedResponse(const std::string& packet) {
    Log::Debug("maxPlayerReachedResponse Broadcast: " + platform::MaskSecrets(packet));
    std::string text, why = "the payload has no \"message\" text";
    auto j = platform::ReadJson(packet);
    nlohmann::json payload;
    if (!j) {
        why = "the packet is " + j.error();
    } else if (j->is_array() && j->size() >= 2) {
        // The payload is the second element, as in ["maxPlayerReached", {"message": "Full"}]. An
        // array with one element leaves the payload null and ends in the warning below.
        payload = std::move((*j)[1]);
        if (payload.is_string()) {  // a payload sent as JSON text
            auto inner = platform::ReadJson(payload.get_ref<const std::string&>());
            if (!inner) why = "the payload text is " + inner.error();
            // The payload is replaced only after parsing, since the parser was given a reference
            // to the string inside it. A failed parse leaves null, which the object test below
            // rejects.
            payload = inner ? std::move(*inner) : nlohmann::json();
        }
    }
    if (payload.is_object() && payload.contains("message") && payload["message"].is_string())
        text = payload["message"].get<std::string>();
    else
        Log::Warning("maxPlayerReachedResponse: " + why);
    // Runs after a warning as well, in which case the panel is given an empty text.
    if (messagePanel) messagePanel->DisplayMessage(text);
}

void UIManager::tourStartTimerResponse(const std::string& packet) {
    Log::Debug("tourStartTimerResponse Broadcast: " + platform::MaskSecrets(packet));
    auto record = platform::PacketLastElement(packet);
    std::string data;
    if (record) {
        // Keep the text before `record` is parsed again: the timer screen is passed this string,
        // either the server's own text or the record written compactly. If the second parse fails,
        // `record` carries the error for the warning below.
        data = record->is_string() ? record->get<std::string>() : platform::CompactJson(*record);
        if (record->is_string()) record = platform::ReadJson(data);  // a record sent as JSON text
    }
    if (!record || !record->is_object()) {
        Log::Warning(std::string("tourStartTimerResponse: the payload is not a StartTimerData record (") +
                     (record ? std::string("a JSON ") + record->type_name() : record.error()) + "); ignored");
        return;
    }
    // a late countdown of the match being played must not take the player out of it
    const std::string tableId = record->contains("tableId") && (*record)["tableId"].is_string()
                                    ? (*record)["tableId"].get<std::string>()
                                    : std::string();
    // A countdown is dropped only if it names a table, the match screen is showing and the
    // callback confirms that table. With the callback unset, the code goes on to leave the match.
    if (!tableId.empty() && IsSlotShown(gamePlayScreen) && calls.onlineMatchOfTable &&
        calls.onlineMatchOfTable(tableId)) {
        Log::Debug("tourStartTimerResponse: the match of " + tableId + " is already being played; ignored");
        return;
    }
    // The open match, tournament list and profile are left before the countdown is handed over, so
    // they are not still open when the timer screen receives it.
    if (IsSlotShown(gamePlayScreen) && calls.leaveRoomDoneforTournament) calls.leaveRoomDoneforTournament();
    if (IsSlotShown(tournamentList)) {
        CloseSlot(tournamentList);
        if (calls.hideTournamentMessage) calls.hideTournamentMessage();
    }
    if (IsSlotShown(profileScreen)) CloseSlot(profileScreen);
    if (calls.setTimerforTournament)
        calls.setTimerforTournament(data);
    else
        Log::Debug("tourStartTimerResponse: no tournament timer screen yet");
}

void UIManager::ForceLogoutUser(const std::string& packet) {
    Log::Debug("Force Logout Broadcast: " + platform::MaskSecrets(packet));
    // The saved login and stored number go first, so nothing that Reset opens can still read them.
    if (assetOfGame) assetOfGame->SavedLoginData.reset();
    if (services.prefs) services.prefs->DeleteKey("player_number");
    Reset(false);
    // Shown after Reset, which would hide the panel if it lies under screenRoot. The packet's
    // content is only logged and does not affect the text.
    if (messagePanel) messagePanel->DisplayMessage("You are block by admin. Please contact to admin.");
}

}  // namespace qirova
