// Batches (all or nothing), the backup taken after each committed batch, and the
// owner-only file modes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "engine/prefs/PrefStore.h"
#include "engine/prefs/StoreRecovery.h"
#include "TempFolder.h"

using namespace engine;

namespace {

// A path that stat cannot read gives 0, which matches none of the modes expected below, so a
// missing file fails the comparison.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    // The mask drops the file type bits: a regular file whose st_mode is 0100600 compares as 0600.
    return st.st_mode & 0777;
}

}  // namespace

TEST(PrefStoreBatch, CommitStoresEveryWriteAndAnAbandonedBatchNone) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    {
        auto store = PrefStore::open(path);
        ASSERT_TRUE(store);
        // Written outside any batch, so it is already stored when the abandoned batch below tries
        // to delete it.
        store->setInt("kept", 1);
        {
            PrefStore::Batch batch(*store);
            store->setInt("a", 1);
            store->setString("b", "two");
            {
                // An inner batch joins the outer one: its commit stores nothing yet.
                PrefStore::Batch inner(*store);
                store->setFloat("c", 3.5f);
                EXPECT_TRUE(inner.commit());
            }
            // The inner commit ended only its own level; the writes wait for the outer commit on
            // the next line.
            EXPECT_TRUE(store->inBatch());
            EXPECT_TRUE(batch.commit());
        }
        {
            PrefStore::Batch batch(*store);
            // An overwrite, a delete and a new key, so that undoing each kind of change is
            // covered.
            store->setInt("a", 100);
            store->deleteKey("kept");
            store->setInt("never", 1);
            // Scope ends without a commit.
        }
        EXPECT_FALSE(store->inBatch());
    }
    // The first store closed at the end of its scope, so these reads come from the file and not
    // from anything the old object remembered.
    auto store = PrefStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("a"), 1);
    EXPECT_EQ(store->getString("b"), "two");
    EXPECT_EQ(store->getFloat("c"), 3.5f);
    EXPECT_EQ(store->getInt("kept"), 1);
    EXPECT_FALSE(store->hasKey("never"));
}

TEST(PrefStoreBatch, AnInnerRollbackFailsTheWholeBatch) {
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    store->begin();
    store->setInt("a", 1);
    store->begin();
    store->setInt("b", 2);
    // This ends the inner level only. The outer one stays open but failed, so it still needs its
    // own commit, which returns false and drops "a" along with "b".
    store->rollback();
    EXPECT_FALSE(store->setInt("c", 3)) << "a failed batch accepts nothing more";
    EXPECT_FALSE(store->commit());
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("b"));
}

TEST(PrefStoreBatch, EachCommittedBatchRefreshesTheBackupAndOnlyThen) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    const std::string backup = StoreRecovery::backupPath(path);
    StoreRecovery::Result r = StoreRecovery::open(path, "x");
    ASSERT_TRUE(r.store);
    {
        PrefStore::Batch batch(*r.store);
        r.store->setString("race", "first");
        ASSERT_TRUE(batch.commit());
    }
    // Also shows that the backup exists once commit has returned, since modeOf gives 0 for a
    // missing file.
    EXPECT_EQ(modeOf(backup), 0600u);
    {
        PrefStore::Batch batch(*r.store);
        r.store->setString("race", "second, dropped");
    }
    // The backup is a database file of its own, so it can be opened while r.store still has the
    // main file open.
    auto copy = PrefStore::openForReading(backup);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getString("race"), "first");
    EXPECT_EQ(copy->integrityCheck(), "ok");
}

TEST(PrefStoreBatch, StoreFilesAreTheOwnersAlone) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    {
        auto store = PrefStore::open(path);
        ASSERT_TRUE(store);
        store->setString("secret", "s");
        EXPECT_EQ(modeOf(path), 0600u);
        // Must be checked while the store is open: SQLite normally deletes the WAL when the last
        // connection closes.
        EXPECT_EQ(modeOf(path + "-wal"), 0600u) << "SQLite gives the WAL the database's mode";
    }
    // A file an older build left readable by everyone is narrowed on open.
    ::chmod(path.c_str(), 0644);
    auto store = PrefStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(modeOf(path), 0600u);
}

// A full disk (no file may grow): the batch's commit fails, the failure is reported, and
// none of the batch is in the store; what was there stays.
TEST(PrefStoreBatch, AFailedCommitStoresNothingAndIsReported) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    {
        auto store = PrefStore::open(path);
        ASSERT_TRUE(store);
        store->setString("old", "value");
    }
    // The statement runs in a child process, so the ignored signal and the lowered file size limit
    // end with it. Ignoring SIGXFSZ matters: by default it kills the process, whereas here the
    // write must fail with an error the store can report. The 200000-byte text cannot fit under
    // the 4096-byte limit. Exit code 0 means all conditions held, 1 that one did not, 2 that the
    // store did not open, 3 that the limit could not be set.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            auto store = PrefStore::open(path);
            if (!store) _exit(2);
            int reports = 0;
            store->setWriteFailureHandler([&](const std::string&) { ++reports; });
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 4096;
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
            store->begin();
            store->setString("big", std::string(200000, 'x'));
            store->setInt("small", 1);
            const bool committed = store->commit();
            const bool ok = !committed && reports >= 1 && !store->hasKey("big") && !store->hasKey("small") &&
                            store->getString("old") == "value" && store->integrityCheck() == "ok";
            _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StoreRecovery, ADamagedBackupGivesAFreshStoreAndMovedFilesNeverOverwriteEachOther) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    // Both rounds pass the same time text, so in the second the name for the moved file is already
    // taken and must get the "-2" ending.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            StoreRecovery::Result r = StoreRecovery::open(path, "20240101-000000");
            PrefStore::Batch batch(*r.store);
            r.store->setInt("n", round);
            // The commit also writes the backup, so both files exist to be cut short once this
            // scope has closed the store.
            ASSERT_TRUE(batch.commit());
        }
        ::truncate(path.c_str(), 512);
        ::truncate(StoreRecovery::backupPath(path).c_str(), 512);
        StoreRecovery::Result r = StoreRecovery::open(path, "20240101-000000");
        EXPECT_EQ(r.outcome, StoreRecovery::Outcome::Fresh);
        // With the store and its backup both cut to 512 bytes there is nothing to restore from, so
        // the value of this round must be gone.
        EXPECT_FALSE(r.store->hasKey("n"));
        EXPECT_EQ(r.movedTo, path + ".damaged-20240101-000000" + (round == 0 ? "" : "-2"));
        struct stat st {};
        EXPECT_EQ(::stat(r.movedTo.c_str(), &st), 0);
        // The size shows that the moved file is the damaged one and not the fresh store.
        EXPECT_EQ(st.st_size, 512);
    }
}
