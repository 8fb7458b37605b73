// sprint-leaderboard: the game's leaderboard service, and its operator's top-ten view.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "server/BoardReport.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardStore.h"
#include "server/ServerOptions.h"

int main(int argc, char** argv) {
    using server::ServerOptions;
    std::vector<std::string> args(argv + 1, argv + argc);
    ServerOptions options;
    std::string error;
    if (!ServerOptions::parse(args, [](const char* name) { return std::getenv(name); }, options, error)) {
        std::fprintf(stderr, "sprint-leaderboard: %s\n\n%s", error.c_str(), ServerOptions::usage().c_str());
        return 2;
    }
    if (options.command == ServerOptions::Command::Help) {
        std::fputs(ServerOptions::usage().c_str(), stdout);
        return 0;
    }
    // PostgreSQL when named (each request worker and each re-run worker may hold a
    // connection), else SQLite in the data folder.
    auto store = options.database.empty()
                     ? server::LeaderboardStore::open(options.dataDir, error)
                     : server::LeaderboardStore::openPostgres(options.database, error,
                                                              options.limits.threads + options.limits.rerunWorkerCount());
    if (!store) {
        std::fprintf(stderr, "sprint-leaderboard: %s\n", error.c_str());
        return 1;
    }
    if (options.command == ServerOptions::Command::Top) {
        std::fputs(server::BoardReport::topTen(*store, options.board).c_str(), stdout);
        return 0;
    }

    // SIGINT and SIGTERM end the service cleanly: every thread blocks them and one waits
    // for them, so stopping never runs inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::LeaderboardServer service(*store, options.limits);
    const int port = service.bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "sprint-leaderboard: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::thread stopper([&service, &stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        engine::Log::write("sprint-leaderboard: stopping on signal " + std::to_string(signal));
        service.stop();
    });
    // The URL may hold a password: the log names only the kind of store.
    engine::Log::write("sprint-leaderboard: listening on " + options.host + ":" + std::to_string(port) +
                       (options.database.empty() ? ", data in " + options.dataDir : ", data in PostgreSQL"));
    std::printf("listening on %s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    const bool served = service.listen();
    if (!served) {
        std::fprintf(stderr, "sprint-leaderboard: serving failed\n");
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    return served ? 0 : 1;
}
