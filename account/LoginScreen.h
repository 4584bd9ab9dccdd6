#pragma once
// The sign-in screen: a phone number, or a Google account through the account sign-in and the
// identity service. The server's answer decides between signing in, registration, the one-time
// password, a refusal, maintenance and a forced update.
#include <cstdint>
#include <memory>
#include <string>

#include "account/SignInSteps.h"
#include "engine/Sequence.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "shell/MonoTemplate.h"
#include "shell/PlayerDetails.h"

namespace eng {
class InputField;
class Button;
}  // namespace eng

namespace qirova {

class LoginScreen : public MonoTemplate {
public:
    static constexpr size_t PhoneNumberLength = 10;  // shorter numbers are not sent
    static constexpr const char* PhoneCode = "+91";
    static constexpr const char* CountryCode = "IN";
    static constexpr const char* kNoBrowserText =
        "No browser could be opened for the Google sign-in. Please sign in with your mobile number.";
    static constexpr const char* kWaitingForBrowserText = "Continue the Google sign-in in your browser";
    static constexpr const char* kCancelText = "Cancel";

    // What the account sign-in is asked for; the adapter carries the project's own settings.
    struct GoogleSignInConfiguration {
        bool RequestEmail = true;
        bool RequestIdToken = true;
        bool UseGameSignIn = false;
        std::string WebClientId;
    };

    eng::InputField* inPhoneNumber = nullptr;
    eng::Button* googleLogin = nullptr;
    eng::Button* appleLogin = nullptr;
    eng::Button* facebookLogin = nullptr;
    PlayerDetails response;  // result of the last sign-in answer
    std::string webClientId;
    platform::IdentityService* auth = nullptr;  // set once the dependency check passed
    GoogleSignInConfiguration configuration;
    std::string strPhone;  // the number last sent from here
    std::string strDisplayName, strEmail, strUserId, strPhotoUrl;

    // ---- phone sign-in ----
    void OnNumberEditingComplete(const std::string& s);
    // The continue button: the same as leaving the input, once per tap.
    void ContinueButtonTap();
    void OnNumberAddComplete(const std::string& s);
    void callautomobileLogin();
    void CallcheckMobileNumberSocket(const std::string& phone);
    void ResponseOfcheckMobileNumberSocket(const std::string& packet);
    // The session's reconnection while this screen is shown.
    void AutoLogin();
    // The splash's "fail" answer: the number it sent is the stored one.
    void HandelFailedResponse(const std::string& packet);
    void HandelFailedResponse(const SignInAnswer& answer);

    // ---- Google sign-in ----
    void SocialLogin() { OnGmailLogin(); }
    void OnGmailLogin();
    void ResponseOfSocialSocket(const std::string& packet);
    void socialHandelFailedResponse(const SignInAnswer& answer);
    void OnSignOut() { SignOutOfGoogle(); }
    // Needs no screen, so the registry can sign out while the scene is being torn down.
    static void SignOutOfGoogle();
    void OnDisconnect();
    // The Cancel of the message shown while the browser is open: ends the sign-in at once.
    void CancelGoogleSignIn();
    void SetupLoginButtons();
    // Expires when the screen is destroyed.
    std::weak_ptr<int> Lifetime() const { return life; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    eng::Sequence GmailAuthCheck(double delay);
    void SignInWithGoogle();
    void OnSignIn();
    void OnAuthenticationFinished(const platform::GoogleAccountSignIn::Result& task);
    void OfferGoogleCancel();
    void HideWaitingForBrowser();
    void checkeventcall();
    eng::Sequence SignInWithGoogleOnFirebase(std::string idToken);
    void OnIdentitySignIn(const platform::IdentityService::Result& task);
    void gmailDataSet(const platform::IdentityUser& user);
    // The server's maintenance and update answers, shared by both sign-in roads.
    bool HandleStartUpVerdict(const SignInAnswer& answer);
    void HandleSignInAnswer(const std::string& packet, const char* where, bool social);
    void ShowMessage(const std::string& text);
    UIManager* Ui() const;

    std::shared_ptr<int> life = std::make_shared<int>(0);
    double lastEndEditTime = -1;
    // Google sign-ins started from here; the one the player cancelled ends without a message.
    std::uint64_t googleAttempt = 0;
    std::uint64_t cancelledGoogleAttempt = 0;
};

}  // namespace qirova
