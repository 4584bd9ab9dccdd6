#pragma once
// The registration panel: the normal form for a new phone number (name, e-mail, referral code) and
// the social form for a new Google account (phone number, referral code). Both end on the
// one-time-password screen.
#include <memory>
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class InputField;
class Text;
}  // namespace eng

namespace qirova {

class RegisterPanel : public MonoTemplate {
public:
    static constexpr const char* kEnterNameText = "Please Enter Your Name";
    static constexpr const char* kInvalidEmailText = "Please Enter Valid Email address";

    eng::Node* socialContainer = nullptr;
    eng::Node* normalContainer = nullptr;
    eng::InputField* inNormName = nullptr;
    eng::InputField* inNormEmail = nullptr;
    eng::InputField* inNormRefaral = nullptr;
    eng::InputField* inPhoneNumber = nullptr;
    eng::InputField* inReferral = nullptr;
    eng::Text* txtRegisteringNumber = nullptr;  // the number the normal form registers
    eng::Text* txtSocialEmail = nullptr;        // the Google account the social form registers
    std::string strEmail, strName, strPhone, struserId;

    void OpenRegisterPanel(const std::string& phoneNumber);
    void OpenSocialRegisterPanel(const std::string& emaildata, const std::string& userIdData);
    void StartNormalRegisterProcess();
    void StartSocialRegisterProcess();
    void ResponseOfregisterDataSocket(const std::string& packet);
    void RegisterComplete();
    // The back button: the sign-in screen again.
    void BackToLogin();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ShowMessage(const std::string& text);
    void Send(const std::string& loginType);
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

}  // namespace qirova
