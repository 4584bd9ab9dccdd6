#pragma once
// The registration panel: the normal form for a new phone number (name, e-mail, referral code) and
// the social form for a new Google account (phone number, referral code). Both end on the
// one-time-password screen.
#include <cstddef>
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
    // The server takes names of up to 30 characters; the social form cannot edit a longer one.
    static constexpr std::size_t kMaxNameLength = 30;

    eng::Node* socialContainer = nullptr;
    eng::Node* normalContainer = nullptr;
    eng::InputField* inNormName = nullptr;
    eng::InputField* inNormEmail = nullptr;
    eng::InputField* inNormRefaral = nullptr;
    eng::InputField* inPhoneNumber = nullptr;
    eng::InputField* inReferral = nullptr;
    eng::Text* txtRegisteringNumber = nullptr;  // the number the normal form registers
    eng::Text* txtSocialEmail = nullptr;  // the Google account (name and e-mail) the social form registers
    std::string strEmail, strName, strPhone, struserId;

    void OpenRegisterPanel(const std::string& phoneNumber);
    // displayName: the Google account's name (the ID token's "name"), registered with the number.
    void OpenSocialRegisterPanel(const std::string& emaildata, const std::string& userIdData,
                                 const std::string& displayName = "");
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
