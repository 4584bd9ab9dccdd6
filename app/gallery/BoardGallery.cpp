#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "board/GameController.h"
#include "board/LocalGamePlayPanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

std::vector<GalleryEntry> BoardGallery() {
    return {
        {"localGamePlay", "two players", [](AppScene& a) { MyExtension::Open(a.Registry().localGamePlay); }},
        {"LocalGameScreen", "four players", [](AppScene& a) { a.StartLocalMatch(4); }},
        {"LocalGameScreen", "two players", [](AppScene& a) { a.StartLocalMatch(2); }},
    };
}

}  // namespace qirova
