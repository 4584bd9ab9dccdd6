#pragma once
// Hides token and password values before a payload, packet or record is logged.
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Values of these keys are masked wherever they appear as "key":"value".
std::span<const std::string_view> MaskedKeys();
bool IsMaskedKey(std::string_view key);

// A value is shown as "***" plus its last 4 characters when it has at least this many characters
// and the tail is plain token text (letters, digits, "-_.+/="); otherwise as "***". Empty stays empty.
inline constexpr std::size_t kMaskTailFrom = 16;

// The mask of one secret value, for logging it on its own (e.g. a push token).
std::string MaskValue(std::string_view value);

// Masks the string values of MaskedKeys() in JSON text: objects, arrays, socket.io packets, JSON
// stringified inside string values (any depth), escaped key names. Text that is not valid JSON —
// a prefix before the packet, truncated text, stray quotes — is also scanned for "key":"value" at
// every escaping level, and a value cut off by the end of the text is masked to the end.
// Everything else is copied unchanged; masking masked JSON changes nothing.
std::string MaskSecrets(std::string_view text);

}  // namespace platform
