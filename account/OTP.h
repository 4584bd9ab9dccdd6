#pragma once
// The one-time-password screen: a masked code input, verification, and the resend offer after a
// 30-second countdown kept in the preference "TICK_TIME".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Sequence.h"
#include "shell/MonoTemplate.h"

namespace eng {
class InputField;
class Text;
class Button;
}  // namespace eng

namespace qirova {

class OTP : public MonoTemplate {
public:
    static constexpr const char* kTickTimeKey = "TICK_TIME";
    static constexpr const char* kLengthText = "OTP should be 4 numbers long";
    static constexpr int kResendSeconds = 30;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    eng::InputField* inputOTP = nullptr;  // shown as bullets
    std::string inOTP;                    // the code being sent
    eng::Text* txtTime = nullptr;
    eng::Button* btnResend = nullptr;
    std::int64_t currentDateupdate = 0;  // time of the last countdown tick
    // The local wall-clock time packed as 100-nanosecond ticks since 0001-01-01 00:00 local time,
    // the form "TICK_TIME" holds; LocalTicksNow when empty.
    std::function<std::int64_t()> clock;

    static std::int64_t LocalTicksNow();

    void VerifyOTP();
    void CallverifyOTP();
    void ResponseOfVerifyOTP(const std::string& packet);
    void ResedOTP();
    void ResponseOfResendOTP(const std::string& packet);
    void GetPerfectClock();
    // The back button: the sign-in screen again.
    void BackToLogin();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Sequence Countdown();
    void StartCountdown();
    void ShowMessage(const std::string& text);
    std::int64_t Now() const { return clock ? clock() : LocalTicksNow(); }

    eng::SequenceHandle countdown;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

}  // namespace qirova
