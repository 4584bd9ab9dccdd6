#include "platform/net/FakeConnection.h"

#include <algorithm>

namespace net {

HandlerId FakeSocket::On(const std::string& event, Handler handler) {
    const HandlerId id = nextId_++;
    handlers_[event].emplace_back(id, std::move(handler));
    return id;
}

void FakeSocket::Off(const std::string& event) {
    handlers_.erase(event);
}

void FakeSocket::Off(const std::string& event, HandlerId id) {
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
               list.end());
    if (list.empty()) handlers_.erase(it);
}

void FakeSocket::Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack) {
    SentEmit sent;
    sent.event = event;
    sent.arg = arg;
    sent.payload = arg.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    sent.wantsAck = static_cast<bool>(ack);
    emits_.push_back(std::move(sent));
    acks_.push_back(std::move(ack));
}

std::vector<const FakeSocket::SentEmit*> FakeSocket::EmitsOf(const std::string& event) const {
    std::vector<const SentEmit*> out;
    for (const auto& e : emits_)
        if (e.event == event) out.push_back(&e);
    return out;
}

const FakeSocket::SentEmit* FakeSocket::LastEmit(const std::string& event) const {
    for (auto it = emits_.rbegin(); it != emits_.rend(); ++it)
        if (it->event == event) return &*it;
    return nullptr;
}

void FakeSocket::ClearEmits() {
    emits_.clear();
    acks_.clear();
}

bool FakeSocket::Answer(const std::string& event, const std::string& args) {
    for (std::size_t i = 0; i < emits_.size(); ++i)
        if (emits_[i].event == event && emits_[i].wantsAck && !emits_[i].answered) return AnswerAt(i, args);
    return false;
}

bool FakeSocket::AnswerAt(std::size_t index, const std::string& args) {
    if (!enabled_ || index >= emits_.size() || !emits_[index].wantsAck || emits_[index].answered)
        return false;
    emits_[index].answered = true;
    AckCallback ack = std::move(acks_[index]);
    ack(args);  // may emit again, which may grow emits_
    return true;
}

void FakeSocket::Broadcast(const std::string& event, const nlohmann::ordered_json& payload) {
    BroadcastRaw(event, nlohmann::ordered_json::array({event, payload}).dump());
}

void FakeSocket::BroadcastRaw(const std::string& event, const std::string& packet) {
    if (!enabled_) return;
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    const auto handlers = it->second;
    for (const auto& h : handlers) h.second(packet);
}

std::size_t FakeSocket::HandlerCount(const std::string& event) const {
    auto it = handlers_.find(event);
    return it == handlers_.end() ? 0 : it->second.size();
}

void FakeSocket::SetConnected(bool connected, const std::string& reason) {
    connected_ = connected;
    if (connected)
        BroadcastRaw(events::kConnect, "[\"connect\"]");
    else
        BroadcastRaw(events::kDisconnect, nlohmann::json::array({"disconnect", reason}).dump());
}

FakeConnection::FakeConnection(std::string url) : url_(std::move(url)) {
    GetSocket("/");
}

FakeSocket& FakeConnection::GetSocket(const std::string& nsp) {
    const std::string name = NormalizeNamespace(nsp);
    if (FakeSocket* s = Find(name)) return *s;
    sockets_.push_back(std::make_unique<FakeSocket>(name));
    return *sockets_.back();
}

FakeSocket* FakeConnection::Find(const std::string& nsp) {
    const std::string name = NormalizeNamespace(nsp);
    for (auto& s : sockets_)
        if (s->Namespace() == name) return s.get();
    return nullptr;
}

std::vector<std::string> FakeConnection::Namespaces() const {
    std::vector<std::string> out;
    for (const auto& s : sockets_) out.push_back(s->Namespace());
    return out;
}

void FakeConnection::Open() {
    ++openCalls;
    open_ = true;
    for (auto& s : sockets_) s->SetEnabled(true);
}

void FakeConnection::Close() {
    ++closeCalls;
    open_ = false;
    for (auto& s : sockets_) {
        s->SetEnabled(false);
        s->SetConnected(false);
    }
}

void FakeConnection::Poll(double) {
    ++pollCalls;
}

void FakeConnection::ConnectAll() {
    open_ = true;
    for (std::size_t i = 0; i < sockets_.size(); ++i) sockets_[i]->SetConnected(true);
}

void FakeConnection::DisconnectAll(const std::string& reason) {
    for (std::size_t i = 0; i < sockets_.size(); ++i)
        if (sockets_[i]->IsConnected()) sockets_[i]->SetConnected(false, reason);
}

void FakeConnection::SessionEvent(const std::string& event, const std::string& argument) {
    std::string text = "[";
    text += nlohmann::json(event).dump();
    if (!argument.empty()) {
        text += ',';
        text += argument;
    }
    text += ']';
    FakeRoot().BroadcastRaw(event, text);
}

}  // namespace net
