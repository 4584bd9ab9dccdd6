#pragma once
// The socket session: the one socket.io connection for the life of the app, its root socket, the
// game namespace and the computer namespace, the session events, the administrative broadcasts
// and the re-attachment of the player after a reconnection. Everything runs on the UI thread:
// the app calls Poll() once per frame, and every handler runs inside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/net/Options.h"
#include "platform/net/Socket.h"
#include "session/SessionCalls.h"

namespace qirova {
class UIManager;
class SocketGameManager;
class RequestRoute;
}  // namespace qirova

namespace qirova::Game {

// What the session is built from; empty members take the app's defaults.
struct LobbyEnvironment {
    UIManager* registry = nullptr;          // UIManager::instance when null
    SocketGameManager* requests = nullptr;  // the registry's socketManager when null
    // net::MakeConnection when empty; tests hand in a FakeConnection.
    std::function<std::unique_ptr<net::Connection>(const std::string& url, const net::Options& options)>
        makeConnection;
    // Monotonic seconds for the re-attach back-off; the steady clock when empty.
    std::function<double()> now;
    // DeviceIdentifier::Get(productName) when empty.
    std::function<std::string()> deviceId;
};

class Lobby {
public:
    // ---- session state ----
    static inline std::unique_ptr<net::Connection> socketManager;  // replaced by every connect
    static inline std::string deviceUniqueID;
    static inline int timerattampts = 0;  // reconnection attempts since the last reconnection

    static constexpr const char* SOCKET_EVENT_CONNECT = "connect";
    static constexpr const char* SOCKET_EVENT_RECONNECT = "reconnect";
    static constexpr const char* SOCKET_EVENT_RECONNECTING = "reconnecting";
    static constexpr const char* SOCKET_EVENT_RECONNECT_ATTEMPT = "reconnect_attempt";
    static constexpr const char* SOCKET_EVENT_RECONNECT_FAILED = "reconnect_failed";
    static constexpr const char* SOCKET_EVENT_DISCONNECT = "disconnect";
    static constexpr const char* SOCKET_EVENT_ForceLogOut = "forceLogOut";
    static constexpr const char* SOCKET_EVENT_MaintenanceServer = "maintenanceServer";
    static constexpr const char* SOCKET_EVENT_MaintenanceOver = "maintenanceOver";
    static constexpr const char* SOCKET_EVENT_MaintenanceForceLogout = "maintenanceForceLogout";
    static constexpr const char* SOCKET_EVENT_AdminNotification = "adminNotification";

    static constexpr const char* kReconnectingText = "Reconnecting...";

    static inline eng::Event<> OnSocketReconnected;             // after a successful re-attach
    static inline eng::Event<> SocketConnectionInitialization;  // on every "connect"

    static inline LobbyEnvironment environment;
    static inline SessionCalls calls;

    // ---- connection ----
    // Builds a new connection (closing the current one) and registers the session handlers.
    static void ConnectToSocket();
    // Closes the current connection; the settings logout calls this and then ConnectToSocket.
    static void CloseConnection();
    // Services the connection and the re-attach timer; call once per frame on the UI thread.
    static void Poll();
    // Closes and forgets everything, back to the start state. Not from inside a handler.
    static void Shutdown();

    // The fixed connection options of the session.
    static net::Options ConnectionOptions();
    // The socket origin of the registry's server choice followed by "/socket.io/".
    static std::string BuildUrl();
    // The URL of the current connection ("" before the first connect).
    static std::string Url();

    // ---- namespaces ----
    static net::Socket* GameSocket() { return _GameSocket; }
    static net::Socket* ComputerGameSocket() { return _ComputerSocket; }
    // Setting points GameSocket at "/" + value on the same connection; reading gives its namespace.
    static void SetSocketNamespace(const std::string& value);
    static std::string SetSocketNamespace();
    static void SetComputerSocketNamespace(const std::string& value);
    static std::string SetComputerSocketNamespace();

    // ---- re-attach ----
    // Sends "ReconnectPlayer"; a refused answer is sent again after 1 s, doubling to 30 s, without
    // a limit, until success, "forceLogout", "No Running Game Found!" or an empty message.
    static void ReconnectPlayerCall();
    static void GetReconnectGameCall();
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kMaxRetrySeconds = 30;
    static bool ReattachRetryPending();
    // Seconds on the environment's clock at which the pending retry goes out.
    static double ReattachRetryDue();

    // ---- handlers of the root socket ----
    static void OnConnect(const std::string& packet);
    static void OnReConnect(const std::string& packet);
    static void OnReConnecting(const std::string& packet);
    static void OnReConnectAttempt(const std::string& packet);
    static void OnReConnectFailed(const std::string& packet);
    static void OnDisconnect(const std::string& packet);
    static void OnForceLogout(const std::string& packet);
    static void OnMaintenanceServer(const std::string& packet);
    static void OnMaintenanceOver(const std::string& packet);
    static void OnMaintenanceForceLogout(const std::string& packet);
    static void OnAdminNotification(const std::string& packet);

    // The request emitter and the registry the session works with (either may be null).
    static SocketGameManager* Requests();
    static UIManager* Registry();
    // Root, game and computer sockets and the device identifier, for the request emitter.
    static RequestRoute& Route();

private:
    static void RegisterHandlers(net::Socket& root);
    static void SendReconnectPlayer();
    static void OnReconnectPlayerAnswer(std::uint64_t run, const std::string& packet);
    static void ResetReattach();
    static double Now();

    static inline net::Socket* _GameSocket = nullptr;
    static inline net::Socket* _ComputerSocket = nullptr;
};

// Polls the session from the frame loop: put it on a node that stays shown (the registry's).
class LobbyPoller : public eng::Component {
protected:
    void Update() override { Lobby::Poll(); }
};

}  // namespace qirova::Game
