#pragma once
// How many characters of text from the server, from other players or from a sign-in provider
// each place shows. Outside text is cut with eng::CutText to its place's limit before it is set,
// so a hostile or broken answer cannot stall layout or push a screen apart.
#include <cstddef>

namespace qirova::limits {

inline constexpr std::size_t kName = 32;            // a player's name, anywhere
inline constexpr std::size_t kEmail = 64;           // an address from a sign-in provider
inline constexpr std::size_t kTitle = 80;           // a popup's title from the server
inline constexpr std::size_t kMessage = 1000;       // a popup's message (server answers, push bodies)
inline constexpr std::size_t kPushBody = 500;       // a push notification's body
inline constexpr std::size_t kToast = 200;          // a one-line notice
inline constexpr std::size_t kNotice = 4000;        // the notice and the maintenance message
inline constexpr std::size_t kContentPage = 20000;  // terms, privacy policy, game rules
inline constexpr std::size_t kQuickMessage = 120;   // a quick message of the match, in its bubble and row

}  // namespace qirova::limits
