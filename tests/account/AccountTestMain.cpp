/*
 * Runs the GoogleTest suite with stderr logging off, shuts SDL down and returns the result.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/log/DebugLog.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::DebugLog::Instance().SetStderrEnabled(false);
    int result = RUN_ALL_TESTS();
    SDL_Quit();
    return result;
}
