/*
 * Turns a text into a grid of dark and light modules and paints that grid into an RGBA texture.
 * Modules encodes with libqrencode and copies the result into its own rows; Draw calls it, blows
 * each module up to a square of pixels and leaves a light border. An empty grid is the sign of
 * failure between the two, and Draw passes it on as null.
 */
#include "wallet/UpiQrCode.h"

#include <qrencode.h>

#include <algorithm>

#include "platform/log/DebugLog.h"

namespace qirova {

std::vector<std::vector<bool>> UpiQrCode::Modules(const std::string& text) {
    if (text.empty()) return {};
    // Version 0 lets the library pick the smallest size that fits the text at error correction
    // level M.
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) {
        platform::Log::Warning("UpiQrCode: the address cannot be drawn as a QR code (" +
                               std::to_string(text.size()) + " bytes)");
        return {};
    }
    const int n = code->width;
    std::vector<std::vector<bool>> rows(static_cast<std::size_t>(n),
                                        std::vector<bool>(static_cast<std::size_t>(n)));
    // Each byte of the library's grid carries several flags; the lowest bit alone tells dark from
    // light.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) rows[std::size_t(y)][std::size_t(x)] = code->data[y * n + x] & 1;
    QRcode_free(code);
    return rows;
}

eng::TexturePtr UpiQrCode::Draw(const std::string& text, int pixelsPerModule) {
    const auto modules = Modules(text);
    if (modules.empty()) return nullptr;
    const int scale = std::clamp(pixelsPerModule, 1, 32);
    const int n = int(modules.size());
    // The border counts on both sides: 21 modules at scale 8 give (21 + 8) * 8 = 232 pixels.
    const int side = (n + 2 * kQuietZone) * scale;
    // Starts as opaque white, so the loops write just the colour bytes of dark modules and leave
    // alpha alone.
    std::vector<uint8_t> rgba(std::size_t(side) * std::size_t(side) * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (!modules[std::size_t(y)][std::size_t(x)]) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const std::size_t px = std::size_t((kQuietZone + x) * scale + dx);
                    const std::size_t py = std::size_t((kQuietZone + y) * scale + dy);
                    uint8_t* p = &rgba[(py * std::size_t(side) + px) * 4];
                    p[0] = p[1] = p[2] = 0;
                }
        }
    return std::make_shared<eng::Texture>(side, side, std::move(rgba));
}

}  // namespace qirova
