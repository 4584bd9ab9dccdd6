// Text through SDL2_ttf: metrics, rasterised glyphs, the string cache, the missing-font path, and
// layout with the real font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/sdl/SdlFontProvider.h"

using namespace platform::sdl;

namespace {

bool DejaVuInstalled() {
    FontOptions o;
    return std::filesystem::exists(o.regularPath) && std::filesystem::exists(o.boldPath);
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DejaVuInstalled()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
    sdltest::LogRecorder logs;
};

int CoveredPixels(const eng::Texture& t) {
    int n = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) n += t.GetPixel(x, y).a > 128;
    return n;
}

TEST_F(Fonts, MetricsScaleWithSizeWeightAndText) {
    FontOptions o;
    o.log = logs.Sink();
    SdlFontProvider fonts(o);
    ASSERT_TRUE(fonts.HasFont(false));
    auto body = fonts.Measure("Player 1", 26, false);
    auto title = fonts.Measure("Player 1", 52, false);
    auto bold = fonts.Measure("Player 1", 26, true);
    auto longer = fonts.Measure("Player 1 wins", 26, false);
    EXPECT_GT(body.width, 60);
    EXPECT_NEAR(title.width / body.width, 2.0f, 0.1f);
    EXPECT_GT(bold.width, body.width);
    EXPECT_GT(longer.width, body.width);
    EXPECT_NEAR(body.height, 26 * 1.16f, 2.0f);
    EXPECT_NEAR(body.ascent, 26 * 0.93f, 2.0f);
    EXPECT_EQ(fonts.Measure("", 26, false).width, 0);
    EXPECT_GT(fonts.Measure("", 26, false).height, 0);  // a line still has height
    EXPECT_EQ(fonts.Measure("x", 0, false).width, 0);
    // A fractional size is measured in proportion, not snapped.
    EXPECT_GT(fonts.Measure("Player 1", 26.4f, false).width, body.width);
    EXPECT_TRUE(logs.lines->empty());
}

TEST_F(Fonts, RasterisedTextIsWhiteWithAlphaAtTheRasterScale) {
    SdlFontProvider fonts;
    auto t = fonts.Rasterize("₹ 1,250", 26, true);  // the rupee sign must have a glyph
    ASSERT_TRUE(t);
    auto m = fonts.Measure("₹ 1,250", 26, true);
    EXPECT_NEAR(float(t->Width()), m.width, 3.0f);
    EXPECT_GT(CoveredPixels(*t), 60);
    bool allWhite = true, someClear = false;
    for (int y = 0; y < t->Height(); ++y)
        for (int x = 0; x < t->Width(); ++x) {
            eng::Color c = t->GetPixel(x, y);
            allWhite = allWhite && c.r == 255 && c.g == 255 && c.b == 255;
            someClear = someClear || c.a == 0;
        }
    EXPECT_TRUE(allWhite);
    EXPECT_TRUE(someClear);

    fonts.SetRasterScale(2.0f);
    EXPECT_FLOAT_EQ(fonts.RasterScale(), 2.0f);
    auto big = fonts.Rasterize("₹ 1,250", 26, true);
    ASSERT_TRUE(big);
    EXPECT_NEAR(float(big->Width()) / 2.0f, m.width, 3.0f);  // same size in canvas units
    EXPECT_NEAR(float(big->Height()) / 2.0f, float(t->Height()), 2.0f);
    // Metrics do not depend on the raster scale, so layout does not move with the window.
    EXPECT_FLOAT_EQ(fonts.Measure("₹ 1,250", 26, true).width, m.width);

    EXPECT_EQ(fonts.Rasterize("", 26, false), nullptr);
    EXPECT_EQ(fonts.Rasterize("x", -3, false), nullptr);
}

TEST_F(Fonts, StringCacheReturnsTheSameTextureAndEvictsTheLeastRecent) {
    FontOptions o;
    o.cacheEntries = 2;
    SdlFontProvider fonts(o);
    auto a1 = fonts.Rasterize("alpha", 26, false);
    auto a2 = fonts.Rasterize("alpha", 26, false);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(fonts.RasterizeCount(), 1u);
    EXPECT_NE(fonts.Rasterize("alpha", 26, true), a1);   // weight is part of the key
    EXPECT_NE(fonts.Rasterize("alpha", 30, false), a1);  // and so is the size
    EXPECT_EQ(fonts.CachedStrings(), 2u);
    EXPECT_EQ(fonts.RasterizeCount(), 3u);

    fonts.Rasterize("beta", 26, false);
    fonts.Rasterize("gamma", 26, false);
    fonts.Rasterize("beta", 26, false);   // beta is now the most recent
    fonts.Rasterize("delta", 26, false);  // evicts gamma
    uint64_t count = fonts.RasterizeCount();
    fonts.Rasterize("beta", 26, false);
    EXPECT_EQ(fonts.RasterizeCount(), count);
    fonts.Rasterize("gamma", 26, false);
    EXPECT_EQ(fonts.RasterizeCount(), count + 1);
    EXPECT_LE(fonts.CachedStrings(), 2u);
}

TEST_F(Fonts, ByteBoundKeepsTheCacheSmall) {
    FontOptions o;
    o.cacheBytes = 64 * 1024;
    SdlFontProvider fonts(o);
    for (int i = 0; i < 200; ++i) fonts.Rasterize("line number " + std::to_string(i), 40, false);
    EXPECT_LE(fonts.CachedBytes(), o.cacheBytes);
    EXPECT_GE(fonts.CachedStrings(), 1u);
}

TEST_F(Fonts, MissingBoldFileSynthesisesBoldWithOneLogLine) {
    FontOptions o;
    o.boldPath = "/nonexistent/DejaVuSans-Bold.ttf";
    o.log = logs.Sink();
    SdlFontProvider fonts(o);
    auto t = fonts.Rasterize("Bold", 32, true);
    ASSERT_TRUE(t);
    EXPECT_GT(CoveredPixels(*t), 50);
    fonts.Rasterize("Bold again", 32, true);
    EXPECT_EQ(logs.lines->size(), 1u);
    EXPECT_EQ(logs.Count("/nonexistent/DejaVuSans-Bold.ttf"), 1u);
}

TEST(FontsMissing, NoFontMeansEstimatedMetricsNothingDrawnAndOneLogLine) {
    sdltest::LogRecorder logs;
    FontOptions o;
    o.regularPath = "/nonexistent/a.ttf";
    o.boldPath = "/nonexistent/b.ttf";
    o.log = logs.Sink();
    SdlFontProvider fonts(o);
    EXPECT_FALSE(fonts.HasFont(false));
    for (int i = 0; i < 5; ++i) {
        auto m = fonts.Measure("Hello", 26, false);
        EXPECT_GT(m.width, 26.0f);
        EXPECT_GT(m.height, 20.0f);
        EXPECT_EQ(fonts.Rasterize("Hello", 26, i % 2 == 0), nullptr);
    }
    EXPECT_GT(fonts.Measure("Hello", 26, true).width, fonts.Measure("Hi", 26, true).width);
    ASSERT_EQ(logs.lines->size(), 1u);
    EXPECT_NE(logs.lines->front().find("/nonexistent/a.ttf"), std::string::npos);
}

}  // namespace

// The quick width that plans line breaks stays close to the measured one, and text laid out with
// the real font never ends a line past its box (kerning and rounding at the word joins), while
// the next word would indeed not have fitted.
TEST_F(Fonts, EstimatesGuideWrappingAndMeasuredLinesStayInTheirBox) {
    SdlFontProvider fonts;
    for (const char* s : {"Tournament", "AVATAR Toy", "₹ 1,250 won", "wwwwww iiiiii"}) {
        float measured = fonts.Measure(s, 26, false).width, estimated = fonts.EstimateWidth(s, 26, false);
        EXPECT_NEAR(estimated, measured, 0.1f * measured) << s;
    }
    EXPECT_GT(fonts.EstimateWidth("broken \xE2\x82", 26, false), 0);  // a cut sequence is a character
    EXPECT_EQ(fonts.EstimateWidth("", 26, false), 0);

    eng::Scene scene;
    scene.SetFontProvider(&fonts);
    eng::Node* n = scene.Root().AddChild("t");
    const float width = 333;
    n->SetSize({width, 1e6f});
    std::string text;
    const char* words[] = {"To", "AVA", "Tea", "wavy", "LT.", "yo", "Vow", "ff", "Ta", "\xE2\x82\xB9 10"};
    for (int i = 0; i < 600; ++i) text += std::string(words[(i * 7) % 10]) + " ";
    auto* t = n->AddComponent<eng::Text>(text, 23.0f);
    scene.Start();
    std::vector<std::string> lines = t->LineTexts();
    ASSERT_GT(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(fonts.Measure(lines[i], 23, false).width, width + 0.5f) << lines[i];
        if (i + 1 == lines.size()) break;
        // the first word of the next line would not have fitted
        std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(fonts.Measure(lines[i] + " " + next, 23, false).width, width + 0.5f) << lines[i];
    }
}
