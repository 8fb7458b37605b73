#pragma once
#include <functional>
#include <string>
#include <vector>

#include "server/LeaderboardServer.h"

namespace server {

/// The command line of sprint-leaderboard, with defaults from the environment:
///   sprint-leaderboard [serve] [--host H] [--port N] [--data-dir DIR | --database URL] [--rate R]
///                      [--burst B] [--threads T] [--max-connections N]
///                      [--max-connections-per-address N] [--request-seconds S]
///                      [--rerun-workers W] [--rerun-queue Q]
///   sprint-leaderboard top --event E [--data-dir DIR | --database URL]
/// SPRINT_LEADERBOARD_PORT, SPRINT_LEADERBOARD_DATA and SPRINT_LEADERBOARD_DATABASE give
/// the port, the data folder and the PostgreSQL URL when the flags do not.
class ServerOptions {
public:
    /// What the program does: serve, print a board's top ten, or print the usage.
    enum class Command { Serve, Top, Help };
    /// Port when neither --port nor SPRINT_LEADERBOARD_PORT names one.
    static constexpr int DEFAULT_PORT = 8470;
    /// Data folder when neither --data-dir nor SPRINT_LEADERBOARD_DATA names one.
    static constexpr const char* DEFAULT_DATA_DIR = "leaderboard-data";
    /// Loopback only unless the operator asks for more.
    static constexpr const char* DEFAULT_HOST = "127.0.0.1";

    Command command = Command::Serve;
    std::string host = DEFAULT_HOST;  ///< address to listen on
    int port = DEFAULT_PORT;  ///< 0: any free port (printed at start)
    std::string dataDir = DEFAULT_DATA_DIR;  ///< folder of the SQLite database
    std::string database;     ///< a postgresql:// URL; empty: SQLite in dataDir
    int board = -1;           ///< top: the board to print
    ServerLimits limits;      ///< rate limits and threads of the service

    /// Reads `args` (without the program name); `env` looks up an environment variable
    /// (nullptr when unset). False with the reason in `error` on a bad or unknown flag.
    static bool parse(const std::vector<std::string>& args, const std::function<const char*(const char*)>& env,
                      ServerOptions& out, std::string& error);
    /// The usage text, defaults included.
    static std::string usage();
};

}  // namespace server
