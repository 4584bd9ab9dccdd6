#pragma once
// The screen registry: the one object that holds every screen, the overlays, the signed-in
// user's record and the shared services. Screens reach each other only through it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Texture.h"
#include "shell/AnswerWait.h"
#include "shell/AppServices.h"
#include "shell/LudoEmoticansManager.h"
#include "shell/ShellTypes.h"

namespace eng {
class Node;
class Image;
class Text;
class InputField;
}  // namespace eng

namespace qirova {

class OTP;
class Notice;
class PromoImagesPanel;
class Loader;
class Settings;
class JoinRoom;
class GameRules;
class PrivacyPolicy;
class HomeScreen;
class PlayOnline;
class CreateRoom;
class InAppPurchasePanel;
class ShopScreen;
class TermsAndConditions;
class LeaderBoard;
class StoreScreen;
class LoginScreen;
class ReferAndEarn;
class MessagePanel;
class SplashScreen;
class GameController;
class RegisterPanel;
class PlayerProfile;
class GameHistoryScreen;
class ReportScreen;
class TournamentList;
class WithdrawScreen;
class PrizeDistribution;
class PurchaseHistory;
class SocketGameManager;
class LocalGamePlayPanel;
class GamePlayScreen;
class UpdateProfile;
class PlayWithComputer;
class WithdrawalHistory;
class StartGameTimer;
class searchingPanel;
class TournamentTimer;
class MaintenancePanel;
class SoundManager;
class AssetOfGame;
class MenuScreen;
class LogViewer;
class EventSocket;
class MessageScreen;
class playerDetailsScreen;

// The places that show the user's picture and name, and the leaderboard banners. Each screen that
// owns one fills it in when it is built; empty ones are skipped.
struct UserPlaces {
    eng::Image* homePlayerPicture = nullptr;         // home screen's player card
    eng::Image* profileScreenPicture = nullptr;      // profile screen
    eng::Image* tournamentPlayerPicture = nullptr;   // tournament list's player card
    eng::Image* searchTwoPlayerPicture = nullptr;    // the user on the two-, three- and four-player
    eng::Image* searchThreePlayerPicture = nullptr;  // opponent search panels
    eng::Image* searchFourPlayerPicture = nullptr;
    eng::Text* homePlayerName = nullptr;
    eng::InputField* profileEditorName = nullptr;
    eng::Text* profileScreenName = nullptr;
    eng::Text* tournamentPlayerName = nullptr;
    eng::Image* lastMonthBanner = nullptr;  // leaderboard
    eng::Image* currentMonthBanner = nullptr;
};

// Calls into screens of other subsystems that the registry makes; each stays empty until the
// screen that answers it exists.
struct RegistryCalls {
    std::function<void()> leaveRoomDoneforTournament;  // online match screen
    // whether the online match screen is open on the match of this table or tournament
    std::function<bool(const std::string& tableId)> onlineMatchOfTable;
    std::function<void()> hideTournamentMessage;  // tournament list
    // tournament timer screen; the StartTimerData payload as JSON object text
    std::function<void(const std::string& startTimerData)> setTimerforTournament;
    std::function<void()> signOutGoogle;  // sign-in screen's OnSignOut

    // ---- start-up, sign-in and the home screen ----
    // LoginScreen.HandelFailedResponse with the sign-in answer's packet text
    std::function<void(const std::string& packet)> handelFailedResponse;
    // The post-sign-in sequence (SplashScreen.DownloadPromoImage). `afterPanel`, when set, runs
    // right after the promotional panel opened (the one-time-password screen's variant).
    std::function<void(const std::string& noticeText, const std::vector<std::string>& promoImages,
                       std::function<void()> afterPanel)>
        downloadPromoImage;
    std::function<void(const std::string& noticeMessage)> openNotice;  // Notice.Open
    // PromoImagesPanel
    std::function<void(const std::vector<std::string>& promoImages)> downloadPromoImages;
    std::function<bool()> isAllImagesDownloaded;
    std::function<void()> openPromoPanel;
    std::function<void()> openSettings;  // Settings.SetData
    // Screens of the online road that the home screen leads to.
    std::function<void(int gamesType)> openPlayOnline;                         // PlayOnline.OpenWindow
    std::function<void(const std::string& gameStartJson)> setRoomDataAndPlay;  // GamePlayScreen
    // whether the online match screen is open on this board
    std::function<bool(const std::string& boardId)> onlineMatchShowsBoard;
    // searchingPanel.SetDataAndOpen
    std::function<void(const std::string& tableId, const std::string& selectedGoti, int playerCount)>
        openSearch;
    std::function<void()> openProfile;  // PlayerProfile.CallEvent
    // searchingPanel.SetDataAndOpen(tableId, colour name, true): a search that joins after its
    // countdown (the colour selector, the winner screen's play-again)
    std::function<void(const std::string& tableId, const std::string& selectedGoti)> openSearchAndJoin;
    // The start-wait screen (StartGameTimer) opened with its first text
    std::function<void(const std::string& text)> openWaitForGame;
    // The online match screen leaves the match ("LeaveRoom"; home on success)
    std::function<void()> leaveRoomDone;

    // ---- the social panels of the online match ----
    std::function<void()> openQuickMessages;  // MessageScreen.SetAndOpen
    // playerDetailsScreen.OpenPanel; the profile as the "PlayerProfileInfo" result's JSON text
    std::function<void(const std::string& playerId, const std::string& profileJson, eng::SpriteRef picture)>
        openPlayerDetails;
    std::function<void()> closeSocialPanels;  // both panels
    // A flying emoji made from its template under `parent`, hidden; null when there is none.
    std::function<eng::Node*(eng::Node& parent)> makeFlyingEmoji;
    // GamePlayScreen.PhotonRollDiceEvent: a roll relayed by the chat channel
    std::function<void(const std::string& playerId, const std::string& diceKey)> photonRollDiceEvent;

    // ---- the wallet ----
    // InAppPurchasePanel: why chips cannot be bought through a store here; empty when they can
    std::function<std::string()> inAppPurchaseUnavailable;
    // LeaderBoard on its referral months (the previous one when lastMonth); back returns to the referral list
    std::function<void(bool lastMonth)> openReferralMonths;
    // GameHistoryScreen.OpenGameHistory; the games as the JSON text of the answer's list
    std::function<void(int type, bool tournamentGame, const std::string& listJson)> openGameHistory;
};

class UIManager : public eng::Component {
public:
    static inline UIManager* instance = nullptr;
    ~UIManager() override;

    // ---- screen and service slots; empty until the screen exists ----
    OTP* OTPScreen = nullptr;
    Notice* notice = nullptr;
    PromoImagesPanel* promoImagesPanel = nullptr;
    Loader* loader = nullptr;
    Settings* settings = nullptr;
    JoinRoom* joinRoom = nullptr;
    GameRules* gameRules = nullptr;
    PrivacyPolicy* policy = nullptr;
    HomeScreen* homeScreen = nullptr;
    PlayOnline* playOnline = nullptr;
    CreateRoom* createRoom = nullptr;
    InAppPurchasePanel* inAppPurchasePanel = nullptr;
    ShopScreen* shopScreen = nullptr;
    TermsAndConditions* tnc = nullptr;
    LeaderBoard* leaderBoard = nullptr;
    StoreScreen* storeScreen = nullptr;
    LoginScreen* loginScreen = nullptr;
    ReferAndEarn* referAndEarn = nullptr;
    MessagePanel* messagePanel = nullptr;
    SplashScreen* splashScreen = nullptr;
    GameController* LocalGameScreen = nullptr;
    RegisterPanel* registerPanel = nullptr;
    PlayerProfile* profileScreen = nullptr;
    GameHistoryScreen* GameHistoryPanel = nullptr;
    ReportScreen* ReportPanel = nullptr;
    TournamentList* tournamentList = nullptr;
    WithdrawScreen* withdrawScreen = nullptr;
    PrizeDistribution* distribution = nullptr;
    PurchaseHistory* purchaseHistory = nullptr;
    SocketGameManager* socketManager = nullptr;
    LocalGamePlayPanel* localGamePlay = nullptr;
    GamePlayScreen* gamePlayScreen = nullptr;
    UpdateProfile* updateProfileScreen = nullptr;
    PlayWithComputer* playWithComputer = nullptr;
    WithdrawalHistory* withdrawalHistory = nullptr;
    StartGameTimer* WaitForGameScreen = nullptr;
    searchingPanel* PlayerSearchPanel = nullptr;
    TournamentTimer* TournamentTimerScreen = nullptr;
    MaintenancePanel* maintenancePanel = nullptr;
    SoundManager* soundManager = nullptr;
    AssetOfGame* assetOfGame = nullptr;
    MenuScreen* menuScreen = nullptr;
    LogViewer* logViewer = nullptr;
    MessageScreen* messageScreen = nullptr;             // the quick-message panel of the match
    playerDetailsScreen* playerDetailspanel = nullptr;  // the player details popup of the match
    LudoEmoticansManager ludoEmoticansManager;          // the emoji catalogue

    // ---- settings of the registry ----
    SERVER server = SERVER::Developer;
    bool isLogAllEnabled = false;
    eng::Node* screenRoot = nullptr;
    eng::Node* backgroundImage = nullptr;
    AppServices services;
    // Makes the small spinner placed over a picture while it downloads; the themed one when empty.
    std::function<eng::Node*(eng::Node& parent)> downloadSpinnerTemplate;
    // The session's root socket, for the registry's broadcasts; set by the session.
    EventSocket* rootSocket = nullptr;
    // Starts the socket session (Lobby.ConnectToSocket) when the registry is first shown; app sets it.
    std::function<void()> onStartSession;
    // Runs the sequences of the signed-in player that end by opening a screen (the post-sign-in
    // wait for the promotional pictures). Every logout stops them, so none opens a screen for a
    // player who has left; empty until the screens that use it exist.
    eng::Component* signedInSequences = nullptr;
    RegistryCalls calls;
    UserPlaces places;

    // ---- run-time state ----
    bool isUploadImage = false;
    bool IscheatEnable = false;
    bool isLogOut = false;

    // Back to the first screen (splash) or, after a logout, the login screen; stops the signed-in
    // player's sequences.
    void Reset(bool isFirstTime);
    // A logout that does not go through Reset calls this.
    void StopSignedInSequences();
    // Navigation used by the match flows; while the home screen does not exist the
    // pass-and-play setup panel stands in for it.
    void ShowHomeScreen();
    void HideHomeScreen();
    void HideOnlineMatchScreen();
    void OpenLoader(bool b, const std::string& message);
    // For a request behind the busy indicator or a disabled control: the callback to send it
    // with. Without an answer after requestTimeoutSeconds, or when the request fails, `wait.stop`
    // runs and a short message tells the player; the reply still reaches `ack` (see AnswerWait.h).
    net::AckCallback AwaitAnswer(net::AckCallback ack, AnswerWait wait) {
        return answerWaits.Await(std::move(ack), std::move(wait));
    }

    int ProfilePic() const { return profilePic; }
    void SetProfilePic(int value);
    const std::string& Username() const { return username; }
    // The signed-in player's id; empty when nobody is signed in.
    std::string SignedInPlayerId() const;
    void SetUsername(const std::string& value);
    // Reading gives the default picture; setting shows the picture in every place of the user's picture.
    eng::SpriteRef uploadimageProfilePic() const;
    void SetUploadimageProfilePic(eng::SpriteRef picture);
    // Reading gives the default banner; setting shows it on both leaderboard banners.
    eng::SpriteRef uploadBanner() const;
    void SetUploadBanner(eng::SpriteRef picture);

    // Broadcasts of the registry on the root socket.
    void OnConnected(bool b);
    void SubscribeEvents();
    void UnSubscribe();
    void maxPlayerReachedResponse(const std::string& packet);
    void tourStartTimerResponse(const std::string& packet);
    void ForceLogoutUser(const std::string& packet);

    // Showing and hiding a slot whose class the shell does not know: the screen is found in the
    // scene by its address. Code that knows the class uses MyExtension directly.
    template <class T>
    void OpenSlot(T* slot) {
        SetSlotShown(static_cast<const void*>(slot), true);
    }
    template <class T>
    void CloseSlot(T* slot) {
        SetSlotShown(static_cast<const void*>(slot), false);
    }
    template <class T>
    bool IsSlotShown(T* slot) const {
        return SlotShown(static_cast<const void*>(slot));
    }
    // The component a slot points at, looked up in the scene; null for an empty slot.
    eng::Component* FindSlotComponent(const void* slot) const;

    bool IsDuplicate() const { return duplicate; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetSlotShown(const void* slot, bool shown);
    bool SlotShown(const void* slot) const;
    void ShowUserPicture(const eng::SpriteRef& picture);
    void SignOut();

    // Socket handlers check this before touching the registry, so a late broadcast after the
    // registry is gone does nothing.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    AnswerWaits answerWaits{*this};
    bool firstShown = false;
    bool subscribed = false;
    bool listening = false;
    bool duplicate = false;
    int profilePic = 0;
    std::string username;
};

}  // namespace qirova
