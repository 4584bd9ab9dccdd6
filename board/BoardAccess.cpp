/*
 * Looks up the local match screen in MonoTemplate first and in GameController::instance second,
 * tests whether it is shown, and forwards the sound and message look-ups unchanged.
 */
#include "board/BoardAccess.h"

#include "board/GameController.h"
#include "shell/MonoTemplate.h"
#include "shell/MyExtension.h"

namespace qirova {

GameController* LocalMatchScreen() {
    if (GameController* screen = MonoTemplate::GetGameScreen()) return screen;
    return GameController::instance;
}

bool LocalMatchShown() {
    return MyExtension::IsShown(LocalMatchScreen());
}

SoundManager* Sounds() {
    return MonoTemplate::GetSoundManager();
}

MessagePanel* Messages() {
    return MonoTemplate::GetMessagePanel();
}

}  // namespace qirova
