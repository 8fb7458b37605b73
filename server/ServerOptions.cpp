/*
 * Turns the command line and three environment variables into one ServerOptions value. parse
 * starts from the defaults, lays the environment over them and then the flags, so the later source
 * wins. It works on a local copy and assigns it to the caller's object only on success, so a
 * failed parse changes nothing but the error text. The two number readers keep the same rule for
 * single values: the target is written only when the whole text is a number in range.
 */
#include "server/ServerOptions.h"

#include <charconv>

#include "game/model/ServiceRules.h"

namespace server {
namespace {

// from_chars stops at the first character that does not fit, so the end pointer is compared too:
// "80x" is refused although 80 was read. Empty text, a leading space or a plus sign fails as well.
bool readInt(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool readNumber(const std::string& text, double lo, double hi, double& out) {
    // stod reports text that is no number, or one too large for a double, by throwing; both become
    // a plain false here.
    try {
        size_t used = 0;
        const double v = std::stod(text, &used);
        // The range test is written as a negation so that NaN, for which each comparison is false,
        // is refused. Infinity fails against the upper bound.
        if (used != text.size() || !(v >= lo && v <= hi)) return false;
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool ServerOptions::parse(const std::vector<std::string>& args, const std::function<const char*(const char*)>& env,
                          ServerOptions& out, std::string& error) {
    ServerOptions o;
    // A variable set to the empty string counts as unset and leaves the default. A bad port here
    // fails the parse even if --port is also given, since flags are read later.
    if (const char* p = env("SPRINT_LEADERBOARD_PORT"); p && *p) {
        if (!readInt(p, 0, 65535, o.port)) {
            error = "SPRINT_LEADERBOARD_PORT must be a port number 0 to 65535";
            return false;
        }
    }
    if (const char* d = env("SPRINT_LEADERBOARD_DATA"); d && *d) o.dataDir = d;
    if (const char* d = env("SPRINT_LEADERBOARD_DATABASE"); d && *d) o.database = d;

    size_t i = 0;
    // The command word is recognised only as the first argument. "serve" is merely skipped,
    // because Serve is already the default.
    if (i < args.size() && args[i] == "top") {
        o.command = Command::Top;
        ++i;
    } else if (i < args.size() && args[i] == "serve") {
        ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parse at once, so later arguments are not checked and "top --help" works
        // without --event. A bad value before it has already failed, and "--host --help" takes it
        // as the host's value.
        if (a == "--help" || a == "-h") {
            o.command = Command::Help;
            out = o;
            return true;
        }
        // Everything past this point takes a value, so a last argument standing alone is an error.
        // The rfind at position 0 is a starts-with test that picks the message: "--port" needs a
        // value, "foo" is unknown.
        if (i + 1 >= args.size()) {
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a;
            return false;
        }
        // Consumes the value here; the loop's own increment then moves on to the next flag.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--host") {
            o.host = v;
        } else if (a == "--port") {
            ok = readInt(v, 0, 65535, o.port);
        } else if (a == "--data-dir") {
            o.dataDir = v;
            ok = !v.empty();
        } else if (a == "--rate") {
            ok = readNumber(v, 0.0, 1e6, o.limits.requestsPerSecond);
        } else if (a == "--burst") {
            ok = readNumber(v, 1.0, 1e6, o.limits.requestBurst);
        } else if (a == "--threads") {
            ok = readInt(v, 1, 1024, o.limits.threads);
        } else if (a == "--database") {
            o.database = v;
            ok = v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0;
        } else if (a == "--max-connections") {
            ok = readInt(v, 1, 1000000, o.limits.maxConnections);
        } else if (a == "--max-connections-per-address") {
            ok = readInt(v, 1, 1000000, o.limits.maxConnectionsPerAddress);
        } else if (a == "--rerun-workers") {
            ok = readInt(v, 0, 1024, o.limits.rerunWorkers);
        } else if (a == "--rerun-queue") {
            // Read through an int because readInt cannot write a size_t. The lower bound of 1 also
            // keeps the cast from meeting a negative number.
            int queue = 0;
            ok = readInt(v, 1, 1000000, queue);
            if (ok) o.limits.rerunQueue = static_cast<size_t>(queue);
        } else if (a == "--request-seconds") {
            // A zero limit is refused: the shortest time that can be set is a tenth of a second.
            ok = readNumber(v, 0.1, 3600.0, o.limits.requestSeconds);
        } else if (a == "--event" && o.command == Command::Top) {
            // Reached only after the "top" command; with "serve" the flag falls through to the
            // unknown-flag error. A negative board means the text was not accepted.
            o.board = game::ServiceRules::boardFromText(v);
            ok = o.board >= 0;
        } else {
            error = "unknown flag " + a;
            return false;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
    }
    // The board is still -1 when no --event was given, as there is no default board to print.
    if (o.command == Command::Top && o.board < 0) {
        error = "top needs --event 60m, 100m, 200m, 400m, 4 (user scores) or 5 (best racer scores)";
        return false;
    }
    out = o;
    return true;
}

// Only the port and the data folder are taken from the constants. The other defaults are typed
// into the text, so a changed default must be changed here by hand too.
std::string ServerOptions::usage() {
    return "usage:\n"
           "  sprint-leaderboard [serve] [--host H] [--port N] [--data-dir DIR | --database URL] [--rate R] [--burst B]\n"
           "                     [--threads T] [--max-connections N] [--max-connections-per-address N]\n"
           "                     [--request-seconds S] [--rerun-workers W] [--rerun-queue Q]\n"
           "  sprint-leaderboard top --event 100m [--data-dir DIR | --database URL]\n"
           "\n"
           "  --host H       address to listen on (default 127.0.0.1: loopback only)\n"
           "  --port N       port (default " +
           std::to_string(DEFAULT_PORT) +
           ", or SPRINT_LEADERBOARD_PORT; 0 = any free port)\n"
           "  --data-dir DIR folder of the database leaderboard.db (default ./" +
           DEFAULT_DATA_DIR +
           ", or SPRINT_LEADERBOARD_DATA)\n"
           "  --rate R       requests per second each player earns back (default 5; 0 = no limit)\n"
           "  --burst B      requests each player may make at once (default 40)\n"
           "  --database URL a PostgreSQL database, postgresql://user@host:port/name (or\n"
           "                 SPRINT_LEADERBOARD_DATABASE); any number of services may share it.\n"
           "                 Without it: SQLite in the data folder\n"
           "  --threads T    worker threads that run requests (default 32)\n"
           "  --max-connections N              open connections in all (default 4096)\n"
           "  --max-connections-per-address N  open connections from one address (default 64)\n"
           "  --request-seconds S  time a client has to send a whole request (default 10)\n"
           "  --rerun-workers W  threads that re-run submitted runs (default 0: half the cores)\n"
           "  --rerun-queue Q    submitted runs that may wait for a re-run; more are told to\n"
           "                     retry later (default 64)\n"
           "  --event E      for top: 60m, 100m, 200m, 400m, 4 (user scores) or 5 (best racer scores)\n";
}

}  // namespace server
