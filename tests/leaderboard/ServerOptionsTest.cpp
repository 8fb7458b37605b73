/*
 * Checks how the server's settings are put together from defaults, environment and command line,
 * and how the ten best of a board are printed. The option tests go through a small wrapper that
 * replaces the process environment with a map, so they neither read nor change real variables. The
 * report test needs a running service, because it logs players in before writing their entries
 * straight into the store.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LeaderboardTestKit.h"
#include "server/BoardReport.h"
#include "server/ServerOptions.h"

using server::ServerOptions;

namespace {

/// Parses `args` with the given environment.
bool parse(const std::vector<std::string>& args, const std::map<std::string, std::string>& env, ServerOptions& out,
           std::string& error) {
    return ServerOptions::parse(
        args,
        [&env](const char* name) -> const char* {
            // A null pointer stands for an unset variable, which differs from one set to an empty
            // string. The returned pointer belongs to the map, which outlives the call.
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        out, error);
}

TEST(ServerOptionsTest, DefaultsEnvironmentAndFlagsInThatOrder) {
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, {}, o, error)) << error;
    EXPECT_EQ(o.command, ServerOptions::Command::Serve);
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, ServerOptions::DEFAULT_PORT);
    EXPECT_EQ(o.dataDir, "leaderboard-data");

    const std::map<std::string, std::string> env = {{"SPRINT_LEADERBOARD_PORT", "9100"},
                                                    {"SPRINT_LEADERBOARD_DATA", "/var/lib/lb"}};
    ASSERT_TRUE(parse({}, env, o, error));
    // Both values replace the defaults just checked; the next call passes the same environment and
    // shows flags winning over it.
    EXPECT_EQ(o.port, 9100);
    EXPECT_EQ(o.dataDir, "/var/lib/lb");
    ASSERT_TRUE(parse({"serve", "--port", "0", "--data-dir", "here", "--rate", "2.5", "--threads", "4"}, env, o, error));
    // 0 has to survive as a real value; treating it as "not given" would bring back 9100 from the
    // environment.
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.dataDir, "here");
    EXPECT_DOUBLE_EQ(o.limits.requestsPerSecond, 2.5);
    EXPECT_EQ(o.limits.threads, 4);
    EXPECT_EQ(o.limits.rerunWorkers, 0) << "half the cores unless asked";
    // The setting itself stays 0 and the count is worked out on request. It must be at least 1
    // even on a single core, where half rounds down to 0.
    EXPECT_GE(o.limits.rerunWorkerCount(), 1);
    ASSERT_TRUE(parse({"--rerun-workers", "3", "--rerun-queue", "7"}, {}, o, error)) << error;
    EXPECT_EQ(o.limits.rerunWorkers, 3);
    EXPECT_EQ(o.limits.rerunWorkerCount(), 3);
    EXPECT_EQ(o.limits.rerunQueue, 7u);
    for (const char* flag : {"--rerun-workers", "--rerun-queue"})
        EXPECT_NE(ServerOptions::usage().find(flag), std::string::npos) << flag;

    ASSERT_TRUE(parse({"top", "--event", "400m", "--data-dir", "d"}, {}, o, error));
    EXPECT_EQ(o.command, ServerOptions::Command::Top);
    EXPECT_EQ(o.board, 3);
}

TEST(ServerOptionsTest, BadValuesAreRefusedWithTheFlagNamed) {
    // Covers a port above 65535, trailing letters after a number, a flag without its value, an
    // unknown flag, a missing or unknown event, and values that are empty, negative or zero where
    // that is not allowed.
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"--port", "70000"}, "--port"},
        {{"--port", "12ab"}, "--port"},
        {{"--port"}, "--port"},
        {{"--verbose", "1"}, "--verbose"},
        {{"top"}, "--event"},
        {{"top", "--event", "800m"}, "--event"},
        {{"--event", "100m"}, "--event"},  // only for top
        {{"--rate", "-1"}, "--rate"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--rerun-workers", "-1"}, "--rerun-workers"},
        {{"--rerun-queue", "0"}, "--rerun-queue"},
        {{"--rerun-queue", "many"}, "--rerun-queue"},
    };
    for (const auto& [args, flag] : cases) {
        ServerOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, {}, o, error)) << flag;
        EXPECT_NE(error.find(flag), std::string::npos) << error;
    }
    ServerOptions o;
    std::string error;
    // Environment values are checked as well, and the error names the variable, since the user
    // typed no flag.
    EXPECT_FALSE(parse({}, {{"SPRINT_LEADERBOARD_PORT", "high"}}, o, error));
    EXPECT_NE(error.find("SPRINT_LEADERBOARD_PORT"), std::string::npos);
}

TEST(BoardReportTest, TopTenListsPlaceNamesAndTime) {
    lbtest::RunningService service;
    ASSERT_TRUE(service.ok());
    // An empty board gives a sentence of its own rather than an empty string.
    EXPECT_EQ(server::BoardReport::topTen(service.store(), 1), "board 100m has no entries\n");
    lbtest::RawClient http(service.port());
    for (int i = 0; i < 12; ++i) {
        lbtest::Device d(i);
        ASSERT_TRUE(d.login(http));
        // Times fall by a quarter second per player, from 12.0 s for Bot0 to 9.25 s for Bot11, so
        // the last one seeded leads and Bot2, at 11.5 s, is tenth. Quarters are exact in binary,
        // so no rounding disturbs the order.
        ASSERT_TRUE(lbtest::seedEntry(service.store(), d.player, 1, 12.0f - 0.25f * i, "Bot" + std::to_string(i)));
    }
    const std::string report = server::BoardReport::topTen(service.store(), 1);
    const auto lines = std::count(report.begin(), report.end(), '\n');
    // One line break per entry and none for a heading.
    EXPECT_EQ(lines, 10);
    // The place is padded to two characters, so " 1" lines up with "10".
    EXPECT_EQ(report.substr(0, report.find('\n')).find(" 1  Runner "), 0u) << report;
    EXPECT_NE(report.find("Bot11"), std::string::npos);
    EXPECT_NE(report.find("9.250"), std::string::npos);
    // Bot1 (11.75 s) and Bot0 (12.0 s) are eleventh and twelfth.
    EXPECT_EQ(report.find("Bot1 "), std::string::npos);
    // The space after the name matters in both searches: a bare "Bot1" would also match Bot10 and
    // Bot11, which are on the list.
    EXPECT_EQ(report.find("Bot0 "), std::string::npos);
    // Searching back from the second-last character skips the final line break, so the text after
    // the one found is the whole last line.
    EXPECT_EQ(report.substr(report.rfind('\n', report.size() - 2) + 1).find("10  Runner "), 0u) << report;
}

}  // namespace
