/*
 * Measures the round trip of one ICMP echo at a time without blocking the caller. Start opens the
 * socket on first use, turns the host into an address and sends at once when the address is known;
 * otherwise Poll sends after the lookup has finished. Poll then reads replies until one carries
 * the current sequence number. The lookup thread and the ping share nothing but a Resolution,
 * guarded by its mutex.
 */
#include "session/IcmpPing.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace qirova {

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

constexpr std::size_t kPayloadSize = 16;

}  // namespace

// A name lookup on its own thread; the thread keeps the state alive until it ends, so dropping
// the ping while a lookup runs neither blocks nor leaks.
struct IcmpPing::Resolution {
    std::mutex mutex;
    // Set last, under the mutex; address and error hold the result once it is true, and address 0
    // then means that the lookup failed.
    bool done = false;
    std::uint32_t address = 0;
    std::string error;
};

IcmpPing::IcmpPing() = default;

IcmpPing::~IcmpPing() {
    if (fd_ >= 0) close(fd_);
}

std::uint16_t IcmpPing::Checksum(const std::uint8_t* data, std::size_t size) {
    // Adds big-endian 16-bit words and folds the carries back in: FF FF 00 02 sums to 0x10001,
    // folds to 0x0002, and the complement is 0xFFFD. An odd last byte counts as the high half of a
    // word.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) sum += std::uint32_t(data[i]) << 8 | data[i + 1];
    if (size % 2) sum += std::uint32_t(data[size - 1]) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint16_t(~sum);
}

std::vector<std::uint8_t> IcmpPing::BuildEchoRequest(std::uint16_t sequence) {
    // Zero-filled because checksum bytes 2 and 3 must be zero while the sum over the whole packet
    // is taken.
    std::vector<std::uint8_t> packet(8 + kPayloadSize, 0);
    packet[0] = ICMP_ECHO;
    packet[1] = 0;
    packet[6] = std::uint8_t(sequence >> 8);
    packet[7] = std::uint8_t(sequence);
    for (std::size_t i = 0; i < kPayloadSize; ++i) packet[8 + i] = std::uint8_t('a' + i);
    const std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = std::uint8_t(sum >> 8);
    packet[3] = std::uint8_t(sum);
    return packet;
}

bool IcmpPing::IsEchoReply(const std::uint8_t* data, std::size_t size, std::uint16_t sequence) {
    if (size < 8) return false;
    return data[0] == ICMP_ECHOREPLY && data[1] == 0 && (std::uint16_t(data[6] << 8 | data[7]) == sequence);
}

bool IcmpPing::OpenSocket() {
    if (fd_ >= 0) return true;
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ < 0) {
        const int e = errno;
        // These codes count as a refusal by the system; others, such as EMFILE, are ordinary
        // failures with their own text.
        refused_ = e == EACCES || e == EPERM || e == EPROTONOSUPPORT || e == EAFNOSUPPORT || e == EINVAL;
        error_ = std::string("ICMP datagram socket refused by the system (") + std::strerror(e) +
                 "); see net.ipv4.ping_group_range";
        if (!refused_) error_ = std::string("ICMP socket failed: ") + std::strerror(e);
        return false;
    }
    refused_ = false;
    const int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);  // kernel receive time, when offered
    return true;
}

bool IcmpPing::Start(const std::string& host) {
    Cancel();
    error_.clear();
    if (!OpenSocket()) {
        status_ = Status::Failed;
        return false;
    }
    if (host.empty()) {
        error_ = "no address to ping";
        status_ = Status::Failed;
        return false;
    }
    // A repeated host keeps its address, or its lookup still under way, so pinging it again starts
    // no second thread.
    if (host != host_) {
        host_ = host;
        address_ = 0;
        in_addr literal{};
        if (inet_pton(AF_INET, host.c_str(), &literal) == 1) {
            address_ = literal.s_addr;
        } else {
            auto state = std::make_shared<Resolution>();
            resolving_ = state;
            std::thread([state, host] {
                addrinfo hints{};
                hints.ai_family = AF_INET;
                hints.ai_socktype = SOCK_DGRAM;
                addrinfo* list = nullptr;
                const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
                // Locked after getaddrinfo has returned, so Poll never waits for the lookup
                // itself.
                std::lock_guard<std::mutex> lock(state->mutex);
                if (rc == 0 && list) {
                    state->address = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
                } else {
                    state->error = "cannot resolve \"" + host + "\": " + gai_strerror(rc);
                }
                if (list) freeaddrinfo(list);
                state->done = true;
            }).detach();
        }
    }
    // A fresh number for each echo keeps a late reply to the previous one from matching; 65535
    // wraps to 0.
    ++sequence_;
    sent_ = false;
    status_ = Status::Waiting;
    if (address_ && !Send()) return false;
    return true;
}

bool IcmpPing::Send() {
    const std::vector<std::uint8_t> packet = BuildEchoRequest(sequence_);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address_;
    // The monotonic time gives a round trip that clock changes cannot disturb; the wall-clock time
    // is needed to compare with the kernel's receive stamp.
    sentMonotonic_ = Seconds(CLOCK_MONOTONIC);
    sentRealtime_ = Seconds(CLOCK_REALTIME);
    if (sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        Fail(std::string("echo request not sent: ") + std::strerror(errno));
        return false;
    }
    sent_ = true;
    return true;
}

IcmpPing::Status IcmpPing::Fail(std::string why) {
    error_ = std::move(why);
    status_ = Status::Failed;
    return status_;
}

IcmpPing::Status IcmpPing::Poll() {
    if (status_ != Status::Waiting) return status_;
    if (!sent_) {
        if (resolving_) {
            std::lock_guard<std::mutex> lock(resolving_->mutex);
            if (!resolving_->done) return status_;
            address_ = resolving_->address;
            if (!address_) {
                std::string why = resolving_->error;
                host_.clear();  // try the lookup again next time
                resolving_.reset();
                return Fail(std::move(why));
            }
        }
        resolving_.reset();
        if (!Send()) return status_;
    }
    // Drains the socket, skipping replies that do not match. An empty queue leaves the status at
    // Waiting; there is no timeout here, so the caller decides when to give up and cancel.
    for (;;) {
        std::uint8_t buffer[512];
        alignas(cmsghdr) char control[256];
        iovec iov{buffer, sizeof buffer};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd_, &msg, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return status_;
            if (errno == EINTR) continue;
            return Fail(std::string("no echo reply: ") + std::strerror(errno));
        }
        if (!IsEchoReply(buffer, std::size_t(n), sequence_)) continue;  // an older or foreign reply
        double rtt = Seconds(CLOCK_MONOTONIC) - sentMonotonic_;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec ts{};
                std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                const double stamped = double(ts.tv_sec) + double(ts.tv_nsec) / 1e9 - sentRealtime_;
                // The stamp leaves out the time the reply sat in the queue: stamped 20 ms after
                // sending but polled at 33 ms, the result is 20 ms. A value outside 0 to rtt means
                // the wall clock moved, and the monotonic figure stays.
                if (stamped >= 0 && stamped <= rtt) rtt = stamped;
            }
        }
        rttMs_ = rtt * 1000.0;
        status_ = Status::Done;
        return status_;
    }
}

void IcmpPing::Cancel() {
    // A finished ping keeps its Done or Failed status; the socket and any running lookup stay for
    // the next Start.
    if (status_ == Status::Waiting) status_ = Status::Idle;
    sent_ = false;
}

}  // namespace qirova
