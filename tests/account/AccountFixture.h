/*
 * Puts an app under test whose outside parties answer only on the test's command. The sign-in
 * fakes store each completion callback, and the test fires it later through Complete. SetUp plugs
 * the fakes in and replaces the promo sequence and the home balance hook with recorders; TearDown
 * destroys the app and puts the balance hook back. Between them a test can drive the screens,
 * answer emitted events with an Envelope, and check payloads, loader, message and recordings.
 */
#pragma once
// The whole app on a fake server with the sign-in screens, fakes of the Google services that complete
// when the test says, and a recorder of the post-sign-in sequence and the home balance.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/Loader.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace qirova::testing {

// Counts the calls it gets and holds one sign-in at a time: a second SignIn before completion
// replaces the first callback, which then never runs.
struct FakeGoogle : platform::GoogleAccountSignIn {
    bool dependencies = true;
    int signIns = 0, signOuts = 0, disconnects = 0, cancels = 0;
    std::function<void(Result)> pending;
    std::function<void()> waiting;  // what the sign-in calls once the browser is open
    bool CheckDependencies() override { return dependencies; }
    void SignIn(std::function<void(Result)> done, std::function<void()> waitingForUser) override {
        ++signIns;
        pending = std::move(done);
        waiting = std::move(waitingForUser);
    }
    // as the desktop sign-in does: the completion says "cancelled", on the next poll
    void Cancel() override {
        ++cancels;
        // With no sign-in under way the flag stays false, and the next Poll reports nothing.
        cancelled = bool(pending);
    }
    void SignOut() override { ++signOuts; }
    void Disconnect() override { ++disconnects; }
    void Poll() override {
        // If the test completed the sign-in between Cancel and this poll, Complete finds nothing
        // pending and the cancellation has no effect.
        if (cancelled) Complete({platform::SignInOutcome::Cancelled, "", {"cancelled by the user"}});
        cancelled = false;
    }
    bool cancelled = false;
    // Returns false when no sign-in is waiting, so a test can tell that its result reached nobody.
    bool Complete(Result r) {
        if (!pending) return false;
        // The callback is taken out and `pending` emptied before the call, so a callback that
        // starts another sign-in does not have its new entry wiped afterwards.
        auto done = std::move(pending);
        pending = nullptr;
        done(std::move(r));
        return true;
    }
};

// Keeps every token in the order received; polling completes nothing, only Complete does.
struct FakeIdentity : platform::IdentityService {
    std::vector<std::string> tokens;
    std::function<void(Result)> pending;
    void SignInWithCredential(const std::string& idToken, std::function<void(Result)> done) override {
        tokens.push_back(idToken);
        pending = std::move(done);
    }
    void Poll() override {}
    bool Complete(Result r) {
        if (!pending) return false;
        auto done = std::move(pending);
        pending = nullptr;
        done(std::move(r));
        return true;
    }
};

using Json = nlohmann::ordered_json;

// Builds a server answer; the ordered Json type keeps the keys as status, message, result.
inline Json Envelope(const std::string& status, const std::string& message, Json result) {
    Json e;
    e["status"] = status;
    e["message"] = message;
    e["result"] = std::move(result);
    return e;
}

class AccountFixture : public ::testing::Test {
public:  // the case tables reach the fixture from outside
    struct PostSignIn {
        std::string noticeText;
        std::vector<std::string> promoImages;
        bool withAfterPanel = false;
    };

    void SetUp() override {
        // Saved first, because the hook is shared beyond this fixture and TearDown runs even when
        // an assertion below ends SetUp early.
        savedHomeChips = Game::Lobby::calls.homeChips;
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        ASSERT_TRUE(app->Ready());
        ASSERT_TRUE(Ui().loginScreen && Ui().registerPanel && Ui().OTPScreen);
        Ui().services.google = &google;
        Ui().services.identity = &identity;
        app->ConnectServer();
        app->HideAllScreens();
        // The real sequence must be copied out before the recorder overwrites it on the next line.
        appDownloadPromoImage = Ui().calls.downloadPromoImage;
        Ui().calls.downloadPromoImage = [this](const std::string& notice,
                                               const std::vector<std::string>& promos,
                                               std::function<void()> afterPanel) {
            // Whether a follow-up was given has to be noted before the move empties `afterPanel`.
            // The recorder does not run it; a test can do so through `lastAfterPanel`.
            postSignIns.push_back({notice, promos, bool(afterPanel)});
            lastAfterPanel = std::move(afterPanel);
        };
        Game::Lobby::calls.homeChips = [this](double chips) { homeChips.push_back(chips); };
        ASSERT_NE(app->Root(), nullptr);
        // Drops what was emitted during start-up, so that Last and Count see only the test's own
        // traffic.
        app->Root()->ClearEmits();
    }
    void TearDown() override {
        // The app goes while the fakes and recorders it points to still live. Left to member
        // destruction it would go after them, since `app` is declared before them.
        app.reset();
        Game::Lobby::calls.homeChips = savedHomeChips;
    }

    UIManager& Ui() { return app->Registry(); }
    LoginScreen& Login() { return *Ui().loginScreen; }
    RegisterPanel& Register() { return *Ui().registerPanel; }
    OTP& Otp() { return *Ui().OTPScreen; }

    // Shows the login screen and waits out its Google dependency check.
    void OpenLogin() {
        MyExtension::Open(&Login());
        app->Run(2.1);
    }
    // Types into a field as a player would: focus, text, leave.
    void Type(eng::InputField* field, const std::string& text) {
        app->Scene().Focus(field);
        field->InsertText(text);
        app->Scene().Focus(nullptr);
    }
    void TypePhone(const std::string& number) { Type(Login().inPhoneNumber, number); }

    const net::FakeSocket::SentEmit* Last(const std::string& event) { return app->Root()->LastEmit(event); }
    size_t Count(const std::string& event) { return app->Root()->EmitsOf(event).size(); }
    bool Answer(const std::string& event, const Json& envelope) { return app->Answer(event, envelope); }

    bool LoaderShown() { return MyExtension::IsShown(Ui().loader); }
    bool MessageShown() { return Ui().messagePanel->IsShown(); }
    std::string MessageText() { return Ui().messagePanel->message->GetText(); }
    bool Shown(eng::Component* c) { return MyExtension::IsShown(c); }
    // The keys of a payload in their order.
    static std::vector<std::string> Keys(const Json& payload) {
        std::vector<std::string> keys;
        for (auto it = payload.begin(); it != payload.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    std::unique_ptr<AppUnderTest> app;
    FakeGoogle google;
    FakeIdentity identity;
    std::vector<PostSignIn> postSignIns;
    std::function<void()> lastAfterPanel;
    // the app's own post-sign-in sequence, for the tests that run the whole road
    std::function<void(const std::string&, const std::vector<std::string>&, std::function<void()>)>
        appDownloadPromoImage;
    std::vector<double> homeChips;

private:
    std::function<void(double)> savedHomeChips;
};

}  // namespace qirova::testing
