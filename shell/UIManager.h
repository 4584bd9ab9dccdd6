#pragma once
// The screen registry: the one object that holds every screen, the overlays, the signed-in
// user's record and the shared services. Screens reach each other only through it.
#include <string>

#include "engine/Component.h"
#include "engine/Texture.h"
#include "shell/AppServices.h"
#include "shell/ShellTypes.h"

namespace eng {
class Node;
class Image;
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

    // ---- settings of the registry ----
    SERVER server = SERVER::Developer;
    bool isLogAllEnabled = false;
    eng::Node* screenRoot = nullptr;
    eng::Node* backgroundImage = nullptr;
    AppServices services;

    // ---- run-time state ----
    bool isUploadImage = false;
    bool IscheatEnable = false;
    bool isLogOut = false;

    void Reset(bool isFirstTime);
    // Navigation used by the match flows; while the home screen does not exist the
    // pass-and-play setup panel stands in for it.
    void ShowHomeScreen();
    void HideHomeScreen();
    void HideOnlineMatchScreen();
    void OpenLoader(bool b, const std::string& message);

    int ProfilePic() const { return profilePic; }
    void SetProfilePic(int value);
    const std::string& Username() const { return username; }
    void SetUsername(const std::string& value);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool firstShown = false;
    bool duplicate = false;
    int profilePic = 0;
    std::string username;
};

}  // namespace qirova
