#pragma once
// The steps the three sign-in screens share: reading a sign-in answer, signing the user in, the
// post-sign-in sequence with its stand-in, the profile picture and the device identifier.
#include <functional>
#include <string>
#include <vector>

#include "platform/net/Socket.h"
#include "shell/PlayerDetails.h"

namespace qirova {

class UIManager;

struct SignInAnswer {
    bool readable = false;  // the packet held an envelope object
    std::string status;
    std::string message;
    PlayerDetails result;
    bool hasResult = false;  // "result" was an object
};

struct SignInSteps {
    static constexpr const char* kLoginFailedText = "Login process failed, please try again";

    // The envelope of an answer whose "result" is a PlayerDetails record. An unreadable packet is
    // logged under `handler` and comes back with readable false.
    static SignInAnswer Read(const std::string& packet, const char* handler);

    // A successful sign-in answer: the record, the test switch, the home balance, the post-sign-in
    // sequence and the profile picture.
    static void SignIn(UIManager& ui, const PlayerDetails& result);
    // The registry's post-sign-in sequence; without one the home screen opens at once.
    static void DownloadPromoImage(UIManager& ui, const std::string& noticeText,
                                   const std::vector<std::string>& promoImages,
                                   std::function<void()> afterPanel);
    // The downloaded picture when the record names one, else the avatar. `hideLoaderFirst` hides the
    // busy indicator before the avatar is set.
    static void ShowProfilePicture(UIManager& ui, const PlayerDetails& result, bool hideLoaderFirst);

    // The callback for a sign-in request sent behind the busy indicator: when the server does not
    // answer in time or the request fails, the indicator hides and the player is told (the screen
    // stays, so the player can send again); the answer is passed to `onAnswer`, a late one too.
    static net::AckCallback AwaitBehindLoader(UIManager& ui,
                                              std::function<void(const std::string&)> onAnswer);

    // The device's unique identifier as the requests send it ("" before the session exists).
    static std::string DeviceId(UIManager& ui);
    // Number of code points of UTF-8 text.
    static size_t Length(const std::string& text);
};

}  // namespace qirova
