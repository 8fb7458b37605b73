// Damaged save data, one case a row: the game starts on it, says what happened and where
// the old file went, keeps that file, and continues from the last good backup (or from
// the file's own readable contents) without losing what the backup holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/StoreRecovery.h"
#include "engine/ui/Text.h"
#include "FirstRaceScript.h"
#include "game/scene/ScriptRunner.h"
#include "game/shell/GlobalController.h"
#include "game/shell/NotificationBlipController.h"
#include "game/model/RacerRecord.h"
#include "game/shell/SaveDataNotice.h"

using namespace game;
namespace fs = std::filesystem;
using Outcome = engine::StoreRecovery::Outcome;

namespace {

const char* const FIRST_RACE = testscripts::FIRST_RACE_TO_SETUP;

const char* STAMP = "20240131-235959";

struct Folder {
    std::string path;
    Folder() {
        std::string name = (fs::temp_directory_path() / "sprint-damaged-XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string db() const { return path + "/prefs.db"; }
};

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// What the good store held after its first race, as the backup has it.
struct GoodData {
    std::string racerId, record, run, userBest;
};

// A first race on a fresh store opened the way the game opens it; its backup is taken.
GoodData playFirstRace(const Folder& folder) {
    engine::StoreRecovery::Result r = engine::StoreRecovery::open(folder.db(), STAMP);
    EXPECT_EQ(r.outcome, Outcome::Opened);
    std::ostringstream out;
    {
        ScriptRunner runner(*r.store, 7, out);
        EXPECT_EQ(runner.runScript(FIRST_RACE), 0) << out.str();
    }
    GoodData g;
    std::vector<std::string> ids = RacerRecord::readIdList(*r.store, RacerRecord::PLAYABLE_RACER_IDS);
    EXPECT_EQ(ids.size(), 1u);
    if (ids.empty()) return g;
    g.racerId = ids[0];
    g.record = r.store->getString(g.racerId);
    g.run = r.store->getString(RacerRecord::pathKey(g.racerId, 1));
    g.userBest = std::to_string(r.store->getFloat("user_PB_100m"));
    EXPECT_NE(r.store->getFloat("user_PB_100m"), GlobalController::NO_TIME);
    return g;
}

// The game started on the folder: what the notification said, the screen the Start
// button led to, and the store as the game continued with it.
struct Started {
    engine::StoreRecovery::Result result;
    std::string notice, screen;
};

Started startGame(const Folder& folder) {
    Started s;
    s.result = engine::StoreRecovery::open(folder.db(), STAMP);
    std::ostringstream out;
    ScriptRunner runner(*s.result.store, 9, out);
    runner.handles().gc->startupNotice = SaveDataNotice::text(s.result);
    runner.runScript("frames 30\n");
    if (auto* blip = runner.handles().gc->notificationBlipController)
        if (blip->blip && blip->blip->activeInHierarchy() && blip->text) s.notice = blip->text->text();
    runner.runScript("click Welcome Window/Start Button\nframes 200\n");
    s.screen = runner.handles().gc->currentScreen;
    return s;
}

void expectGoodDataKept(engine::PrefStore& store, const GoodData& g) {
    EXPECT_EQ(store.getString(g.racerId), g.record);
    EXPECT_EQ(store.getString(RacerRecord::pathKey(g.racerId, 1)), g.run);
    EXPECT_EQ(std::to_string(store.getFloat("user_PB_100m")), g.userBest);
    EXPECT_EQ(RacerRecord::readIdList(store, RacerRecord::PLAYABLE_RACER_IDS), std::vector<std::string>{g.racerId});
    EXPECT_EQ(store.integrityCheck(), "ok");
}

void makeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

struct Damage {
    const char* name;
    std::function<void(const std::string& db)> apply;
    bool aDirectory;  ///< the thing moved aside is a folder
};

}  // namespace

TEST(DamagedStore, EachStartsTheGameSaysSoKeepsTheOldFileAndRestoresTheBackup) {
    const Damage table[] = {
        {"truncated", [](const std::string& db) { fs::resize_file(db, 1000); }, false},
        {"garbage",
         [](const std::string& db) {
             std::string junk(fs::file_size(db), '\0');
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 2654435761u) >> 13);
             writeAll(db, junk);
         },
         false},
        {"wrong schema",
         [](const std::string& db) {
             fs::remove(db);
             makeForeignDatabase(db);
         },
         false},
        {"a directory",
         [](const std::string& db) {
             fs::remove(db);
             fs::create_directory(db);
             writeAll(db + "/note", "not a store");
         },
         true},
        {"damaged body",
         [](const std::string& db) {
             // The 100-byte header and the rest of page 1 stay; the pages after it are junk.
             std::string bytes = readAll(db);
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i & 0xFF));
             writeAll(db, bytes);
         },
         false},
    };
    for (const Damage& d : table) {
        SCOPED_TRACE(d.name);
        Folder folder;
        const GoodData good = playFirstRace(folder);
        d.apply(folder.db());
        const std::string damagedBytes = d.aDirectory ? std::string() : readAll(folder.db());

        Started s = startGame(folder);
        EXPECT_EQ(s.result.outcome, Outcome::Restored) << s.result.problem;
        const std::string aside = folder.db() + ".damaged-" + STAMP;
        EXPECT_EQ(s.result.movedTo, aside);
        EXPECT_NE(s.notice.find(aside), std::string::npos) << "the notification names the old file: " << s.notice;
        EXPECT_NE(s.notice.find("backup was restored"), std::string::npos) << s.notice;
        if (d.aDirectory)
            EXPECT_TRUE(fs::is_regular_file(aside + "/note"));
        else
            EXPECT_EQ(readAll(aside), damagedBytes) << "the old file is kept as it was";
        EXPECT_EQ(s.screen, "Setup Screen") << "the restored racer makes this a later run";
        expectGoodDataKept(*s.result.store, good);
    }
}

TEST(DamagedStore, WithoutABackupTheGameStartsFreshAndSaysSo) {
    Folder folder;
    playFirstRace(folder);
    fs::remove(engine::StoreRecovery::backupPath(folder.db()));
    fs::resize_file(folder.db(), 1000);
    Started s = startGame(folder);
    EXPECT_EQ(s.result.outcome, Outcome::Fresh);
    EXPECT_NE(s.notice.find("starts fresh"), std::string::npos) << s.notice;
    EXPECT_NE(s.notice.find(s.result.movedTo), std::string::npos) << s.notice;
    EXPECT_EQ(s.screen, "Character Creator Screen") << "a fresh store is a first run";
}

// The file cannot be written to (a user without root is refused): its contents are sound,
// so they go on in a new file, and the read-only file is kept aside.
TEST(DamagedStore, AReadOnlyFileIsCopiedIntoANewOne) {
    Folder folder;
    const GoodData good = playFirstRace(folder);
    // Newer than the backup: only the file itself has it.
    {
        auto store = engine::PrefStore::open(folder.db());
        ASSERT_TRUE(store);
        store->setInt("Theme", 3);
    }
    ::chmod(folder.path.c_str(), 0777);
    ::chmod(folder.db().c_str(), 0444);
    EXPECT_EXIT(
        {
            // Root writes any file: run the start as an unprivileged user.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            Started s = startGame(folder);
            bool ok = s.result.outcome == Outcome::Copied && s.notice.find(s.result.movedTo) != std::string::npos &&
                      !s.result.movedTo.empty() && fs::exists(s.result.movedTo) && s.screen == "Setup Screen" &&
                      s.result.store->getInt("Theme") == 3 && s.result.store->getString(good.racerId) == good.record &&
                      s.result.store->setInt("Audio Volume", 1);
            std::fprintf(stderr, "outcome %d notice \"%s\" screen %s\n", int(s.result.outcome), s.notice.c_str(),
                         s.screen.c_str());
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A full disk: the file may not grow (a size limit on files stands in for the disk).
// The race's save fails as a whole, the user is told, and the store keeps its old state.
TEST(DamagedStore, AFullDiskFailsTheSaveWithANotificationAndKeepsTheOldState) {
    Folder folder;
    {
        auto r = engine::StoreRecovery::open(folder.db(), STAMP);
        std::ostringstream out;
        ScriptRunner runner(*r.store, 3, out);
        // A racer, created and stored, but no race yet.
        ASSERT_EQ(runner.runScript("frames 30\nclick Welcome Window/Start Button\n"
                                   "until-screen Character Creator Screen 120\n"
                                   "type Character Creator Screen/Name Input Bolt\n"
                                   "click Character Creator Screen/Confirm Button\n"
                                   "until-screen Countdown Screen 200\nclick Tips Window/Close Button\nkey 27\nuntil-screen Setup Screen 240\n"),
                  0)
            << out.str();
        ASSERT_EQ(r.store->getInt("hasInitialSetup"), 1);
    }
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            auto r = engine::StoreRecovery::open(folder.db(), STAMP);
            if (r.outcome != Outcome::Opened) _exit(2);
            // From here on no file may grow: the WAL cannot take the race's save.
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 4096;
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
            std::ostringstream out;
            std::string notice;
            float bestAfter = 0;
            {
                ScriptRunner runner(*r.store, 3, out);
                // A later run: the setup screen, a race with the stored racer, back to setup.
                const int failed = runner.runScript(
                    "frames 30\nclick Welcome Window/Start Button\nuntil-screen Setup Screen 200\n"
                    "click Setup Screen/Start Button\nuntil-screen Countdown Screen 240\n"
                    "frames 320\nrhythm 11 5 1300\n"
                    "until-screen Finish Screen 600\nclick Unlock Window/Close Button\nclick Finish Screen/Setup Button\n"
                    "until-screen Setup Screen 200\nframes 30\n");
                if (failed != 0) std::fprintf(stderr, "%s", out.str().c_str());
                if (auto* blip = runner.handles().gc->notificationBlipController)
                    if (blip->text) notice = blip->text->text();
                bestAfter = r.store->getFloat("user_PB_100m");
            }
            const bool told = notice == GlobalController::SAVE_FAILED_TEXT;
            // None of the result: no best, no package, the racer's record as before the race.
            const std::vector<std::string> ids = RacerRecord::readIdList(*r.store, RacerRecord::PLAYABLE_RACER_IDS);
            const bool unchanged = bestAfter == GlobalController::NO_TIME && ids.size() == 1 &&
                                   !r.store->hasKey("UnsentScore 1") &&
                                   r.store->getString(ids[0]).find(":-1:-1:-1:-1:") != std::string::npos;
            const bool sound = r.store->integrityCheck() == "ok";
            std::fprintf(stderr, "notice \"%s\" best %g sound %d\n", notice.c_str(), double(bestAfter), int(sound));
            _exit(told && unchanged && sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// No file can be made at all (the folder is not writable): the game runs on a store in
// memory and says that nothing will be kept.
TEST(DamagedStore, AFolderThatCannotBeWrittenRunsTheGameUnsavedAndSaysSo) {
    Folder folder;
    ::chmod(folder.path.c_str(), 0555);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            Started s = startGame(folder);
            const bool ok = s.result.outcome == Outcome::Unsaved && s.result.store &&
                            s.notice.find("Nothing will be saved") != std::string::npos &&
                            s.screen == "Character Creator Screen" && !fs::exists(folder.db());
            std::fprintf(stderr, "outcome %d notice \"%s\" screen %s\n", int(s.result.outcome), s.notice.c_str(),
                         s.screen.c_str());
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(folder.path.c_str(), 0700);
}
