#pragma once
// Drive-file steps the two-app tests share: a new player signs up and reaches home, then takes a
// seat at the first two-seat table; and the end of an app's output for a failure message.
#include <sstream>
#include <string>

namespace qirova::e2e {

// From the sign-in screen through registration, the one-time password and the promotional
// pictures to the home screen.
inline std::string SignUpToHomeSteps(const std::string& name, const std::string& phone,
                                     const std::string& otp, const std::string& email = "") {
    std::ostringstream d;
    d << "wait-for Continue 30\n"
      << "wait 2\n"
      << "tap PhoneNumber\n"
      << "type " << phone << "\n"
      << "tap Continue\n"
      << "wait-for \"Tell us about you\" 30\n"
      << "tap Name\n"
      << "type " << name << "\n"
      << "tap Email\n"
      << "type " << (email.empty() ? phone + "@example.com" : email) << "\n"
      << "tap Register\n"
      << "wait-for InputOTP 30\n"
      << "tap InputOTP\n"
      << "type " << otp << "\n"
      << "tap Verify\n"
      << "wait-for PromoImageItem/Close 30\n"
      << "wait 2\n"
      << "tap PromoImageItem/Close\n"
      << "wait 2\n"
      << "tap PromoImageItem/Close\n"
      << "wait 2\n"
      << "wait-for Ok 30\n"
      << "tap Ok\n"
      << "wait 1\n";
    return d.str();
}

// From home to the match at the listing's first two-seat table (both apps of a test sit at the
// same one), in the given colour.
inline std::string FirstTwoSeatTableSteps(const std::string& colour, int gatherSeconds) {
    std::ostringstream d;
    d << "tap TwoPlayers/Face\n"
      << "wait-for Play 30\n"
      << "wait 1\n"
      << "tap Play  # the first row: both sit at the same table\n"
      << "wait-for " << colour << " 30\n"
      << "tap " << colour << "\n"
      << "wait-for gamePlayScreen " << gatherSeconds << "\n";
    return d.str();
}

inline std::string Tail(const std::string& text, size_t lines = 40) {
    size_t at = text.size();
    for (size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

}  // namespace qirova::e2e
