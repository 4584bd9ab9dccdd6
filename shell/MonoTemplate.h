/*
 * Gives derived classes short static getters that read the screen pointers held by the one
 * UIManager instance. A getter looks up the instance and the slot anew on each call and stores
 * nothing, so a screen registered or cleared later is seen by the next call. Callers therefore
 * test the result each time instead of keeping it.
 */
#pragma once
// Base of screens and components that want typed access to the registry's slots.
// Every getter may return null while the screen it names does not exist yet.
#include "engine/Component.h"
#include "shell/UIManager.h"

namespace qirova {

// Adds no data and overrides nothing, so deriving from it changes only which names are in reach.
class MonoTemplate : public eng::Component {
public:
    // Null while no registry exists, so a caller that needs several slots can fetch it once and
    // test it once.
    static UIManager* GetUIManager() { return UIManager::instance; }
// The arguments are the getter's name, the pointed-to type and the UIManager member. For example,
// (GetMessagePanel, MessagePanel, messagePanel) yields a static MessagePanel* GetMessagePanel()
// that returns instance->messagePanel, or null without an instance.
#define QIROVA_SLOT(Getter, Type, slot)                                   \
    static Type* Getter() {                                               \
        return UIManager::instance ? UIManager::instance->slot : nullptr; \
    }
    // The getter names follow no single pattern, and some differ from their slot: JointRoomScreen
    // reads joinRoom, and GetGameScreen returns the GameController in LocalGameScreen. Check the
    // third argument before relying on a name.
    QIROVA_SLOT(OTPScreen, OTP, OTPScreen)
    QIROVA_SLOT(NoticeScreen, Notice, notice)
    QIROVA_SLOT(LoaderScreen, Loader, loader)
    QIROVA_SLOT(SettingsScreen, Settings, settings)
    QIROVA_SLOT(JointRoomScreen, JoinRoom, joinRoom)
    QIROVA_SLOT(GameRulesScreen, GameRules, gameRules)
    QIROVA_SLOT(GetPrivacyPolicyScreen, PrivacyPolicy, policy)
    QIROVA_SLOT(GetHomeScreen, HomeScreen, homeScreen)
    QIROVA_SLOT(GetPlayOnlineScreen, PlayOnline, playOnline)
    QIROVA_SLOT(GetCreateRoomScreen, CreateRoom, createRoom)
    QIROVA_SLOT(GetShopScreen, ShopScreen, shopScreen)
    QIROVA_SLOT(TermsAndConditionsScreen, TermsAndConditions, tnc)
    QIROVA_SLOT(GetLeaderBoardScreen, LeaderBoard, leaderBoard)
    QIROVA_SLOT(GetStoreScreen, StoreScreen, storeScreen)
    QIROVA_SLOT(GetLoginScreen, LoginScreen, loginScreen)
    QIROVA_SLOT(GetReferAndEarn, ReferAndEarn, referAndEarn)
    QIROVA_SLOT(GetSplashScreen, SplashScreen, splashScreen)
    QIROVA_SLOT(GetRegisterPanel, RegisterPanel, registerPanel)
    QIROVA_SLOT(GetProfileScreen, PlayerProfile, profileScreen)
    QIROVA_SLOT(GetGameHistoryScreen, GameHistoryScreen, GameHistoryPanel)
    QIROVA_SLOT(GetTournamentList, TournamentList, tournamentList)
    QIROVA_SLOT(GetWithdrawScreen, WithdrawScreen, withdrawScreen)
    QIROVA_SLOT(GetDistribution, PrizeDistribution, distribution)
    QIROVA_SLOT(GetPurchaseHistory, PurchaseHistory, purchaseHistory)
    QIROVA_SLOT(GetSocketManager, SocketGameManager, socketManager)
    QIROVA_SLOT(GetLocalGamePlay, LocalGamePlayPanel, localGamePlay)
    QIROVA_SLOT(GetUpdateProfileScreen, UpdateProfile, updateProfileScreen)
    QIROVA_SLOT(GetPlayWithComputer, PlayWithComputer, playWithComputer)
    QIROVA_SLOT(GetWithdrawalHistory, WithdrawalHistory, withdrawalHistory)
    QIROVA_SLOT(GetWaitForGameScreen, StartGameTimer, WaitForGameScreen)
    QIROVA_SLOT(GetTournamentTimerScreen, TournamentTimer, TournamentTimerScreen)
    QIROVA_SLOT(GetAssetOfGame, AssetOfGame, assetOfGame)
    QIROVA_SLOT(GetMessagePanel, MessagePanel, messagePanel)
    QIROVA_SLOT(GetGameScreen, GameController, LocalGameScreen)
    QIROVA_SLOT(GetGamePlayScreen, GamePlayScreen, gamePlayScreen)
    QIROVA_SLOT(GetSoundManager, SoundManager, soundManager)
    QIROVA_SLOT(GetMenuScreen, MenuScreen, menuScreen)
#undef QIROVA_SLOT
};

}  // namespace qirova
