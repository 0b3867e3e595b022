// Datagrams go to the loopback address only.
#include "platform/net/Udp.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Kept in host order: every use in a sockaddr goes through htonl, while the server's API and
// UdpSender take and report it unconverted.
constexpr uint32_t kLoopback = 0x7F000001;

// A plain socket on 127.0.0.1 playing the device.
class Peer {
public:
    Peer()
    {
        // Port zero is left in the address, so bind picks a free ephemeral port; getsockname then
        // reads back which one it was.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Peer() { ::close(fd_); }
    uint16_t port() const { return port_; }
    // Each call is one datagram to the loopback address at the given port, with the bytes sent
    // unchanged.
    void sendTo(uint16_t port, const std::vector<uint8_t>& bytes) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(kLoopback);
        to.sin_port = htons(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // One datagram, or none within waitMs.
    std::vector<uint8_t> receive(int waitMs, uint16_t* fromPort = nullptr) const
    {
        // A poll timeout returns 0 and an error returns a negative value; both give an empty
        // vector, so an empty result cannot be told apart from an empty datagram.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return {};
        // 65536 bytes holds any UDP payload, so nothing is cut on the peer's side.
        std::vector<uint8_t> buf(65536);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A negative recvfrom result would otherwise be converted into a huge size; it becomes an
        // empty result instead.
        buf.resize(n > 0 ? static_cast<size_t>(n) : 0);
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return buf;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

struct Received {
    std::vector<uint8_t> data;
    UdpSender from;
    bool truncated;
};

class Collector {
public:
    // The lambda captures this, so the Collector must outlive every call the server makes to it;
    // the mutex is needed because the server calls it away from the test thread.
    UdpServer::Handler handler()
    {
        return [this](std::span<const uint8_t> d, const UdpSender& from, bool truncated) {
            std::lock_guard lk(m_);
            // The span does not own its bytes, so they are copied into the record.
            got_.push_back({{d.begin(), d.end()}, from, truncated});
        };
    }
    // Checks every 1 ms until at least n records exist or ms have passed; the lock is held only
    // for the check, so the handler is never blocked during the sleep.
    bool waitFor(size_t n, int ms = 2000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lk(m_);
                if (got_.size() >= n)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Returns a copy taken under the lock, so each call copies again and the caller can read it
    // without racing the handler.
    std::vector<Received> got()
    {
        std::lock_guard lk(m_);
        return got_;
    }

private:
    std::mutex m_;
    std::vector<Received> got_;
};

TEST(Udp, Ipv4TextIsFourNumbersUpTo255)
{
    // Valid text is exactly four dot-separated decimal fields, each 0 to 255; spaces at either
    // end, signs, a missing, extra or empty field, letters, empty text and a four-digit field are
    // all rejected.
    struct Case {
        const char* text;
        std::optional<uint32_t> address;
    };
    const Case cases[] = {
        {"192.168.2.205", 0xC0A802CD}, {"0.0.0.0", 0u},           {"255.255.255.255", 0xFFFFFFFF},
        {"127.0.0.1", kLoopback},      {"256.1.1.1", std::nullopt}, {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},   {"1.2..4", std::nullopt},    {" 1.2.3.4", std::nullopt},
        {"1.2.3.-4", std::nullopt},    {"1.2.3.4 ", std::nullopt},  {"a.b.c.d", std::nullopt},
        {"", std::nullopt},            {"0001.2.3.4", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseIpv4(QString::fromLatin1(c.text)), c.address) << c.text;
    // ipv4Text is the reverse of the first parse case.
    EXPECT_EQ(ipv4Text(0xC0A802CD), QStringLiteral("192.168.2.205"));
}

TEST(Udp, SendsAndHandsEachDatagramWithItsSenderToTheHandler)
{
    Peer peer;
    Collector c;
    UdpServer server;
    server.setHandler(c.handler());
    // Before activate() there is no socket, so send() reports false and nothing reaches the peer.
    EXPECT_FALSE(server.send(kLoopback, peer.port(), std::vector<uint8_t>{1})); // inactive
    ASSERT_TRUE(server.activate());
    ASSERT_NE(server.localPort(), 0);

    ASSERT_TRUE(server.send(kLoopback, peer.port(), std::vector<uint8_t>{0x10, 0x40, 0xFF, 0x3F, 0x16}));
    uint16_t from = 0;
    EXPECT_EQ(peer.receive(2000, &from), (std::vector<uint8_t>{0x10, 0x40, 0xFF, 0x3F, 0x16}));
    // The reply's source port is the server's own bound port, so one socket both sends and
    // receives.
    EXPECT_EQ(from, server.localPort());
    EXPECT_EQ(server.sentCount(), 1u);

    peer.sendTo(server.localPort(), {0xE5});
    ASSERT_TRUE(c.waitFor(1));
    const Received r = c.got().front();
    EXPECT_EQ(r.data, std::vector<uint8_t>{0xE5});
    EXPECT_EQ(r.from.address, kLoopback);
    EXPECT_EQ(r.from.port, peer.port());
    EXPECT_FALSE(r.truncated);
    // The count goes up once the handler has returned, which is just after the collector saw it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polled rather than read once, because handledCount rises only after the handler that fed the
    // collector has returned.
    while (server.handledCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(server.handledCount(), 1u);
}

TEST(Udp, DatagramLongerThanTheBufferArrivesCut)
{
    Peer peer;
    Collector c;
    // The constructor argument caps what one receive holds: a 9000-byte datagram yields its first
    // 8192 bytes with truncated set.
    UdpServer server(8192);
    server.setHandler(c.handler());
    ASSERT_TRUE(server.activate());
    peer.sendTo(server.localPort(), std::vector<uint8_t>(9000, 0x68));
    ASSERT_TRUE(c.waitFor(1));
    EXPECT_EQ(c.got().front().data.size(), 8192u);
    EXPECT_TRUE(c.got().front().truncated);
}

TEST(Udp, BindingIsKeptWhileInactiveAndReplacedAtOnceWhileActive)
{
    UdpServer server;
    ASSERT_TRUE(server.activate());
    const uint16_t first = server.localPort();
    // Deactivating drops the socket, so localPort reads 0 until the next activate.
    server.deactivate();
    EXPECT_FALSE(server.active());
    EXPECT_EQ(server.localPort(), 0);

    // Bind to the port we had, deactivate, activate: the same port again.
    ASSERT_TRUE(server.setBinding(first));
    ASSERT_TRUE(server.activate());
    EXPECT_EQ(server.localPort(), first);
    server.deactivate();
    ASSERT_TRUE(server.activate());
    EXPECT_EQ(server.localPort(), first);

    // A port someone else holds cannot be bound; the server is inactive then.
    Peer other;
    QString error;
    // The server is active here, so setBinding rebinds at once; the port is already held, the bind
    // fails, the server is left inactive and the error text starts with "bind:".
    EXPECT_FALSE(server.setBinding(other.port(), &error));
    EXPECT_FALSE(server.active());
    EXPECT_TRUE(error.startsWith(QStringLiteral("bind:"))) << error.toStdString();

    // With the bindings cleared, activate picks some free port again.
    server.clearBindings();
    ASSERT_TRUE(server.activate());
    EXPECT_NE(server.localPort(), 0);
}

TEST(Udp, DeactivateWaitsForTheRunningHandler)
{
    Peer peer;
    std::atomic<bool> inHandler{false};
    std::atomic<bool> finished{false};
    UdpServer server;
    // Atomics, because the handler writes these on the server's thread while the test thread reads
    // them.
    server.setHandler([&](std::span<const uint8_t>, const UdpSender&, bool) {
        inHandler = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    ASSERT_TRUE(server.activate());
    peer.sendTo(server.localPort(), {1});
    // Spinning until the handler has started makes deactivate run during its 50 ms sleep; finished
    // being true afterwards shows deactivate waited for it to return.
    while (!inHandler)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.deactivate();
    EXPECT_TRUE(finished);
}

} // namespace
