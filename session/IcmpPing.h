#pragma once
// ICMP echo over the unprivileged datagram socket (socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)):
// no raw socket and no privileges, but the system may refuse it (net.ipv4.ping_group_range).
// Nothing here blocks: the socket is non-blocking, host names are resolved on a helper thread,
// and the caller polls once per frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qirova {

// One echo at a time; PingCounter talks to this so tests can stand in for the network.
class Pinger {
public:
    enum class Status { Idle, Waiting, Done, Failed };
    virtual ~Pinger() = default;
    // False when no echo could be started; Error() says why, Refused() whether the system
    // forbids the socket.
    virtual bool Start(const std::string& host) = 0;
    virtual Status Poll() = 0;
    virtual double RoundTripMs() const = 0;
    virtual const std::string& Error() const = 0;
    virtual bool Refused() const = 0;
    virtual void Cancel() = 0;
};

class IcmpPing final : public Pinger {
public:
    IcmpPing();
    ~IcmpPing() override;
    IcmpPing(const IcmpPing&) = delete;
    IcmpPing& operator=(const IcmpPing&) = delete;

    bool Start(const std::string& host) override;
    Status Poll() override;
    double RoundTripMs() const override { return rttMs_; }
    const std::string& Error() const override { return error_; }
    bool Refused() const override { return refused_; }
    void Cancel() override;

    // The echo request as sent (the kernel puts in the identifier), and the check of a reply.
    static std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t sequence);
    static bool IsEchoReply(const std::uint8_t* data, std::size_t size, std::uint16_t sequence);
    // RFC 1071 Internet checksum.
    static std::uint16_t Checksum(const std::uint8_t* data, std::size_t size);

private:
    struct Resolution;
    bool OpenSocket();
    bool Send();
    Status Fail(std::string why);

    int fd_ = -1;
    bool refused_ = false;
    Status status_ = Status::Idle;
    std::string error_;
    std::string host_;
    std::uint32_t address_ = 0;  // network order, 0 while unresolved
    std::shared_ptr<Resolution> resolving_;
    std::uint16_t sequence_ = 0;
    bool sent_ = false;
    double sentMonotonic_ = 0;
    double sentRealtime_ = 0;
    double rttMs_ = 0;
};

}  // namespace qirova
