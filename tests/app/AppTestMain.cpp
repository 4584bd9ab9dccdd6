/*
 * Runs the tests, then shuts SDL down and returns their result.
 */
#include <SDL.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    SDL_Quit();
    return result;
}
