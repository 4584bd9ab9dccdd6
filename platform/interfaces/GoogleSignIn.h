#pragma once
// The two outside services of the Google sign-in: the account sign-in, which yields an ID token,
// and the identity service, which turns that token into a signed-in user. Completions run on the
// UI thread from Poll(), never from inside the call that started the work.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class SignInOutcome { Succeeded, Failed, Cancelled };

class GoogleAccountSignIn {
public:
    struct Result {
        SignInOutcome outcome = SignInOutcome::Failed;
        std::string idToken;              // set when succeeded; never logged
        std::vector<std::string> errors;  // one line per error when failed
        bool noBrowser = false;           // failed because the sign-in page could not be opened
    };
    virtual ~GoogleAccountSignIn() = default;
    // The dependency check: false when the sign-in cannot work here (the reason goes to the log).
    virtual bool CheckDependencies() = 0;
    // Starts one sign-in; a sign-in already running is cancelled first. `waiting` runs once, from
    // Poll(), when the sign-in waits for the person outside the app (the desktop's browser), so that
    // the screen can offer Cancel().
    virtual void SignIn(std::function<void(Result)> done, std::function<void()> waiting) = 0;
    void SignIn(std::function<void(Result)> done) { SignIn(std::move(done), {}); }
    // Ends the running sign-in; its completion reports it as cancelled.
    virtual void Cancel() = 0;
    virtual void SignOut() = 0;
    virtual void Disconnect() = 0;
    virtual void Poll() = 0;
};

struct IdentityUser {
    std::string displayName;
    std::string userId;  // the stable subject identifier
    std::string phoneNumber;
    std::string email;
    std::string photoUrl;
};

class IdentityService {
public:
    struct Result {
        SignInOutcome outcome = SignInOutcome::Failed;
        std::string error;
        IdentityUser user;
    };
    virtual ~IdentityService() = default;
    // Signs in with a Google ID token (no access token).
    virtual void SignInWithCredential(const std::string& idToken, std::function<void(Result)> done) = 0;
    virtual void Poll() = 0;
};

}  // namespace platform
