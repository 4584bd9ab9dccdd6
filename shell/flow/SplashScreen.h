#pragma once
// The first screen: after a short pause it signs the user in again with the stored phone number,
// or hands over to the sign-in screens. It also runs the post-sign-in sequence that every sign-in
// ends with (promotional pictures, notice, home screen).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class UIManager;
struct PlayerDetails;

class SplashScreen : public eng::Component {
public:
    static constexpr double kLoginDelaySeconds = 2.5;
    static constexpr double kPromoPollSeconds = 0.2;
    // A promotional picture that never arrives must not keep the user off the home screen.
    static constexpr int kPromoPollLimit = 50;  // 10 seconds
    static constexpr size_t kMinPhoneLength = 10;
    // The moving fill's length, as a share of the track.
    static constexpr float kGlowShare = 0.4f;

    std::string strPhone;                        // the number last sent
    eng::Node* panelLoader = nullptr;            // the splash's own progress bar
    eng::Node* progressGlow = nullptr;           // the moving part of panelLoader
    eng::Text* txtMaintenanceMessage = nullptr;  // stands in for the bar during maintenance
    eng::Text* txtAppVersion = nullptr;
    // Runs the post-sign-in sequence: the registry's host of the signed-in player's sequences, which
    // every logout stops. It must stay shown when the splash hides, because the sign-in screens start
    // the sequence too. The splash itself when null.
    eng::Component* sequenceHost = nullptr;

    void AutoLogin();
    // "player_number", or "error" when it is not stored.
    std::string GetPhoneNumber() const;
    void CallcheckMobileNumberSocket(const std::string& phone);
    void ResponseOfcheckMobileNumberSocket(const std::string& packet);
    // The session reconnected or maintenance ended while the splash is shown: wait again.
    void rePosition();
    // The post-sign-in sequence; afterPanel runs right after the promotional panel opened.
    void DownloadPromoImage(const std::string& noticeText, const std::vector<std::string>& promoImages,
                            std::function<void()> afterPanel = {});

    bool IsWaitingToSignIn() const { return IsSequenceRunning(waitRoutine); }
    // Shows the fill over the part of the track between two shares of its length (cut to the track).
    void SetProgressSpan(float from, float to);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    eng::Sequence OpenLoginScreen(double delay);
    eng::Sequence PostSignIn(std::string noticeText, std::vector<std::string> promoImages,
                             std::function<void()> afterPanel);
    void StartWaiting();
    void ShowLoginScreen();
    void SuccessfulSignIn(const PlayerDetails& result);
    UIManager* Ui() const;

    eng::SequenceHandle waitRoutine;
    eng::SequenceHandle postSignIn;
    eng::Component* postSignInOwner = nullptr;
    float progressPhase = 0;
    // Acknowledgement handlers check it, so a late answer after the splash is gone does nothing.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

}  // namespace qirova
