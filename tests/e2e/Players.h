/*
 * Walks the app's real screens until a new account reaches the home screen, and reads back the id
 * that the login left in the shell's saved data. Each step waits for its screen before touching a
 * field, so a stall is reported at the screen that failed to come.
 */
#pragma once
// A player signing up as one would on a fresh install: the sign-in screen, the registration
// form, the one-time password, the home screen. Use inside ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include <string>

#include "DevServer.h"
#include "E2eApp.h"
#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/InputField.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova::e2e {

inline void SignUp(E2eApp& app, const DevServer& server, const std::string& phone,
                   const std::string& name = "Asha Rao", const std::string& email = "asha.rao@example.com") {
    UIManager& ui = app.Registry();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.loginScreen); }, 10)) << "no sign-in screen";
    ui.loginScreen->inPhoneNumber->SetText(phone);
    ui.loginScreen->ContinueButtonTap();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.registerPanel); }, 10)) << "no registration form";
    ui.registerPanel->inNormName->SetText(name);
    ui.registerPanel->inNormEmail->SetText(email);
    ui.registerPanel->StartNormalRegisterProcess();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.OTPScreen); }, 10)) << "no one-time-password screen";
    // Must follow the wait above: the server is asked for the code pending for this phone, and a
    // missing one fails here, not as a missing home screen.
    std::string otp = server.Otp(phone);
    ASSERT_EQ(otp.size(), 4u) << "no OTP pending for " << phone;
    ui.OTPScreen->inputOTP->SetText(otp);
    ui.OTPScreen->VerifyOTP();
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.homeScreen); }, 15)) << "no home screen";
}

// Gives an empty string while no login is saved, so call it after SignUp.
inline std::string PlayerIdOf(E2eApp& app) {
    auto& saved = app.Registry().assetOfGame->SavedLoginData;
    return saved ? saved->playerId : "";
}

}  // namespace qirova::e2e
