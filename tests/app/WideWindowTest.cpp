// The same screens in a real desktop window much wider than the portrait canvas: the canvas is
// letterboxed, every screen still fits, and what is drawn is not blank.
#include <gtest/gtest.h>

#include <set>

#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

TEST(WideWindow, EveryScreenFitsAndDraws) {
    AppUnderTest app(true, 1920, 1080);
    ASSERT_TRUE(app.Ready()) << "no window could be made";
    for (const auto& c : ScreenCases()) {
        SCOPED_TRACE(c.slot + " / " + c.variant);
        app.HideAllScreens();
        c.open(*app.scene);
        app.Run(c.settleSeconds);
        for (const auto& p : LayoutProblems(*app.Registry().screenRoot, app.Scene().CanvasSize()))
            ADD_FAILURE() << p;
        std::vector<uint8_t> rgba = app.Capture();
        ASSERT_EQ(rgba.size(), size_t(720 * 1280 * 4));
        // not one flat colour: count distinct coarse colours
        std::set<uint32_t> colours;
        for (size_t i = 0; i < rgba.size(); i += 4 * 97)
            colours.insert((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
        EXPECT_GT(colours.size(), 8u);
    }
}
