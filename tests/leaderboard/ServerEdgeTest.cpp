/*
 * Drives a running leaderboard service over plain TCP sockets, to check what it does with requests
 * and connections that a normal HTTP client would not produce. The helpers build on each other:
 * one opens a connection from a chosen loopback address, one sends, one reads until the peer
 * closes or time runs out, and the health probe joins all three into a single status. Most tests
 * first push the service over a limit or stop it, then use that probe to show that it still
 * serves. The last test instead compares the service's own counters with the requests sent to it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardTestKit.h"
#include "engine/core/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

/// A raw connection to the service from `source` (any 127.x.y.z address).
int connectFrom(int port, const char* source = "127.0.0.1") {
    // The source port stays 0, so the system picks a free one, while the bound source address
    // decides which client the service believes it is talking to. Returns -1 on failure, with the
    // socket already closed; on success the caller must close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A send may take only part of the data, so the loop goes on from the byte after the last one
// accepted. MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
// SIGPIPE would end the test process. False means that the peer was gone before everything was
// sent.
bool sendAll(int fd, const std::string& s) {
    for (size_t sent = 0; sent < s.size();) {
        const ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

/// What the service sends until it closes the connection or `seconds` pass; `closed`
/// tells which.
std::string readUntilClosed(int fd, double seconds, bool& closed) {
    std::string got;
    closed = false;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    char buf[4096];
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop look at the deadline again even when nothing
        // arrives, so a call overruns `seconds` by about one slice at most.
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // 0 is an orderly close and a negative result is typically a reset; both count as closed,
        // and what was read before is kept.
        if (n <= 0) {
            closed = true;
            break;
        }
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

/// The status of a health check sent from `source`, or 0 when none came.
int health(int port, const char* source = "127.0.0.1") {
    const int fd = connectFrom(port, source);
    if (fd < 0) return 0;
    // "Connection: close" asks the service to hang up after its answer, which ends the read early
    // instead of letting it run the full 5 seconds.
    sendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    bool closed = false;
    const std::string got = readUntilClosed(fd, 5.0, closed);
    ::close(fd);
    // The prefix "HTTP/1.1 " is 9 characters long, so atoi starts at the status code and stops at
    // the space after it: "HTTP/1.1 200 OK" gives 200.
    return got.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(got.c_str() + 9) : 0;
}

// Silences the log for the length of each test and restores it afterwards, since the setting is
// global to the process.
struct ServerEdgeTest : ::testing::Test {
    void SetUp() override { engine::Log::setQuiet(true); }
    void TearDown() override { engine::Log::setQuiet(false); }
};

TEST_F(ServerEdgeTest, OversizedOrTooManyHeadersAreRefusedAndTheServiceServesOn) {
    lbtest::RunningService service;
    ASSERT_TRUE(service.ok());
    struct Case {
        const char* what;
        std::string headers;
    };
    std::string many;
    for (int i = 0; i < 80; ++i) many += "X-H" + std::to_string(i) + ": v\r\n";
    // Three ways to be too large: one long line, many short lines (81 with Host), and 4,194,304
    // bytes without a line break until their end.
    const std::vector<Case> cases = {
        {"one 20 KB header", "X-Big: " + std::string(20000, 'b') + "\r\n"},
        {"80 small headers", many},
        {"a 4 MB flood", std::string(4 << 20, 'x')},
    };
    for (const Case& c : cases) {
        const int fd = connectFrom(service.port());
        ASSERT_GE(fd, 0);
        // The result is ignored on purpose: the service may refuse and stop reading before the
        // whole request has gone out, and the answer read next is what counts.
        sendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n");
        bool closed = false;
        const std::string got = readUntilClosed(fd, 5.0, closed);
        ::close(fd);
        EXPECT_EQ(got.rfind("HTTP/1.1 431", 0), 0u) << c.what << ": " << got.substr(0, 60);
        EXPECT_TRUE(closed) << c.what;
        // A fresh connection after each case shows that the refusal cost only the connection that
        // caused it.
        EXPECT_EQ(health(service.port()), 200) << c.what;
    }
}

TEST_F(ServerEdgeTest, ARequestTricklingPastItsDeadlineIsDroppedUnanswered) {
    server::ServerLimits limits = lbtest::testLimits();
    // The text below has 142 bytes, so at 100 ms each it would take about 14 seconds, far beyond
    // this half second. It also lacks the blank line that ends the headers, so the request is
    // never complete.
    limits.requestSeconds = 0.5;
    lbtest::RunningService service(limits);
    ASSERT_TRUE(service.ok());
    const int fd = connectFrom(service.port());
    ASSERT_GE(fd, 0);
    // A byte every 100 ms: each read is quick, the whole request is not.
    const std::string request = "POST /v1/login HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(100, 's');
    bool closed = false;
    std::string got;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        if (::send(fd, &request[i], 1, MSG_NOSIGNAL) != 1) {
            closed = true;
            break;
        }
        // This read is also the pause between bytes: it waits about 0.1 s, collects anything sent
        // back and notices a close, which ends the loop.
        got += readUntilClosed(fd, 0.1, closed);
    }
    ::close(fd);
    EXPECT_TRUE(closed);
    EXPECT_EQ(got, "");
    EXPECT_EQ(health(service.port()), 200);
}

TEST_F(ServerEdgeTest, ConnectionsBeyondTheCapOfAnAddressAreClosedOthersAreServed) {
    server::ServerLimits limits = lbtest::testLimits();
    limits.maxConnectionsPerAddress = 3;
    lbtest::RunningService service(limits);
    ASSERT_TRUE(service.ok());
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) held.push_back(connectFrom(service.port()));
    for (int fd : held) ASSERT_GE(fd, 0);
    // connect() returns once the kernel has finished the handshake, possibly before the service
    // has accepted the connection and counted it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the service accept them
    const int fourth = connectFrom(service.port());
    // Connecting still succeeds for the same reason, so the refusal can only show as a close
    // without a single byte.
    ASSERT_GE(fourth, 0);
    bool closed = false;
    EXPECT_EQ(readUntilClosed(fourth, 5.0, closed), "");
    EXPECT_TRUE(closed);
    ::close(fourth);
    // Another address is not affected.
    EXPECT_EQ(health(service.port(), "127.0.0.2"), 200);
    // A freed place is taken again.
    ::close(held.back());
    held.pop_back();
    int status = 0;
    // The service learns of the closed connection in its own time, so early probes may still be
    // turned away and give 0. Up to 50 attempts with 20 ms between them allow at least a second.
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        status = health(service.port());
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, 200);
    for (int fd : held) ::close(fd);
}

// Tests that stop a service send requests meant to find nobody; had another test process
// been given the port meanwhile, they would reach (and write into) its service.
TEST_F(ServerEdgeTest, AStoppedServiceKeepsItsPortFromOtherBindsAndServesThereAgain) {
    lbtest::RunningService service;
    ASSERT_TRUE(service.ok());
    const int port = service.port();
    service.stop();
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(other, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The bind must fail although nobody is listening: the stopped service still holds the port.
    EXPECT_NE(::bind(other, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ::close(other);
    EXPECT_LT(connectFrom(port), 0);  // nobody answers while stopped
    ASSERT_TRUE(service.start());
    EXPECT_EQ(service.port(), port);
    EXPECT_EQ(health(port), 200);
}

TEST_F(ServerEdgeTest, HealthCountsRequestsSubmissionsAndConnections) {
    lbtest::RunningService service;
    ASSERT_TRUE(service.ok());
    lbtest::RawClient http(service.port());
    lbtest::Device d(1);
    ASSERT_TRUE(d.login(http));
    // The submission, then its ticket asked for until the re-run is in: each one request.
    lbtest::Answer a = http.post("/v1/submit", {{"package", lbtest::validPackage(1)}}, d.session);
    int requests = 2;
    ASSERT_EQ(a.status, 202) << a.error();
    const std::string ticket = a.body.value("ticket", std::string());
    // Status 202 means that the outcome is still pending. Every poll adds one to `requests`, and
    // 3000 rounds of 5 ms bound the wait to roughly 15 seconds plus the requests themselves.
    for (int i = 0; i < 3000 && a.status == 202; ++i, ++requests) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        a = http.post("/v1/submission", {{"ticket", ticket}}, d.session);
    }
    ASSERT_EQ(a.status, 200) << a.error();
    // Board 9 is answered with 400, which makes this the one request counted as refused below.
    EXPECT_EQ(http.post("/v1/place", {{"board", 9}}, d.session).status, 400);
    httplib::Client raw("127.0.0.1", service.port());
    auto res = raw.Get("/v1/health");
    ASSERT_TRUE(res);
    const lbtest::json h = lbtest::json::parse(res->body);
    EXPECT_TRUE(h["ok"]);
    // With three polls, for example, the loop leaves `requests` at 5 and the service must report
    // 6.
    EXPECT_EQ(h["requests"], requests + 1);
    EXPECT_EQ(h["refused"], 1);
    EXPECT_EQ(h["submissions"], 1);
    EXPECT_EQ(h["rerunLoad"], 0);
    // A lower bound, because the connection carrying this health request is open itself and the
    // other client may hold one too.
    EXPECT_GE(h["openConnections"], 1);
}

}  // namespace
