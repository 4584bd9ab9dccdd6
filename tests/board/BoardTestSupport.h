#pragma once
// A scene with the registry, the board screens and (optionally) the shell's message panel and
// sound manager, plus helpers that seat a match and put pawns where a case needs them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardScreens.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/LocalGamePlayPanel.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PathManager.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/AudioOutput.h"
#include "platform/log/DebugLog.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/ShellScreens.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"

namespace qirova::test {

// Counts how often each synthesized clip was started.
class RecordingAudio : public platform::AudioOutput {
public:
    platform::ClipId Load(const std::string& name, const std::vector<float>&, int) override {
        names.push_back(name);
        return platform::ClipId(names.size() - 1);
    }
    void Play(platform::ClipId clip, float) override {
        ++plays[NameOf(clip)];
        playing.insert(clip);
    }
    void Stop(platform::ClipId clip) override { playing.erase(clip); }
    bool IsPlaying(platform::ClipId clip) const override { return playing.count(clip) > 0; }
    void SetVolume(platform::ClipId, float) override {}
    int Plays(const std::string& name) const {
        auto it = plays.find(name);
        return it == plays.end() ? 0 : it->second;
    }

private:
    std::string NameOf(platform::ClipId c) const {
        return c >= 0 && size_t(c) < names.size() ? names[c] : "?";
    }
    std::vector<std::string> names;
    std::map<std::string, int> plays;
    std::set<platform::ClipId> playing;
};

struct ShellParts {
    bool messagePanel = true;
    bool sound = true;
};

// Static state of the board classes goes back to its defaults around every test.
inline void ResetBoardStatics() {
    GameStaticData::playerCount = 0;
    GameStaticData::gamesType = GamesType::Player2;
    GameStaticData::commingBackFromGame = false;
    GameStaticData::playersName.clear();
    DiceController::SetRollSource(nullptr);
    PawnControl::onlineMatchShown = nullptr;
}

class BoardScene {
public:
    explicit BoardScene(ShellParts parts = {}, SERVER server = SERVER::Developer) {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        ResetBoardStatics();
        registry = scene.Root().AddComponent<UIManager>();
        registry->server = server;
        if (parts.sound) registry->services.audio = &audio;
        screens = scene.Root().AddChild("Screens");
        screens->Stretch(0);
        registry->screenRoot = screens;
        game = BuildLocalGameScreen(*screens);
        panel = BuildLocalGamePlayPanel(*screens);
        registry->LocalGameScreen = game;
        registry->localGamePlay = panel;
        if (parts.messagePanel) registry->messagePanel = messages = BuildMessagePanel(*screens);
        if (parts.sound) registry->soundManager = sound = BuildSoundManager(scene.Root());
        scene.Start();
    }
    ~BoardScene() { ResetBoardStatics(); }

    GamePlayController& Engine() { return *game->gamePlayController; }
    PlayerData* Seat(int k) { return game->idealPlayers[k]; }
    PartOfBoard* Quarter(int colour) { return game->boardParts[colour]; }

    // Opens the local match for these names and plays the start animation through.
    void StartMatch(const std::vector<std::string>& names, bool skipStart = true) {
        GameStaticData::playerCount = int(names.size());
        GameStaticData::gamesType = GamesType::LocalMultiplayer;
        GameStaticData::playersName = names;
        MyExtension::Open(game);
        if (skipStart) scene.Advance(GamePlayController::kStartAnimationTime + 0.05);
    }

    // Advances frames until pred holds; false when it did not within the time.
    bool AdvanceUntil(const std::function<bool()>& pred, double seconds, double step = 1.0 / 60.0) {
        for (double t = 0; t < seconds; t += step) {
            if (pred()) return true;
            scene.Frame(step);
        }
        return pred();
    }

    // Next local rolls come from this list (the last value repeats).
    void ForceRolls(std::vector<int> values) {
        auto queue = std::make_shared<std::vector<int>>(std::move(values));
        auto index = std::make_shared<size_t>(0);
        DiceController::SetRollSource([queue, index] {
            int v = (*queue)[std::min(*index, queue->size() - 1)];
            ++*index;
            return v;
        });
    }

    static bool Pressable(DiceController* die) { return die && die->button && die->button->interactable; }
    static bool Offered(PawnControl* p) { return p->button && p->button->interactable; }

    // Rolls the current seat's die and lets the roll animation finish.
    void Roll(int value) {
        ForceRolls({value});
        PlayerData* seat = Engine().CurrentPlayer();
        ASSERT_TRUE(Pressable(seat->die)) << "the current seat's die is not pressable";
        seat->die->button->Click();
        scene.Advance(0.3);
    }

    // Lets every pawn motion end.
    void Settle(double seconds = 4.0) {
        AdvanceUntil(
            [this] {
                for (PartOfBoard* q : game->boardParts)
                    for (PawnControl* p : q->GetPawns())
                        if (p->IsMoving()) return false;
                return true;
            },
            seconds);
    }

    // Puts a pawn of a seated player on progress k of its seat's path (0 leaves it in the yard).
    static void Place(PawnControl* pawn, int progress) {
        if (progress <= 0) return;
        PlayerData* seat = pawn->player;
        ASSERT_NE(seat, nullptr);
        pawn->pathIndex = progress;
        pawn->inStartingPosition = false;
        pawn->inHome = progress >= seat->PathLength();
        pawn->AddPawnToPathElement(seat->path[progress - 1], false);
    }

    eng::Scene scene;
    RecordingAudio audio;
    UIManager* registry = nullptr;
    eng::Node* screens = nullptr;
    GameController* game = nullptr;
    LocalGamePlayPanel* panel = nullptr;
    MessagePanel* messages = nullptr;
    SoundManager* sound = nullptr;
};

}  // namespace qirova::test
