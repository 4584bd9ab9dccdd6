/*
 * Registers a new player in one of two ways and then passes on to the OTP screen. The normal form
 * is opened with a known phone number and asks for name and email; the social form is opened with
 * email, user id and name and asks for the phone number. Both collect their values in the same str
 * fields, which Send turns into one request, so an Open method must run before its Start method.
 * On a refused or unreadable answer the panel stays open.
 */
#include "account/RegisterPanel.h"

#include "account/AccountUtility.h"
#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/SignInSteps.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"

namespace qirova {

using platform::Log;

// Blanks the inputs of both forms when the panel is enabled. The str fields are left alone,
// because the Open methods set them before they open the panel.
void RegisterPanel::OnEnable() {
    for (eng::InputField* in : {inNormName, inNormEmail, inNormRefaral, inPhoneNumber, inReferral})
        if (in) in->SetText("");
}

void RegisterPanel::OnDestroy() {
    // Drops the token that Send's callback watches, so an answer arriving after this is ignored
    // instead of reaching a destroyed panel.
    life.reset();
}

void RegisterPanel::ShowMessage(const std::string& text) {
    if (UIManager* ui = UIManager::instance; ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(text);
    else
        Log::Warning("RegisterPanel: no message popup for: " + text);
}

void RegisterPanel::OpenRegisterPanel(const std::string& phoneNumber) {
    strPhone = phoneNumber;
    MyExtension::Open(normalContainer);
    MyExtension::Close(socialContainer);
    if (txtRegisteringNumber)
        txtRegisteringNumber->SetText(std::string("Registering ") + LoginScreen::PhoneCode + " " + strPhone);
    MyExtension::Open(this);
}

namespace {

// Blanks at the ends dropped, control characters out, and at most `most` characters, cut whole.
std::string CleanName(const std::string& name, std::size_t most) {
    // With `most` = 4, "  Ana" followed by a tab and "Bo" gives "AnaB": leading blanks and the tab
    // are dropped without being counted, and the fourth character ends the loop.
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < most;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The first byte tells how long the UTF-8 character is: 0xC3 shifted right by 5 is 6, so
        // two bytes. A byte that fits no pattern counts as one.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 1;
        // A character whose bytes run past the end of the text is left out rather than copied in
        // part.
        if (i + length > name.size()) break;
        if (c >= 0x20 && c != 0x7F) {
            if (!(out.empty() && c == ' ')) {
                out.append(name, i, length);
                ++characters;
            }
        }
        i += length;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

void RegisterPanel::OpenSocialRegisterPanel(const std::string& emaildata, const std::string& userIdData,
                                            const std::string& displayName) {
    strEmail = emaildata;
    struserId = userIdData;
    strName = CleanName(displayName, kMaxNameLength);
    // Shortened for the label only; strEmail keeps the full address for the request.
    const std::string email = eng::CutText(strEmail, limits::kEmail);
    if (txtSocialEmail) txtSocialEmail->SetText(strName.empty() ? email : strName + " · " + email);
    MyExtension::Open(socialContainer);
    MyExtension::Close(normalContainer);
    MyExtension::Open(this);
}

void RegisterPanel::StartNormalRegisterProcess() {
    strName = inNormName ? inNormName->GetText() : "";
    if (strName.empty()) {
        ShowMessage(kEnterNameText);
        return;
    }
    strEmail = inNormEmail ? inNormEmail->GetText() : "";
    if (!AccountUtility::VerifyEmail(strEmail)) {
        ShowMessage(kInvalidEmailText);
        return;
    }
    Send("normal");
}

void RegisterPanel::StartSocialRegisterProcess() {
    std::string typed = inPhoneNumber ? inPhoneNumber->GetText() : "";
    // Refuses numbers shorter than PhoneNumberLength: if that were 10, nine characters fail and
    // ten pass. Longer input is not stopped here.
    if (SignInSteps::Length(typed) <= LoginScreen::PhoneNumberLength - 1) {
        ShowMessage("Phone " + typed + " Number is quit small");
        return;
    }
    strPhone = typed;
    Send("social");
}

void RegisterPanel::Send(const std::string& loginType) {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->socketManager) {
        Log::Warning("registerDataSocket: no request service; nothing sent");
        return;
    }
    const bool social = loginType == "social";
    // One id serves as both "deviceToken" and "deviceId" in the request.
    const std::string deviceId = SignInSteps::DeviceId(*ui);
    Dictionary args;
    args.emplace_back("email", strEmail);
    if (social) {
        args.emplace_back("token", struserId);
        args.emplace_back("name", strName);
    } else {
        args.emplace_back("name", strName);
    }
    args.emplace_back("phno", strPhone);
    // Each form has its own referral input. The code is optional: an empty one is sent as an empty
    // string.
    eng::InputField* referral = social ? inReferral : inNormRefaral;
    args.emplace_back("reference_refferal_code", referral ? referral->GetText() : "");
    args.emplace_back("phnoCode", LoginScreen::PhoneCode);
    args.emplace_back("deviceToken", deviceId);
    args.emplace_back("deviceType", "android");
    args.emplace_back("country", LoginScreen::CountryCode);
    args.emplace_back("loginType", loginType);
    args.emplace_back("deviceId", deviceId);
    ui->OpenLoader(true, "");
    // The callback tests this weak copy before it touches `this`, which may be gone by the time
    // the answer comes.
    std::weak_ptr<int> alive = life;
    ui->socketManager->registerDataSocket(
        args, SignInSteps::AwaitBehindLoader(*ui, [this, alive](const std::string& packet) {
            if (!alive.expired()) ResponseOfregisterDataSocket(packet);
        }));
}

void RegisterPanel::ResponseOfregisterDataSocket(const std::string& packet) {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    // Closed before the answer is judged, so that none of the early returns below leaves the
    // loader covering the form.
    ui->OpenLoader(false, "");
    Log::Debug("registerDataSocket Response: " + packet);
    SignInAnswer answer = SignInSteps::Read(packet, "ResponseOfregisterDataSocket");
    if (!answer.readable) return;
    if (answer.status != EventStatus::STATUS_SUCCESS) {
        ShowMessage(answer.message);
        return;
    }
    if (!answer.hasResult) {
        Log::Warning("ResponseOfregisterDataSocket: \"success\" without a user record; the form stays");
        return;
    }
    // The player's details are stored before the OTP screen opens, so they are already in place
    // when it comes up.
    if (ui->assetOfGame) ui->assetOfGame->SetPlayerDetails(answer.result);
    MyExtension::Close(this);
    MyExtension::Open(ui->OTPScreen);
}

void RegisterPanel::RegisterComplete() {
    MyExtension::Close(this);
    if (UIManager* ui = UIManager::instance) ui->ShowHomeScreen();
}

void RegisterPanel::BackToLogin() {
    MyExtension::Close(this);
    if (UIManager* ui = UIManager::instance) MyExtension::Open(ui->loginScreen);
}

}  // namespace qirova
