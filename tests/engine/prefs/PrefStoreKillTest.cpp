// A writer process is killed at random points; whatever its store had confirmed must
// be in the file afterwards, and the file must be a sound database.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/prefs/PrefStore.h"
#include "TempFolder.h"

using namespace engine;

namespace {

constexpr int ROUNDS = 6;
constexpr int TEXT_EVERY = 8;  // every 8th write is a 100 KB text, the others ints
constexpr size_t TEXT_BYTES = 100 * 1024;
constexpr int MAX_WRITES_BEFORE_KILL = 80;
constexpr int MAX_KILL_DELAY_US = 3000;  // lands the kill at varying points inside a write

std::string keyOf(int i) { return (i % TEXT_EVERY == 0 ? "t" : "k") + std::to_string(i); }

std::string textOf(int i) {
    std::string s = "text " + std::to_string(i) + ":";
    s.reserve(TEXT_BYTES);
    for (size_t j = 0; s.size() < TEXT_BYTES; ++j)
        s += static_cast<char>('a' + (static_cast<size_t>(i) * 7 + j) % 26);
    return s;
}

// Writes from `first` on until killed, reporting each write's index once it returned.
[[noreturn]] void runWriter(const std::string& path, int first, int reportFd) {
    auto store = PrefStore::open(path);
    if (!store) _exit(2);
    for (int i = first;; ++i) {
        const bool ok = i % TEXT_EVERY == 0 ? store->setString(keyOf(i), textOf(i)) : store->setInt(keyOf(i), i);
        if (!ok) _exit(3);
        const int32_t report = i;
        if (write(reportFd, &report, sizeof report) != sizeof report) _exit(4);
    }
}

// Reads reports until `count` arrived (count < 0: until the pipe closes); returns the
// highest index seen, or `highest` unchanged.
int readReports(int fd, int count, int highest) {
    for (int n = 0; count < 0 || n < count; ++n) {
        int32_t report;
        if (read(fd, &report, sizeof report) != sizeof report) break;
        EXPECT_EQ(report, highest + 1) << "writes are reported in order";
        highest = report;
    }
    return highest;
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

bool holdsWrite(PrefStore& store, int i) {
    return i % TEXT_EVERY == 0 ? store.getString(keyOf(i)) == textOf(i) : store.getInt(keyOf(i), -1) == i;
}

}  // namespace

TEST(PrefStoreKill, ConfirmedWritesSurviveAKilledWriter) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.file("prefs.db");
    Random rng(424242);
    int confirmed = -1;  // every write with an index up to this one had returned

    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int first = confirmed + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path, first, fds[1]);
        }
        close(fds[1]);
        confirmed = readReports(fds[0], rng.range(1, MAX_WRITES_BEFORE_KILL + 1), confirmed);
        usleep(static_cast<useconds_t>(rng.range(0, MAX_KILL_DELAY_US + 1)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        confirmed = readReports(fds[0], -1, confirmed);  // reports still in the pipe count too
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with exit code " << WEXITSTATUS(status);
        ASSERT_GE(confirmed, first) << "the writer confirmed nothing";

        ASSERT_EQ(integrityCheck(path), "ok");
        auto store = PrefStore::open(path);
        ASSERT_TRUE(store);
        for (int i = 0; i <= confirmed; ++i) ASSERT_TRUE(holdsWrite(*store, i)) << "confirmed write " << i;
        // The write in flight at the kill is either wholly there or absent; nothing later
        // can have started.
        const int inFlight = confirmed + 1;
        EXPECT_TRUE(!store->hasKey(keyOf(inFlight)) || holdsWrite(*store, inFlight));
        const size_t expectedKeys = static_cast<size_t>(confirmed + 1) + (store->hasKey(keyOf(inFlight)) ? 1 : 0);
        EXPECT_EQ(store->keys().size(), expectedKeys);
    }
}
