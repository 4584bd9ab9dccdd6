// Frames from a hostile server: the decoder must classify anything, and the client must drop
// what is malformed and keep working. Input: frames separated by 0x1e.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "platform/net/Client.h"
#include "platform/net/Packet.h"

namespace {

// One connection opened by the client: the callbacks that frames are pushed into, and whether its
// transport still exists.
struct Wire {
    net::TransportEvents events;
    bool alive = true;
};

class FuzzTransport final : public net::Transport {
public:
    explicit FuzzTransport(Wire* wire) : wire_(wire) {}
    // The client may destroy a transport at any frame; clearing the flag stops feed from calling
    // into that connection's callbacks afterwards.
    ~FuzzTransport() override { wire_->alive = false; }
    void Send(std::string) override {}
    void Close() override {}

private:
    Wire* wire_;
};

class FuzzFactory final : public net::TransportFactory {
public:
    // Each transport keeps a pointer to its Wire, so the container must be a deque: emplace_back
    // there leaves earlier elements where they are, while a vector could move them on a reconnect.
    std::unique_ptr<net::Transport> Connect(const net::Url&, net::TransportEvents events) override {
        wires.emplace_back();
        wires.back().events = std::move(events);
        return std::make_unique<FuzzTransport>(&wires.back());
    }
    void Poll(double) override {}
    std::deque<Wire> wires;
};

void CheckDecoder(std::string_view frame) {
    net::wire::Frame out;
    if (net::wire::DecodeFrame(frame, out) != net::wire::DecodeError::None) return;
    if (out.type != net::wire::EioType::Message) return;
    const auto& p = out.packet;
    if (p.nsp.empty() || p.nsp.front() != '/') std::abort();
    if (p.type == net::wire::SioType::Event || p.type == net::wire::SioType::Ack) {
        // Parsing without exceptions yields a discarded value for bad JSON, which is no array, so
        // broken data aborts here too.
        const auto doc = nlohmann::json::parse(p.data, nullptr, false);
        if (!doc.is_array()) std::abort();
        if (p.type == net::wire::SioType::Event && (doc.empty() || doc[0] != p.eventName)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    double now = 0;
    net::Options options;
    // Time moves by hand and the random source is constant, so the same input replays the same
    // way.
    options.now = [&now] { return now; };
    options.random = [] { return 0.5; };
    auto factoryOwned = std::make_unique<FuzzFactory>();
    FuzzFactory* factory = factoryOwned.get();
    net::Client client("http://127.0.0.1:1/socket.io/", options, std::move(factoryOwned));
    int delivered = 0;
    client.Root().On("e", [&](const std::string& packet) {
        if (!nlohmann::json::accept(packet)) std::abort();
        ++delivered;
    });
    net::Socket& other = client.GetSocket("/a");
    // Each acknowledgement runs exactly once, an answer always being JSON.
    int calls[3] = {0, 0, 0};
    auto ack = [&calls](int i) {
        return [&calls, i](const net::AckReply& reply) {
            if (++calls[i] > 1) std::abort();
            if (reply.Answered() && !nlohmann::json::accept(reply.args)) std::abort();
        };
    };
    client.Root().Emit("q", 1, ack(0));
    other.Emit("q", 2, ack(1));
    net::EmitOptions soon;
    // The clock gains 0.1 per frame, so this wait can run out after about five frames, in the
    // middle of the input.
    soon.answerTimeoutSeconds = 0.5;
    client.Root().Emit("q", 3, ack(2), soon);

    // Frames go to the newest connection, as a reconnect adds a Wire at the back.
    auto feed = [&](std::string_view frame) {
        if (!factory->wires.empty() && factory->wires.back().alive)
            factory->wires.back().events.onText(frame);
    };
    feed(R"(0{"sid":"s","pingInterval":1000,"pingTimeout":1000})");
    feed(R"(40{"sid":"r"})");
    feed(R"(40/a,{"sid":"a"})");
    std::size_t start = 0;
    // The bound is inclusive, so empty input still gives one empty frame, and "a" plus a separator
    // gives "a" and then an empty frame.
    while (start <= input.size()) {
        std::size_t end = input.find('\x1e', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view frame = input.substr(start, end - start);
        CheckDecoder(frame);
        feed(frame);
        now += 0.1;
        client.Poll();
        start = end + 1;
    }
    // Whatever came before, a well-formed event still gets through.
    if (client.Root().IsConnected()) {
        const int before = delivered;
        feed(R"(42["e",1])");
        if (delivered != before + 1) std::abort();
    }
    // Closing must settle the requests still open: a count of 0 below is a lost callback.
    client.Close();
    for (int n : calls)
        if (n != 1) std::abort();
    return 0;
}
