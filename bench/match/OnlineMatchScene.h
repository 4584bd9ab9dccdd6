#pragma once
// The whole app scene on a fake game connection with the online match screen open on a board of
// four seats, and a feed that plays the server: sixteen pawns kept walking ("playerActionDetails"
// for each pawn whose walk has ended) and "OnTurnTimer" once a virtual second for the player on
// turn. Every broadcast the feed delivers before a frame is checked after that frame: the frame
// must show it (the pawn left where it stood and walks, the turn ring counts from the new value).
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "engine/Math.h"
#include "platform/net/FakeConnection.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"

namespace qirova {
class GamePlayScreen;
class LudoPlayer;
class PawnControl;
}  // namespace qirova

namespace qirova::bench {

class OnlineMatchScene {
public:
    static constexpr const char* kBoard = "B-BENCH";
    static constexpr const char* kMe = "P-ME";
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr float kTurnSeconds = 30;

    // Builds the scene, signs the player in, opens the match and seats the four players with
    // every pawn on the board. Ready() tells whether all of that worked.
    OnlineMatchScene();
    ~OnlineMatchScene();
    OnlineMatchScene(const OnlineMatchScene&) = delete;
    OnlineMatchScene& operator=(const OnlineMatchScene&) = delete;

    bool Ready() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Delivers the broadcasts due before the next frame; how many.
    int Feed();
    // One frame of the scene (drawn only when a renderer is set).
    void Frame();
    // Checks what the last Feed() delivered against what the frame shows; how many broadcasts
    // showed, the rest are counted in `missed` (with the first reason in `firstMiss`).
    int Check();

    AppScene& App() { return *app; }
    eng::Scene& Scene() { return app->GetScene(); }
    platform::sdl::SdlFrontend& Frontend() { return *frontend; }
    GamePlayScreen& Screen() { return *screen; }
    // Pawns on the board that are walking right now.
    int WalkingPawns() const;

    long delivered = 0;  // broadcasts delivered by Feed()
    long shown = 0;      // of those, seen in the frame after
    long missed = 0;
    long moves = 0;
    long turnTimers = 0;
    std::string firstMiss;

private:
    struct Pawn {
        std::string player;
        int seat = 0;  // server seat
        int token = 0;
        int distance = 0;
        LudoPlayer* owner = nullptr;
        PawnControl* control = nullptr;
    };
    struct Delivered {
        enum class Kind { Move, TurnTimer } kind;
        int pawn = -1;  // index into pawns, for a move
        eng::Vec2 before;
        std::string player;
        float timer = 0;
    };

    nlohmann::ordered_json PlayerList() const;
    void Move(int index);
    void TurnTimer();
    net::FakeSocket* GameSocket();
    void Miss(const std::string& why);

    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<platform::sdl::SdlAudio> audio;
    std::unique_ptr<AppScene> app;
    net::FakeConnection* fake = nullptr;
    GamePlayScreen* screen = nullptr;
    std::string error;

    std::array<std::string, 4> players{kMe, "P-2", "P-3", "P-4"};
    std::vector<Pawn> pawns;
    std::vector<Delivered> last;
    std::mt19937 rng{2024};
    int turnSeat = 0;
    float turnLeft = kTurnSeconds;
    double nextTurnTimerAt = 0;
};

}  // namespace qirova::bench
