/*
 * Holds the app's socket session as static state and turns the events of the root socket into
 * screen changes, messages and re-attach requests. ConnectToSocket builds the connection and
 * registers the handlers, and Poll then drives both the connection and the retry timer. After a
 * reconnection the player is re-attached: a good answer wakes the open screens, a refusal
 * schedules another request. The run number, the retired list and the closed flag keep late
 * answers, replaced connections and repeated closing from disturbing the current session.
 */
#include "session/Lobby.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "session/DeviceIdentifier.h"
#include "session/LudoAPI.h"
#include "session/MaintenaceResp.h"
#include "shell/AssetOfGame.h"
#include "shell/EventSocket.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

namespace qirova::Game {

using platform::Log;

namespace {

// State of the re-attach back-off. ResetReattach starts a new run, a refused answer arms the
// timer, and Poll fires it.
struct ReattachState {
    std::uint64_t run = 0;  // answers of an earlier run are ignored
    bool pending = false;
    // On the clock of Lobby::Now; it has a meaning only while pending is true.
    double due = 0;
    // The pause for the next refusal, not for the one already pending.
    double delay = Lobby::kFirstRetrySeconds;
};
ReattachState reattach;
// Lets CloseConnection run twice on the same connection, as when a logout closes it and
// ConnectToSocket then closes it again; the second call does nothing.
bool connectionClosed = false;
// Connections replaced while one of their own handlers ran; destroyed at the next Poll.
std::vector<std::unique_ptr<net::Connection>> retired;

// Looks the sockets up on each call and stores none, so an emitter that keeps this route follows
// the session to a new connection or namespace.
class LobbyRoute final : public RequestRoute {
public:
    net::Socket* RootSocket() override {
        return Lobby::socketManager ? &Lobby::socketManager->Root() : nullptr;
    }
    net::Socket* GameSocket() override { return Lobby::GameSocket(); }
    net::Socket* ComputerSocket() override { return Lobby::ComputerGameSocket(); }
    std::string DeviceId() override { return Lobby::deviceUniqueID; }
};
LobbyRoute route;

// The registry's view of the root socket; always the current connection's.
class RootEventSocket final : public EventSocket {
public:
    // The handler lands on the root of the current connection and is not carried over when
    // ConnectToSocket replaces it.
    void On(const std::string& event, Handler handler) override {
        if (Lobby::socketManager)
            Lobby::socketManager->Root().On(event, std::move(handler));
        else
            Log::Warning("Custom Error: \"" + event + "\" handler not registered: no connection");
    }
    void Off(const std::string& event) override {
        if (Lobby::socketManager) Lobby::socketManager->Root().Off(event);
    }
};
RootEventSocket rootEventSocket;

// A missing registry or an unbuilt slot counts as closed, so callers may test a screen without
// checking for null first.
template <class T>
bool IsOpen(T* slot) {
    UIManager* registry = Lobby::Registry();
    return registry && slot && registry->IsSlotShown(slot);
}

// Packets pass through MaskSecrets before they reach the log; log whole packets through here.
void LogWithPacket(const char* prefix, const std::string& packet) {
    Log::Debug(prefix + platform::MaskSecrets(packet));
}

// The hooks in calls are optional: an empty one is logged and skipped, as calling an empty
// std::function would throw.
void Call(const std::function<void()>& call, const char* what) {
    if (call)
        call();
    else
        Log::Debug(std::string(what) + ": that screen is not built; skipped");
}

void ShowReconnecting() {
    if (UIManager* r = Lobby::Registry()) r->OpenLoader(true, Lobby::kReconnectingText);
}

void HideLoader() {
    if (UIManager* r = Lobby::Registry()) r->OpenLoader(false, "");
}

bool EditorOrSignInOpen() {
    UIManager* r = Lobby::Registry();
    return r && (IsOpen(r->updateProfileScreen) || IsOpen(r->loginScreen));
}

bool LocalMatchOpen() {
    UIManager* r = Lobby::Registry();
    return r && IsOpen(r->LocalGameScreen);
}

// Rule A ("reconnecting"): over the editor or sign-in only after four attempts and with no picture
// upload or Google sign-in under way.
void LoaderRuleA() {
    UIManager* r = Lobby::Registry();
    if (!r) return;
    if (EditorOrSignInOpen()) {
        // OnReConnectAttempt does the counting, so three failed attempts pass without covering
        // what the user is typing. An open local match, by contrast, gets no loader at any count.
        if (Lobby::timerattampts >= 4 && !r->isUploadImage) ShowReconnecting();
    } else if (!LocalMatchOpen()) {
        ShowReconnecting();
    }
}

// Rule B ("reconnect_attempt", "disconnect"): as A without the upload condition.
void LoaderRuleB() {
    if (!Lobby::Registry()) return;
    if (EditorOrSignInOpen()) {
        if (Lobby::timerattampts >= 4) ShowReconnecting();
    } else if (!LocalMatchOpen()) {
        ShowReconnecting();
    }
}

// The maintenance record of a broadcast; false (and a log line) when the packet cannot be read.
bool ReadMaintenance(const char* handler, const std::string& packet, MaintenaceResp& out) {
    // On failure out is left untouched, so a caller that goes on must not use its contents.
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning(std::string(handler) + ": " + object.error() + "; ignored");
        return false;
    }
    out = record::FromJson<MaintenaceResp>(*object, "MaintenaceResp");
    return true;
}

void ShowMessage(const std::string& text) {
    UIManager* r = Lobby::Registry();
    if (r && r->messagePanel)
        r->messagePanel->DisplayMessage(text);
    else
        Log::Debug("message panel not built; not shown: " + text);
}

}  // namespace

// ---- environment ----

UIManager* Lobby::Registry() {
    // The environment's registry wins over the global instance; both may be null, hence the null
    // checks at the callers.
    return environment.registry ? environment.registry : UIManager::instance;
}

SocketGameManager* Lobby::Requests() {
    if (environment.requests) return environment.requests;
    UIManager* r = Registry();
    return r ? r->socketManager : nullptr;
}

RequestRoute& Lobby::Route() {
    return route;
}

// Due times are set and compared with this one clock; the steady clock keeps a change of the
// system time from firing or stalling a retry.
double Lobby::Now() {
    if (environment.now) return environment.now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- connection ----

net::Options Lobby::ConnectionOptions() {
    net::Options o;
    o.reconnection = true;
    // With pauses of 2.5 to 5 s, 600 attempts add up to about 25 to 50 minutes of waiting,
    // connection timeouts not counted.
    o.reconnectionAttempts = 600;
    o.reconnectionDelayMs = 60000;
    o.timeoutMs = 5000;
    o.autoConnect = true;
    // the maximum delay and the randomisation factor stay at the library's defaults; every delay
    // is beyond the maximum, so the back-off spreads them over 2.5-5 s rather than all being 5 s
    o.reconnectionDelayMaxMs = 5000;
    o.randomizationFactor = 0.5;
    o.log = [](const std::string& line) { Log::Debug(line); };
    return o;
}

std::string Lobby::BuildUrl() {
    UIManager* r = Registry();
    // Without settings there is no origin to put in front; the bare path is still returned, so
    // ConnectToSocket goes on and the warning explains what follows.
    if (!r || !r->services.settings) {
        Log::Warning("Custom Error: no settings for the server address; connecting to the bare path");
        return "/socket.io/";
    }
    const LudoAPI api = LudoAPI::FromSettings(*r->services.settings);
    return api.BaseUrl(r->server, r->services.prefs) + "/socket.io/";
}

std::string Lobby::Url() {
    return socketManager ? socketManager->Url() : std::string();
}

void Lobby::ConnectToSocket() {
    UIManager* r = Registry();
    const std::string productName =
        r && r->services.settings ? r->services.settings->productName : std::string();
    deviceUniqueID = environment.deviceId ? environment.deviceId() : DeviceIdentifier::Get(productName);

    // This may be running inside a handler of the old connection, so the object is closed now but
    // parked in retired; destroying it here would pull it from under its own call.
    if (socketManager) {
        CloseConnection();
        retired.push_back(std::move(socketManager));
    }
    // Both pointers refer to sockets of the old connection and would dangle once it is destroyed.
    // The namespaces have to be set again on the new one.
    _GameSocket = nullptr;
    _ComputerSocket = nullptr;
    // Starts a new run, so an answer still on its way from the old connection is ignored.
    ResetReattach();

    const net::Options options = ConnectionOptions();
    const std::string url = BuildUrl();
    socketManager = environment.makeConnection ? environment.makeConnection(url, options)
                                               : net::MakeConnection(url, options);
    // The flag described the old connection; left true, it would keep the new one from ever being
    // closed.
    connectionClosed = false;
    if (!socketManager) {
        Log::Error("Custom Error: no connection could be made for " + url);
        return;
    }
    // The same two adapters serve every connection, since they look up the current one themselves.
    if (r) r->rootSocket = &rootEventSocket;
    if (SocketGameManager* requests = Requests()) requests->route = &route;
    // Handlers run inside Poll, so registering here, before the next Poll, misses no event of the
    // new connection.
    RegisterHandlers(socketManager->Root());
    Log::Debug("URL: " + url);
}

// "connect" and "disconnect" are registered twice, once for the session and once for the registry,
// which relies on On adding a handler and not replacing the earlier one.
void Lobby::RegisterHandlers(net::Socket& root) {
    root.On(SOCKET_EVENT_CONNECT, OnConnect);
    root.On(SOCKET_EVENT_RECONNECT, OnReConnect);
    root.On(SOCKET_EVENT_RECONNECTING, OnReConnecting);
    root.On(SOCKET_EVENT_RECONNECT_ATTEMPT, OnReConnectAttempt);
    root.On(SOCKET_EVENT_RECONNECT_FAILED, OnReConnectFailed);
    root.On(SOCKET_EVENT_DISCONNECT, OnDisconnect);
    root.On(SOCKET_EVENT_ForceLogOut, OnForceLogout);
    root.On(SOCKET_EVENT_MaintenanceServer, OnMaintenanceServer);
    root.On(SOCKET_EVENT_MaintenanceOver, OnMaintenanceOver);
    root.On(SOCKET_EVENT_MaintenanceForceLogout, OnMaintenanceForceLogout);
    root.On(SOCKET_EVENT_AdminNotification, OnAdminNotification);
    // The registry listens to its own broadcasts while the session is connected.
    root.On(SOCKET_EVENT_CONNECT, [](const std::string&) {
        if (UIManager* r = Registry()) r->OnConnected(true);
    });
    root.On(SOCKET_EVENT_DISCONNECT, [](const std::string&) {
        if (UIManager* r = Registry()) r->OnConnected(false);
    });
}

// The connection object stays in socketManager after closing, so Url still works; ConnectToSocket
// or Shutdown disposes of it.
void Lobby::CloseConnection() {
    if (!socketManager || connectionClosed) return;
    // Set before the registry is told, so a close requested from within OnConnected returns at
    // once.
    connectionClosed = true;
    // No "disconnect" runs after Close(), so the registry lets go of the old root socket here.
    if (UIManager* r = Registry()) r->OnConnected(false);
    socketManager->Close();
    // A retry left armed would send its request over the closed connection at the next Poll.
    reattach.pending = false;
}

void Lobby::Poll() {
    // No handler is on the stack at this point of the frame, so replaced connections can be
    // destroyed.
    retired.clear();
    if (socketManager) socketManager->Poll(0);
    // Checked after the connection has been serviced: a reconnection or a close handled in this
    // same call has already cancelled the old timer.
    if (reattach.pending && Now() >= reattach.due) {
        // Cleared before sending, so that a refusal can arm the timer again without being
        // overwritten.
        reattach.pending = false;
        SendReconnectPlayer();
    }
}

// Unlike ConnectToSocket, this destroys the current connection immediately instead of parking it,
// which is why it must not run inside a handler.
void Lobby::Shutdown() {
    CloseConnection();
    UIManager* r = Registry();
    // The registry and the emitter are detached only if they still point at this session's
    // adapters; a replacement installed by someone else is left alone.
    if (r && r->rootSocket == &rootEventSocket) r->rootSocket = nullptr;
    SocketGameManager* requests = Requests();
    if (requests && requests->route == &route) requests->route = nullptr;
    socketManager.reset();
    retired.clear();
    connectionClosed = false;
    _GameSocket = nullptr;
    _ComputerSocket = nullptr;
    ResetReattach();
    timerattampts = 0;
    deviceUniqueID.clear();
}

// ---- namespaces ----

namespace {
// Adds the leading slash when it is missing: "abc" becomes "/abc", "/abc" stays as it is, and an
// empty value becomes "/", the root.
std::string NamespacePath(const std::string& value) {
    return !value.empty() && value.front() == '/' ? value : "/" + value;
}
}  // namespace

void Lobby::SetSocketNamespace(const std::string& value) {
    if (!socketManager) {
        Log::Warning("Custom Error: game namespace \"" + value +
                     "\" set before the connection exists; ignored");
        return;
    }
    if (value.empty()) Log::Warning("Custom Error: the server named an empty game namespace; using the root");
    // The socket belongs to the connection, so this plain pointer is valid no longer than
    // socketManager and is cleared whenever that is replaced.
    _GameSocket = &socketManager->GetSocket(NamespacePath(value));
}

std::string Lobby::SetSocketNamespace() {
    return _GameSocket ? _GameSocket->Namespace() : std::string();
}

void Lobby::SetComputerSocketNamespace(const std::string& value) {
    if (!socketManager) {
        Log::Warning("Custom Error: computer namespace \"" + value +
                     "\" set before the connection exists; ignored");
        return;
    }
    _ComputerSocket = &socketManager->GetSocket(NamespacePath(value));
}

std::string Lobby::SetComputerSocketNamespace() {
    return _ComputerSocket ? _ComputerSocket->Namespace() : std::string();
}

// ---- re-attach ----

void Lobby::ResetReattach() {
    // Every request remembers the run it was sent in; raising the number makes all answers still
    // under way stale.
    ++reattach.run;
    reattach.pending = false;
    reattach.delay = kFirstRetrySeconds;
}

bool Lobby::ReattachRetryPending() {
    return reattach.pending;
}

double Lobby::ReattachRetryDue() {
    return reattach.due;
}

// Entry point for a fresh re-attach. Timer retries call SendReconnectPlayer directly, because a
// reset here would put the delay back to 1 s and the doubling would never build up.
void Lobby::ReconnectPlayerCall() {
    ResetReattach();
    SendReconnectPlayer();
}

void Lobby::SendReconnectPlayer() {
    SocketGameManager* requests = Requests();
    if (!requests) {
        Log::Error("Custom Error: \"ReconnectPlayer\" not sent: no request emitter");
        return;
    }
    // Copied into the callback, so the answer is judged by the run at sending and not by the one
    // current on arrival.
    const std::uint64_t run = reattach.run;
    requests->GetReconnect([run](const std::string& packet) { OnReconnectPlayerAnswer(run, packet); });
}

void Lobby::OnReconnectPlayerAnswer(std::uint64_t run, const std::string& packet) {
    LogWithPacket("GetReconnect  : ", packet);
    // A packet that cannot be read ends the attempt: nothing is scheduled, and the next request
    // comes from a new ReconnectPlayerCall.
    auto response = EventResponse<std::string>::FromPacket(packet);
    if (!response) {
        Log::Error("exception  : " + response.error());
        return;
    }
    // Without this check a late refusal from an earlier run would arm a second chain of retries,
    // or a late success would wake the screens too early.
    if (run != reattach.run) {
        Log::Debug("GetReconnect: answer of an earlier re-attach; ignored");
        return;
    }
    if (response->IsSuccess()) {
        reattach.delay = kFirstRetrySeconds;
        if (UIManager* r = Registry()) {
            // The three tests are independent, so each open screen gets its own recovery call.
            // OnSocketReconnected fires afterwards even if none of them is open.
            if (IsOpen(r->gamePlayScreen)) GetReconnectGameCall();
            if (IsOpen(r->createRoom)) Call(calls.ReconnectPrivateCall, "ReconnectPrivateCall");
            if (IsOpen(r->PlayerSearchPanel)) Call(calls.RejoinReconnect, "RejoinReconnect");
        }
        OnSocketReconnected.Invoke();
        return;
    }
    const std::string& message = response->message;
    // Final answers: asking again would not help, so no retry is armed and the screens are not
    // told.
    if (message == "forceLogout" || message == "No Running Game Found!" || message.empty()) return;
    // Refused: ask again after a pause that doubles up to a ceiling, so a server that keeps
    // refusing is not flooded.
    reattach.pending = true;
    reattach.due = Now() + reattach.delay;
    Log::Debug("ReconnectPlayer refused; asking again in " + std::to_string(int(reattach.delay)) + " s");
    // Raised after the due time is set, so successive refusals wait 1, 2, 4, 8, 16 and then 30 s:
    // doubling 16 gives 32, which the ceiling cuts to 30.
    reattach.delay = std::min(reattach.delay * 2, kMaxRetrySeconds);
}

void Lobby::GetReconnectGameCall() {
    SocketGameManager* requests = Requests();
    if (!requests) {
        Log::Error("Custom Error: \"ReconnectGame\" not sent: no request emitter");
        return;
    }
    // The hook is looked up when the answer arrives, so a match screen that sets it after the
    // request was sent still gets the packet. The run number is not checked here.
    requests->GetReconnectGame([](const std::string& packet) {
        if (calls.ReconnectJoinRoomresponse)
            calls.ReconnectJoinRoomresponse(packet);
        else
            LogWithPacket("ReconnectGame answer with no match screen to take it: ", packet);
    });
}

// ---- session handlers ----

void Lobby::OnConnect(const std::string&) {
    Log::Debug("<b><color=#158525>We are connected:</color></b> " + Url());
    HideLoader();
    SocketConnectionInitialization.Invoke();
}

void Lobby::OnReConnect(const std::string&) {
    Log::Debug("<b><color=#008dcf>Reconnected with:</color></b> " + Url());
    UIManager* r = Registry();
    HideLoader();
    timerattampts = 0;
    // Drops the upload mark, so an upload cut off by the lost connection does not hold back the
    // loader in rule A next time.
    if (r) r->isUploadImage = false;
    if (r && IsOpen(r->splashScreen)) Call(calls.rePosition, "rePosition");
    // a new connection: the back-off of refused re-attach answers starts over
    ResetReattach();
    // On the sign-in screen an automatic login is tried in place of a re-attach.
    // ReconnectPlayerCall resets the back-off itself, so the reset above matters for that sign-in
    // case.
    if (!(r && IsOpen(r->loginScreen))) ReconnectPlayerCall();
    if (r && IsOpen(r->loginScreen)) {
        Call(calls.AutoLogin, "AutoLogin");
        if (r->messagePanel) r->messagePanel->Hide();
    }
    if (r && IsOpen(r->homeScreen)) Call(calls.homeOpeningChecks, "home screen checks");
}

void Lobby::OnReConnecting(const std::string&) {
    Log::Debug("<b><color=#e2aa08>Reconnecting to:</color></b> " + Url());
    LoaderRuleA();
}

void Lobby::OnReConnectAttempt(const std::string&) {
    Log::Debug("<b><color=#e2aa08>Reconnect Attempt to:</color></b> " + Url());
    // Counted before the rule runs, so the fourth attempt is the first to show the loader over the
    // editor or sign-in.
    ++timerattampts;
    LoaderRuleB();
}

// Leaves the screens as they are: a loader shown during the attempts stays up, and nothing here
// starts a new connection.
void Lobby::OnReConnectFailed(const std::string&) {
    Log::Debug("<b><color=#d05402>Reconnection Failed:</color></b> " + Url());
}

void Lobby::OnDisconnect(const std::string&) {
    Log::Debug("<b><color=#d05402>Disconnected with:</color></b> " + Url());
    LoaderRuleB();
}

void Lobby::OnForceLogout(const std::string& packet) {
    LogWithPacket("-- OnForceLogout --", packet);
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("OnForceLogout: " + object.error() + "; ignored");
        return;
    }
    auto id = object->find("playerId");
    if (id == object->end() || !id->is_string()) {
        Log::Warning("OnForceLogout: no \"playerId\" string; ignored");
        return;
    }
    UIManager* r = Registry();
    const AssetOfGame* asset = r ? r->assetOfGame : nullptr;
    // The event can name another player, so it takes effect only when its id equals that of the
    // saved login; with nobody signed in it is ignored too.
    if (!asset || !asset->SavedLoginData ||
        asset->SavedLoginData->playerId != id->get_ref<const std::string&>()) {
        Log::Debug("OnForceLogout: not for the signed-in player; ignored");
        return;
    }
    r->SetProfilePic(0);
    // The stored sign-in markers go before the registry is reset, so anything Reset runs already
    // finds the player signed out.
    if (platform::PreferenceStore* prefs = r->services.prefs) {
        prefs->DeleteKey("player_number");
        prefs->SetInt("user_login", 0);
    } else {
        Log::Warning("OnForceLogout: no preference store; the sign-in markers stay");
    }
    r->Reset(false);
    auto message = object->find("message");
    // The logout itself is complete here; without a "message" field no panel opens.
    if (message == object->end()) return;
    std::string text;
    // A null or non-string message still opens the panel, with empty text, because the Google
    // sign-out hangs on the panel's callback.
    if (message->is_string())
        text = message->get<std::string>();
    else if (!message->is_null())
        Log::Warning(std::string("OnForceLogout: \"message\" is ") + message->type_name() + "; shown empty");
    if (!r->messagePanel) {
        Log::Debug("message panel not built; not shown: " + text);
        return;
    }
    // Runs later, when the panel calls back, so the registry is looked up again and r is not
    // captured.
    r->messagePanel->DisplayMessage(text, [] {
        UIManager* registry = Registry();
        if (registry && registry->calls.signOutGoogle) registry->calls.signOutGoogle();
    });
}

void Lobby::OnMaintenanceServer(const std::string& packet) {
    LogWithPacket("-- OnMaintenanceServer --", packet);
    MaintenaceResp data;
    if (!ReadMaintenance("OnMaintenanceServer", packet, data)) return;
    ShowMessage(data.message);
}

void Lobby::OnMaintenanceOver(const std::string& packet) {
    LogWithPacket("-- OnMaintenanceOver --", packet);
    MaintenaceResp data;
    // A failed read does not end the handler: the maintenance panel has to close even when the
    // packet is unreadable, and only the message is skipped.
    const bool read = ReadMaintenance("OnMaintenanceOver", packet, data);
    UIManager* r = Registry();
    if (!r) return;
    if (IsOpen(r->splashScreen))
        Call(calls.rePosition, "rePosition");
    else if (IsOpen(r->loginScreen) && read)
        ShowMessage(data.message);
    // Reached whichever screen is open, since the end of maintenance applies to all of them.
    r->CloseSlot(r->maintenancePanel);
}

void Lobby::OnMaintenanceForceLogout(const std::string& packet) {
    LogWithPacket("-- OnMaintenanceForceLogout --", packet);
    MaintenaceResp data;
    if (!ReadMaintenance("OnMaintenanceForceLogout", packet, data)) return;
    // The hook is preferred because it can carry the message; opening the slot directly shows the
    // panel without it.
    if (calls.OpenMaintenancePanel) {
        calls.OpenMaintenancePanel(data.message);
    } else if (UIManager* r = Registry()) {
        Log::Debug("OnMaintenanceForceLogout: maintenance panel has no text hook; shown without the message");
        r->OpenSlot(r->maintenancePanel);
    }
}

// Only logs the notification, with secrets masked; no screen changes.
void Lobby::OnAdminNotification(const std::string& packet) {
    LogWithPacket("-- OnAdminNotification --", packet);
}

}  // namespace qirova::Game
