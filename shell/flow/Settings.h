#pragma once
// The settings screen: sound and vibration switches, the invitation share, the rules, privacy and
// terms pages, and the logout.
#include <string>

#include "engine/Component.h"

namespace eng {
class Node;
}

namespace qirova {

class UIManager;

class Settings : public eng::Component {
public:
    static constexpr double kShareWindowSeconds = 2;

    eng::Node* SoundButton = nullptr;      // the "on" mark of the sound switch
    eng::Node* VibrationButton = nullptr;  // the "on" mark of the vibration switch
    eng::Node* Music = nullptr;            // not used
    eng::Node* shareButton = nullptr;
    // Runs the share window's timer, so that closing the settings cannot leave it open. The settings
    // itself when null.
    eng::Component* sequenceHost = nullptr;

    // The home screen's settings button: marks from the preferences, then show the screen.
    void SetData();
    // The share button is only for wallet users.
    void RefreshButtonPreventionFunction();
    void SoundButtonTap();
    void VibrationButtonTap();
    void ShareButtonTap();
    void OpenGameRules();
    void OpenPrivacyPolicy();
    void OpenTNC();
    void ClosePanel();
    void Logout();

    // The invitation text for the signed-in user.
    std::string ShareMessage() const;

protected:
    void OnEnable() override;

private:
    eng::Sequence TakeSSAndShare();
    eng::Sequence stopFalse();
    void Toggle(const char* key, eng::Node* mark, const char* logPrefix);
    UIManager* Ui() const;
    eng::Component* Host();
    eng::SequenceHandle shareWindow;
    eng::Component* shareWindowOwner = nullptr;
};

}  // namespace qirova
