// A bounded attack on the leaderboard service, loopback only: the real service binary
// runs as a child process with a temporary data folder, and this program
//   1. holds 200 slow connections (a header byte every second) and 200 idle ones, and
//      meanwhile sends health checks and logins, each of which must be answered within 1 s;
//   2. floods it with requests whose headers grow far past any sane size, sampling the
//      child's resident memory, which must stay under 150 MB, and checks it still serves.
// It prints every figure and exits 1 when a check fails.
//
//   leaderboard_attack SERVICE_BINARY [service flags...]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SLOW = 200;
constexpr int IDLE = 200;
constexpr double ANSWER_WITHIN_MS = 1000.0;
constexpr double RSS_LIMIT_MB = 150.0;
constexpr int FLOOD_REQUESTS = 16;
constexpr int FLOOD_PARALLEL = 4;
constexpr size_t FLOOD_BYTES = 48u << 20;  ///< headers each flood request tries to send

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool sendAll(int fd, const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
        const ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

/// Sends `request` on a new connection and waits up to `timeoutMs` for a complete status
/// line; the status, or 0 when none came in time. `ms` gets the time taken.
int ask(int port, const std::string& request, double timeoutMs, double& ms) {
    const auto t0 = Clock::now();
    const int fd = connectTo(port);
    int status = 0;
    if (fd >= 0 && sendAll(fd, request)) {
        std::string got;
        char buf[4096];
        while (got.find("\r\n") == std::string::npos) {
            const double left = timeoutMs - msSince(t0);
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left) + 1) <= 0) break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        if (got.rfind("HTTP/1.1 ", 0) == 0 && got.size() >= 12) status = std::atoi(got.c_str() + 9);
    }
    if (fd >= 0) ::close(fd);
    ms = msSince(t0);
    return status;
}

std::string healthRequest() { return "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"; }

std::string loginRequest(int n) {
    char device[40];
    std::snprintf(device, sizeof device, "%032x", 0xA77AC000 + n);
    const std::string body = std::string("{\"device\":\"") + device + "\",\"secret\":\"" + std::string(64, 'c') + "\"}";
    return "POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

double rssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

/// The service as a child process; reads its "listening on HOST:PORT" line.
struct Child {
    pid_t pid = -1;
    int port = -1;
    std::string dir;

    bool start(int argc, char** argv) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sprint-lb-attack-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        dir = pattern;
        int out[2];
        if (pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);  // a request log line each: not wanted here
            std::vector<std::string> args = {argv[1], "--port", "0", "--data-dir", dir};
            for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
            std::vector<char*> cargs;
            for (std::string& a : args) cargs.push_back(a.data());
            cargs.push_back(nullptr);
            execv(cargs[0], cargs.data());
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char c;
        while (text.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) text.push_back(c);
        close(out[0]);
        const size_t colon = text.rfind(':');
        if (text.rfind("listening on ", 0) != 0 || colon == std::string::npos) return false;
        port = std::atoi(text.c_str() + colon + 1);
        return port > 0;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

/// Phase 1: slow and idle connections held while health checks and logins are timed.
bool holdAndProbe(int port) {
    std::vector<int> slow, idle;
    for (int i = 0; i < SLOW; ++i) {
        const int fd = connectTo(port);
        if (fd >= 0 && sendAll(fd, "POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) slow.push_back(fd);
    }
    for (int i = 0; i < IDLE; ++i)
        if (const int fd = connectTo(port); fd >= 0) idle.push_back(fd);
    std::printf("held: %zu slow and %zu idle connections opened\n", slow.size(), idle.size());

    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> healthMs, loginMs;
    int healthBad = 0, loginBad = 0;
    const auto until = Clock::now() + std::chrono::seconds(6);
    for (int round = 0; Clock::now() < until; ++round) {
        double ms = 0;
        // A late answer still counts as its time; a missing one as the whole wait.
        if (ask(port, healthRequest(), 3000, ms) != 200) ++healthBad;
        healthMs.push_back(ms);
        if (round % 5 == 0) {
            const int s = ask(port, loginRequest(round), 3000, ms);
            if (s != 200) ++loginBad;
            loginMs.push_back(ms);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done = true;
    trickle.join();
    // How many of the held connections the service kept open all along.
    int slowOpen = 0, idleOpen = 0;
    auto stillOpen = [](int fd) {
        char c;
        const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    };
    for (int fd : slow) slowOpen += stillOpen(fd);
    for (int fd : idle) idleOpen += stillOpen(fd);
    for (int fd : slow) ::close(fd);
    for (int fd : idle) ::close(fd);

    const double healthMax = healthMs.empty() ? 0 : *std::max_element(healthMs.begin(), healthMs.end());
    const double loginMax = loginMs.empty() ? 0 : *std::max_element(loginMs.begin(), loginMs.end());
    std::printf("under hold: %zu health checks, %d unanswered, slowest %.1f ms; %zu logins, %d refused or "
                "unanswered, slowest %.1f ms; afterwards %d slow and %d idle still open\n",
                healthMs.size(), healthBad, healthMax, loginMs.size(), loginBad, loginMax, slowOpen, idleOpen);
    return healthBad == 0 && loginBad == 0 && healthMax < ANSWER_WITHIN_MS && loginMax < ANSWER_WITHIN_MS;
}

/// One request whose headers grow until the service stops reading or FLOOD_BYTES are sent.
size_t floodOnce(int port) {
    const int fd = connectTo(port);
    if (fd < 0) return 0;
    const timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    size_t sent = 0;
    std::string chunk;
    if (sendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n")) {
        for (int line = 0; sent < FLOOD_BYTES; ++line) {
            chunk.clear();
            for (int i = 0; i < 64; ++i)
                chunk += "X-Pad-" + std::to_string(line * 64 + i) + ": " + std::string(1000, 'p') + "\r\n";
            if (!sendAll(fd, chunk)) break;
            sent += chunk.size();
        }
        sendAll(fd, "\r\n");
    }
    ::close(fd);
    return sent;
}

bool flood(const Child& child) {
    const double before = rssMb(child.pid);
    std::atomic<bool> done{false};
    std::atomic<double> peak{before};
    std::thread sampler([&] {
        while (!done) {
            const double r = rssMb(child.pid);
            if (r > peak) peak = r;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::atomic<int> next{0};
    std::atomic<size_t> sentTotal{0};
    const auto t0 = Clock::now();
    std::vector<std::thread> senders;
    for (int t = 0; t < FLOOD_PARALLEL; ++t)
        senders.emplace_back([&] {
            while (next++ < FLOOD_REQUESTS) sentTotal += floodOnce(child.port);
        });
    for (auto& t : senders) t.join();
    const double floodMs = msSince(t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    done = true;
    sampler.join();
    double ms = 0;
    const int status = ask(child.port, healthRequest(), 3000, ms);
    const double after = rssMb(child.pid);
    std::printf("header flood: %d requests (%d at once), %.1f MB of headers sent in %.0f ms; resident %.1f MB "
                "before, peak %.1f MB, %.1f MB after; health afterwards %d in %.1f ms\n",
                FLOOD_REQUESTS, FLOOD_PARALLEL, static_cast<double>(sentTotal.load()) / (1 << 20), floodMs, before,
                peak.load(), after, status, ms);
    return status == 200 && peak < RSS_LIMIT_MB;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: leaderboard_attack SERVICE_BINARY [service flags...]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const auto t0 = Clock::now();
    Child child;
    if (!child.start(argc, argv)) {
        std::fprintf(stderr, "leaderboard_attack: cannot start %s\n", argv[1]);
        return 1;
    }
    std::printf("leaderboard_attack: service pid %d on 127.0.0.1:%d\n", child.pid, child.port);
    const bool held = holdAndProbe(child.port);
    const bool flooded = flood(child);
    std::printf("leaderboard_attack: hold %s, flood %s (%.1f s)\n", held ? "passed" : "FAILED",
                flooded ? "passed" : "FAILED", msSince(t0) / 1000.0);
    return held && flooded ? 0 : 1;
}
