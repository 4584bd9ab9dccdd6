#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/NoticeToast.h"
#include "shell/UIManager.h"

namespace qirova {

std::vector<GalleryEntry> ShellGallery() {
    return {
        {"menuScreen", "over the match",
         [](AppScene& a) {
             a.StartLocalMatch(3);
             MyExtension::Open(a.Registry().menuScreen);
         }},
        {"messagePanel", "long message",
         [](AppScene& a) {
             a.Registry().messagePanel->DisplayStyledMessage(
                 "Please Enter Name For <color=#F8C21C> YELLOW </color> player. This message is long enough "
                 "to wrap over several lines of the popup card.");
         }},
        {"messagePanel", "confirmation",
         [](AppScene& a) {
             a.Registry().messagePanel->DisplayConfirmationMessage("are you sure you want to leave the game",
                                                                   [](bool) {});
         }},
        {"loader", "with message", [](AppScene& a) { a.Registry().OpenLoader(true, "Reconnecting..."); }},
        {"noticeToast", "long notice",
         [](AppScene& a) {
             for (auto& [slot, c] : a.Screens())
                 if (slot == "noticeToast")
                     static_cast<NoticeToast*>(c)->Show("Copied to clipboard: the invitation with your code");
         },
         0.5},  // looked at while it is still on screen
        {"logViewer", "open",
         [](AppScene& a) {
             a.Registry().logViewer->SetLogEnabled(true);
             a.Registry().logViewer->Open(true);
         }},
    };
}

}  // namespace qirova
