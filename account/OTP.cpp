/*
 * Takes the one-time password, sends it for verification and offers a resend once a countdown has
 * run out. Enabling the screen deletes the stored start time, so the first countdown tick writes a
 * new one and later ticks measure the clock against it. A successful verification stores the
 * player record and leaves the closing of the screen to the promo image callback. A successful
 * resend deletes the start time again and restarts the countdown. Network callbacks hold a weak
 * reference to `life`, which OnDestroy releases, and do nothing once it has expired.
 */
#include "account/OTP.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "account/LoginScreen.h"
#include "account/SignInSteps.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"

namespace qirova {

using platform::Log;

namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

std::string TwoDigits(long value) {
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::int64_t OTP::LocalTicksNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    // Microseconds times 10 give 100-nanosecond ticks, and tm_gmtoff moves UTC to local time. An
    // offset of +05:30 is 19,800 seconds and adds 198,000,000,000 ticks.
    return kUnixEpochTicks + std::int64_t(micros) * 10 + std::int64_t(local.tm_gmtoff) * kTicksPerSecond;
}

void OTP::ShowMessage(const std::string& text) {
    if (UIManager* ui = UIManager::instance; ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(text);
    else
        Log::Warning("OTP: no message popup for: " + text);
}

void OTP::OnEnable() {
    if (txtTime) txtTime->SetText("");
    // The key has to go before the countdown starts: a start time left from an earlier visit would
    // make the new countdown resume or end the old one.
    if (UIManager* ui = UIManager::instance; ui && ui->services.prefs)
        ui->services.prefs->DeleteKey(kTickTimeKey);
    if (btnResend) btnResend->GetNode().SetActive(false);
    StartCountdown();
    if (inputOTP) inputOTP->SetText("");
    inOTP.clear();
}

void OTP::OnDisable() {
    StopSequence(countdown);
    if (txtTime) txtTime->SetText("");
}

void OTP::OnDestroy() {
    life.reset();
}

void OTP::StartCountdown() {
    // The running loop is stopped first, so a restart after a resend does not leave two loops
    // ticking.
    StopSequence(countdown);
    countdown = StartSequence(Countdown());
}

eng::Sequence OTP::Countdown() {
    for (;;) {
        // Ticking comes before waiting, so the stored start time is set when the loop begins and
        // not a second later.
        GetPerfectClock();
        co_await eng::Wait{1};
    }
}

void OTP::GetPerfectClock() {
    UIManager* ui = UIManager::instance;
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) {
        Log::Warning("GetPerfectClock: no preference store; no countdown");
        return;
    }
    const std::int64_t now = Now();
    currentDateupdate = now;
    const std::string stored = prefs->GetString(kTickTimeKey);
    std::int64_t started = 0;
    if (stored.empty()) {
        // The first tick only records the start; the time text stays blank until the next one.
        prefs->SetString(kTickTimeKey, std::to_string(now));
        return;
    }
    auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), started);
    // from_chars accepts leading digits and stops, so "12x" would pass as 12; comparing the end
    // pointer rejects it. An overflowing number is caught by the error code.
    if (error != std::errc() || end != stored.data() + stored.size()) {
        Log::Warning("GetPerfectClock: \"TICK_TIME\" is not a time; the countdown starts again");
        prefs->SetString(kTickTimeKey, std::to_string(now));
        return;
    }
    // The difference is negative while the player must wait. Twelve seconds after the start it is
    // -18 seconds, so m is 0, s is -18 and the text reads "Resend OTP in 00:18". Because division
    // cuts toward zero, -0.5 seconds becomes 0 and the button already appears during the last
    // second.
    const std::int64_t deadline = started + kResendSeconds * kTicksPerSecond;
    // whole seconds cut toward zero, then the minutes and seconds parts
    const std::int64_t remainingSeconds = (now - deadline) / kTicksPerSecond;
    const long s = long(remainingSeconds % 60);
    const long m = long((remainingSeconds / 60) % 60);
    // The remainder keeps the sign of the dividend, which is why either part can be negative and
    // labs is needed for the text.
    if (m < 0 || s < 0) {
        if (btnResend) btnResend->GetNode().SetActive(false);
        if (txtTime)
            txtTime->SetText("Resend OTP in " + TwoDigits(std::labs(m)) + ":" + TwoDigits(std::labs(s)));
    } else {
        if (txtTime) txtTime->SetText(" ");
        if (btnResend) btnResend->GetNode().SetActive(true);
    }
}

void OTP::VerifyOTP() {
    inOTP = inputOTP ? inputOTP->GetText() : "";
    size_t length = SignInSteps::Length(inOTP);
    if (length >= 1 && length <= 4)
        CallverifyOTP();
    else
        ShowMessage(kLengthText);
}

void OTP::CallverifyOTP() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->socketManager) {
        Log::Warning("verifyOTP: no request service; nothing sent");
        return;
    }
    std::string userId;
    if (ui->assetOfGame && ui->assetOfGame->SavedLoginData)
        userId = ui->assetOfGame->SavedLoginData->playerId;
    else
        Log::Warning("verifyOTP: no user record waiting for its password");
    ui->OpenLoader(true, "");
    Dictionary args;
    args.emplace_back("otp", inOTP);
    args.emplace_back("userId", userId);
    args.emplace_back("deviceId", SignInSteps::DeviceId(*ui));
    std::weak_ptr<int> alive = life;
    ui->socketManager->verifyOTP(
        args, SignInSteps::AwaitBehindLoader(*ui, [this, alive](const std::string& packet) {
            if (!alive.expired()) ResponseOfVerifyOTP(packet);
        }));
}

// The three refusals (unreadable answer, other status, missing record) each close the loader
// before returning. The signing-in path has no closing call of its own here, so a new early exit
// has to bring one.
void OTP::ResponseOfVerifyOTP(const std::string& packet) {
    Log::Debug("verifyOTP Response: " + packet);
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    SignInAnswer answer = SignInSteps::Read(packet, "ResponseOfVerifyOTP");
    if (!answer.readable) {
        ui->OpenLoader(false, "");
        return;
    }
    if (answer.status != EventStatus::STATUS_SUCCESS) {
        ui->OpenLoader(false, "");
        ShowMessage(answer.message);
        return;
    }
    if (!answer.hasResult) {
        Log::Warning("ResponseOfVerifyOTP: \"success\" without a user record; not signed in");
        ui->OpenLoader(false, "");
        return;
    }
    if (ui->assetOfGame) ui->assetOfGame->SetPlayerDetails(answer.result);
    std::weak_ptr<int> alive = life;
    // The input is cleared and the screen closed only inside this callback, behind its own
    // lifetime check, since the screen may be destroyed before the callback runs.
    SignInSteps::DownloadPromoImage(*ui, answer.result.noticeText, answer.result.promoImages, [this, alive] {
        if (alive.expired()) return;
        if (inputOTP) inputOTP->SetText("");
        inOTP.clear();
        MyExtension::Close(this);
    });
    SignInSteps::ShowProfilePicture(*ui, answer.result, true);
}

void OTP::ResedOTP() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->socketManager) {
        Log::Warning("ResendOTP: no request service; nothing sent");
        return;
    }
    std::weak_ptr<int> alive = life;
    ui->socketManager->ResendOTP([this, alive](const net::AckReply& reply) {
        if (alive.expired()) return;
        if (!reply.Answered()) {
            // nothing waits for it: the button stays, so the player can ask again
            Log::Warning(std::string("ResendOTP: no answer (") + net::Describe(reply.failure) + ")");
            return;
        }
        ResponseOfResendOTP(reply);
    });
}

void OTP::ResponseOfResendOTP(const std::string& packet) {
    Log::Debug("ResendOTP Response: " + packet);
    auto answer = EventResponse<>::FromPacket(packet);
    if (!answer) {
        Log::Warning("ResendOTP: the answer is not an envelope (" + answer.error() + "); ignored");
        return;
    }
    if (answer->IsSuccess()) {
        UIManager* ui = UIManager::instance;
        // Deleting the start time makes the next tick begin a full 30 seconds; with the old one
        // still stored, the button would come straight back.
        if (ui && ui->services.prefs) ui->services.prefs->DeleteKey(kTickTimeKey);
        if (btnResend) btnResend->GetNode().SetActive(false);
        // An answer can arrive while the screen is disabled. No loop is started then, as OnEnable
        // starts one itself.
        if (IsActiveAndEnabled()) StartCountdown();
    }
    ShowMessage(answer->message);
}

void OTP::BackToLogin() {
    MyExtension::Close(this);
    if (UIManager* ui = UIManager::instance) MyExtension::Open(ui->loginScreen);
}

}  // namespace qirova
