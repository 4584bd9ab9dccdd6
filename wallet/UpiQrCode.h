#pragma once
// A UPI payment address as a QR code, for a phone to scan where this device has no UPI app.
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace qirova {

struct UpiQrCode {
    static constexpr int kQuietZone = 4;  // light modules around the code, as scanners need

    // The code's modules, row by row, true for dark, without the quiet zone; empty when the text
    // cannot be encoded (empty, or too long for a QR code).
    static std::vector<std::vector<bool>> Modules(const std::string& text);
    // The code drawn black on white with its quiet zone, `pixelsPerModule` texture pixels a
    // module so that it stays sharp when scaled; null when the text cannot be encoded.
    static eng::TexturePtr Draw(const std::string& text, int pixelsPerModule = 8);
};

}  // namespace qirova
