/*
 * Shows the custom server panel with a WebSocket address typed in, and again after an ftp address
 * has been submitted and refused.
 */
#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/InputField.h"
#include "session/HomePanel.h"
#include "shell/MyExtension.h"

namespace qirova {

std::vector<GalleryEntry> SessionGallery() {
    return {
        {"homePanel", "address typed",
         [](AppScene& a) {
             HomePanel* panel = a.CustomServerPanel();
             MyExtension::Open(panel);
             panel->inptSocketURL->SetText("ws://192.168.1.5:3000");
         }},
        {"homePanel", "address refused",
         [](AppScene& a) {
             HomePanel* panel = a.CustomServerPanel();
             MyExtension::Open(panel);
             panel->inptSocketURL->SetText("ftp://192.168.1.5");
             // Submitting is what triggers the refusal; typing the address alone would leave the
             // panel waiting.
             panel->OnSubmit();
         }},
    };
}

}  // namespace qirova
