#pragma once
// The hosted chat service the in-match relay rides on: one client connected as a user id, named
// channels to join and publish text on. Callbacks run inside Service(), on the UI thread.
#include <string>
#include <vector>

namespace platform {

class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void OnConnected() = 0;
    // The client has stopped for good (after Disconnect, or when it cannot go on); a lost broker
    // that is being reached again is not reported here.
    virtual void OnDisconnected() = 0;
    // Messages that arrived on one channel since the last service, oldest first; senders[i] sent
    // messages[i].
    virtual void OnGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                               const std::vector<std::string>& messages) = 0;
};

enum class ChatState {
    Disconnected,  // no connection, none wanted
    Connecting,    // on the way to the broker (also while it is reached again after a loss)
    Connected,
    Disconnecting,
};

const char* ChatStateName(ChatState state);

class ChatService {
public:
    virtual ~ChatService() = default;
    virtual void SetListener(ChatListener* listener) = 0;
    // Starts connecting as userId; false (and a log line) when it cannot start: no settings, a bad
    // id, or a client that is already connected or connecting.
    virtual bool Connect(const std::string& userId) = 0;
    // Joins or leaves one channel; remembered, so a connection made later joins it too.
    virtual bool Subscribe(const std::string& channelName) = 0;
    virtual bool Unsubscribe(const std::string& channelName) = 0;
    // Sends text to a channel of a connected client; false when it was not sent.
    virtual bool Publish(const std::string& channelName, const std::string& text) = 0;
    // Leaves the broker; OnDisconnected follows from a later Service().
    virtual void Disconnect() = 0;
    virtual ChatState State() const = 0;
    // Once per frame: reads, writes, keeps the connection alive, runs the callbacks. Never blocks.
    virtual void Service() = 0;
    // A descriptor that becomes readable when Service() has something to do, for the frame's
    // idle wait; -1 when there is none.
    virtual int WaitDescriptor() const { return -1; }
};

inline const char* ChatStateName(ChatState state) {
    switch (state) {
        case ChatState::Disconnected:
            return "Disconnected";
        case ChatState::Connecting:
            return "Connecting";
        case ChatState::Connected:
            return "Connected";
        case ChatState::Disconnecting:
            return "Disconnecting";
    }
    return "?";
}

}  // namespace platform
