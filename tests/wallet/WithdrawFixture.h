#pragma once
// The withdrawal form and the two history lists on the whole app with a fake game server, opened
// from the home screen's links as a player opens them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/InputField.h"
#include "engine/Node.h"
#include "shell/Loader.h"
#include "shell/flow/RemoteConfigData.h"
#include "tests/lobby/HomeFixture.h"

namespace wallettest {

using lobbytest::Envelope;
using nlohmann::ordered_json;

class WalletTest : public lobbytest::HomeTest {
protected:
    // Taps a link of the home screen ("Withdraw", "WithdrawHistory", "PurchaseHistory").
    void OpenFromHome(const std::string& link) {
        OpenHome();
        Tap("HomeScreen/Links/Grid/" + link);
        app->Run(1.0 / 60);
    }

    bool BusyShown() { return Ui().loader && qirova::MyExtension::IsShown(Ui().loader); }

    // The remote "withdrawTest" switch as the remote configuration service would hand it over.
    void SetWithdrawTest(bool on) {
        auto* remote = qirova::RemoteConfigData::instance;
        ASSERT_NE(remote, nullptr);
        remote->ApplyRemoteSettings(qirova::RemoteConfigData::ConfigOrigin::Remote,
                                    std::string(R"({"withdrawTest":)") + (on ? "true" : "false") + "}");
        ASSERT_EQ(remote->WithdrawTestMode(), on);
    }

    // Types into a field as the keyboard does (digits-only and length rules apply).
    void Type(eng::InputField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->InsertText(text);
    }
    // Types, then leaves the field.
    void TypeAndLeave(eng::InputField* field, const std::string& text) {
        Type(field, text);
        field->OnFocusChanged(true);
        field->OnFocusChanged(false);
    }

    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
    static bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }

    // Another player signs in on this device.
    void SignInSomeoneElse() {
        qirova::PlayerDetails other = User();
        other.playerId = "P-77";
        other.username = "Meera Iyer";
        SignIn(other);
    }
};

}  // namespace wallettest
