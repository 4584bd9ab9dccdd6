#pragma once
// Hides secret values (tokens, passwords, one-time passwords, PINs) before a payload, packet or
// record is logged.
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The keys whose values are masked, wherever they appear as "key":value. One table, matched in
// any letter case ("OTP", "otp" and "Otp" alike).
std::span<const std::string_view> MaskedKeys();
bool IsMaskedKey(std::string_view key);

// A value is shown as "***" plus its last 4 characters when it has at least this many characters
// and the tail is plain token text (letters, digits, "-_.+/="); otherwise as "***". Empty stays empty.
inline constexpr std::size_t kMaskTailFrom = 16;

// The mask of one secret value, for logging it on its own (e.g. a push token).
std::string MaskValue(std::string_view value);

// Masks the values of MaskedKeys() in JSON text: objects, arrays, socket.io packets, JSON
// stringified inside string values (any depth), escaped key names. A string value becomes its
// MaskValue; any other value (number, boolean, array, object) is replaced whole by "***", so JSON
// stays JSON; null stays null. Text that is not valid JSON — a prefix before the packet, truncated
// text, stray quotes — is also scanned for "key":value at every escaping level, and a value cut
// off by the end of the text is masked to the end. Nesting of any depth is walked without
// recursion. Everything else is copied unchanged; masking masked JSON changes nothing.
std::string MaskSecrets(std::string_view text);

}  // namespace platform
