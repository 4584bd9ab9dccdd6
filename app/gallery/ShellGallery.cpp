/*
 * Stages the shell's overlays: the menu, message popups, loader, notice toast and log viewer. The
 * callbacks reach them through the registry, or by slot name for the toast, and call them directly
 * with sample text. The log viewer alone needs time: a coroutine waits for the configuration fetch
 * before it replaces the log's contents.
 */
#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/NodeRef.h"
#include "shell/NoticeToast.h"
#include "shell/UIManager.h"
#include "shell/flow/RemoteConfigData.h"

namespace qirova {

namespace {

// The start-up's own lines carry real times and the order of replies from outside, so the picture
// shows a fixed sample once the configuration fetch has ended and nothing else is on its way.
eng::Sequence SampleLog(RemoteConfigData* remote) {
    // The wait spans several frames, so the component is held through a ref and asked for afresh
    // at each check, not kept as a raw pointer. The lambda copies the ref and owns what it reads.
    ComponentRef<RemoteConfigData> config(remote);
    eng::Until fetched{[config] {
        RemoteConfigData* r = config.Get();
        // A null component also ends the wait, so a scene without remote configuration still gets
        // its sample log.
        return !r || !r->FetchPending();
    }};
    co_await std::move(fetched);
    // Clearing must come after the wait and before the sample lines; earlier, the fetch could
    // still add lines of its own.
    platform::DebugLog::Instance().Clear();
    using platform::Log;
    Log::Info("start-up: scene started");
    Log::Debug("UIManager: screen kept awake");
    Log::Debug("RemoteConfigData: fetching the Developer configuration");
    Log::Warning("RemoteConfigData: fetch failed; values from the cache or the defaults");
    Log::Info("Connecting to the game server...");
    Log::Debug("checkMobileNumberSocket Response: {\"status\":\"success\",\"message\":\"ok\"}");
    Log::Error("Custom Error: \"onlineUserList\" not sent: no request emitter");
    Log::Info("home screen opened");
}

}  // namespace

std::vector<GalleryEntry> ShellGallery() {
    return {
        {"menuScreen", "over the match",
         [](AppScene& a) {
             // The menu is opened after the match has started, so that it lies over a running
             // board.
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
             LogViewer* viewer = a.Registry().logViewer;
             viewer->SetLogEnabled(true);
             viewer->Open(true);
             eng::Node* remote = a.Registry().GetNode().Find("RemoteConfigData");
             // The viewer runs the sequence, so the log is replaced some time after this callback
             // has returned. A missing node is passed on as null, which SampleLog accepts.
             viewer->StartSequence(SampleLog(remote ? remote->GetComponent<RemoteConfigData>() : nullptr));
         }},
    };
}

}  // namespace qirova
