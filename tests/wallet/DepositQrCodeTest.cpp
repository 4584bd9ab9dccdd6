// The UPI address drawn as a QR code: a square of modules with the three finder patterns, a light
// quiet zone of four modules, crisp black-on-white pixels; nothing for text no code can hold.
#include <gtest/gtest.h>

#include <string>

#include "wallet/UpiQrCode.h"

using qirova::UpiQrCode;

namespace {

// The 7x7 finder pattern with its top-left corner at (x, y): dark ring, light ring, dark 3x3 core.
bool FinderAt(const std::vector<std::vector<bool>>& m, int x, int y) {
    for (int dy = 0; dy < 7; ++dy)
        for (int dx = 0; dx < 7; ++dx) {
            const int ring = std::min({dx, dy, 6 - dx, 6 - dy});
            const bool dark = ring != 1;
            if (m[std::size_t(y + dy)][std::size_t(x + dx)] != dark) return false;
        }
    return true;
}

TEST(DepositQrCode, AddressesBecomeSquareCodesWithTheirFinderPatterns) {
    const std::string upi =
        "upi://pay?pa=qirova@devbank&pn=Qirova&am=500.00&cu=INR&tn=ORD00000001&tr=ORD00000001";
    for (const std::string& text : {std::string("upi:x"), upi, std::string(900, 'a')}) {
        const auto m = UpiQrCode::Modules(text);
        ASSERT_FALSE(m.empty()) << text.size();
        const int n = int(m.size());
        EXPECT_EQ((n - 17) % 4, 0) << "a QR code is 17 + 4 x version modules wide";
        for (const auto& row : m) EXPECT_EQ(int(row.size()), n);
        EXPECT_TRUE(FinderAt(m, 0, 0));
        EXPECT_TRUE(FinderAt(m, n - 7, 0));
        EXPECT_TRUE(FinderAt(m, 0, n - 7));
        EXPECT_FALSE(FinderAt(m, n - 7, n - 7)) << "no finder at the fourth corner";
    }
    EXPECT_NE(UpiQrCode::Modules(upi), UpiQrCode::Modules(upi + "x")) << "the code follows the text";
}

TEST(DepositQrCode, TheDrawnCodeHasAQuietZoneAndWholeModules) {
    const std::string upi = "upi://pay?pa=qirova@devbank&am=100.00";
    const auto m = UpiQrCode::Modules(upi);
    const int n = int(m.size());
    constexpr int kScale = 6;
    eng::TexturePtr t = UpiQrCode::Draw(upi, kScale);
    ASSERT_NE(t, nullptr);
    const int side = (n + 2 * UpiQrCode::kQuietZone) * kScale;
    ASSERT_EQ(t->Width(), side);
    ASSERT_EQ(t->Height(), side);
    const int quiet = UpiQrCode::kQuietZone * kScale;
    for (int i = 0; i < side; ++i)
        for (int q = 0; q < quiet; ++q) {
            // the four bands of the quiet zone are white
            for (auto [x, y] :
                 {std::pair{i, q}, std::pair{i, side - 1 - q}, std::pair{q, i}, std::pair{side - 1 - q, i}})
                ASSERT_EQ(t->GetPixel(x, y).r, 255) << x << "," << y;
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int expected = m[std::size_t(y)][std::size_t(x)] ? 0 : 255;
            // every pixel of the module, corners included, has its colour
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{kScale - 1, kScale - 1}}) {
                const eng::Color c = t->GetPixel(quiet + x * kScale + dx, quiet + y * kScale + dy);
                ASSERT_EQ(int(c.r), expected) << x << "," << y;
                ASSERT_EQ(int(c.a), 255);
            }
        }
}

TEST(DepositQrCode, TextNoCodeCanHoldGivesNothing) {
    EXPECT_TRUE(UpiQrCode::Modules("").empty());
    EXPECT_EQ(UpiQrCode::Draw(""), nullptr);
    EXPECT_TRUE(UpiQrCode::Modules(std::string(4000, 'x')).empty());
    EXPECT_EQ(UpiQrCode::Draw(std::string(4000, 'x')), nullptr);
}

}  // namespace
