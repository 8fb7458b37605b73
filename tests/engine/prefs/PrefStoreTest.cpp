/*
 * Checks a typed key-value store through its public calls: exact values, defaults, deletes, key
 * order, failed opens and the size of its WAL. One table of cases drives write and expectStored,
 * first on the store that wrote the values and then on a second one opened on the same file. Tests
 * that reopen a file or need a bad path use the fixture, which gives each test a folder of its
 * own; the others use a temporary store. Where durability is tested, a scope closes the first
 * store before the next open, so the later reads must come from the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "TempFolder.h"

using namespace engine;

namespace {

using Value = std::variant<int, float, std::string>;

// The alternative held by `value` selects the setter and the typed read that must succeed; `what`
// only labels failures.
struct TypeCase {
    const char* what;
    std::string key;
    Value value;
};

// Defaults no case stores, so a wrong-typed read that returned stored data would show.
constexpr int OTHER_INT = 987654;
constexpr float OTHER_FLOAT = 0.125f;
const std::string OTHER_TEXT = "NA";

// The text is the same on each run and starts "0.0,1.1,2.2,"; at i = 1000 the piece is "0.6,".
// Whole pieces are appended until the size is reached or passed, then resize cuts the text to
// exactly `bytes`.
std::string pathLikeText(size_t bytes) {
    std::string s;
    for (int i = 0; s.size() < bytes; ++i) s += std::to_string(i % 1000) + "." + std::to_string(i % 7) + ",";
    s.resize(bytes);
    return s;
}

// Keys must differ from each other, because all cases are stored together and the key list is
// compared with one entry per case. One key is a prefix of another, which would expose loose
// matching. The text with a NUL passes its length, as the constructor would otherwise stop at the
// NUL and store just "a".
std::vector<TypeCase> typeCases() {
    return {
        {"int zero", "Theme", 0},
        {"int negative", "Camera Gameplay Mode", -1},
        {"int min", "imin", INT_MIN},
        {"int max", "imax", INT_MAX},
        {"float small", "Audio Volume", 0.04f},
        {"float largest (no time)", "user_PB_100m", std::numeric_limits<float>::max()},
        {"float minus one", "pb", -1.0f},
        {"float negative zero", "negzero", -0.0f},
        {"float sub-normal", "denorm", std::numeric_limits<float>::denorm_min()},
        {"float infinity", "inf", std::numeric_limits<float>::infinity()},
        {"float NaN with payload", "nan", std::bit_cast<float>(uint32_t{0x7fc12345})},
        {"text Chinese", "玩家_ab_123456789", std::string("各就各位...预备")},
        {"text empty", "Display Mode", std::string()},
        {"text 600 KB", "玩家_ab_123456789_pathsForEvent 1", pathLikeText(600 * 1024)},
        {"text with NUL", "nul", std::string("a\0b", 3)},
        {"key that looks like SQL", "x'); DROP TABLE kv;--", std::string("still here")},
        {"empty key", "", 5},
    };
}

// The variant holds one alternative, so one setter runs; `ok` starts false and is true only if
// that setter reported success.
void write(PrefStore& store, const TypeCase& c) {
    bool ok = false;
    if (auto* i = std::get_if<int>(&c.value)) ok = store.setInt(c.key, *i);
    if (auto* f = std::get_if<float>(&c.value)) ok = store.setFloat(c.key, *f);
    if (auto* s = std::get_if<std::string>(&c.value)) ok = store.setString(c.key, *s);
    EXPECT_TRUE(ok) << c.what;
}

// The typed read gives the value; the two other typed reads give their defaults.
void expectStored(PrefStore& store, const TypeCase& c) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(store.hasKey(c.key));
    if (auto* i = std::get_if<int>(&c.value)) {
        EXPECT_EQ(store.getInt(c.key, OTHER_INT), *i);
    } else {
        EXPECT_EQ(store.getInt(c.key, OTHER_INT), OTHER_INT);
    }
    if (auto* f = std::get_if<float>(&c.value)) {
        // Bits are compared because == is wrong for two of the cases: NaN never equals itself, and
        // -0.0f equals 0.0f, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat(c.key, OTHER_FLOAT)), std::bit_cast<uint32_t>(*f));
    } else {
        EXPECT_EQ(store.getFloat(c.key, OTHER_FLOAT), OTHER_FLOAT);
    }
    if (auto* s = std::get_if<std::string>(&c.value)) {
        const std::string got = store.getString(c.key, OTHER_TEXT);
        EXPECT_EQ(got.size(), s->size());
        EXPECT_TRUE(got == *s);  // not EXPECT_EQ: a 600 KB mismatch would flood the log
    } else {
        EXPECT_EQ(store.getString(c.key, OTHER_TEXT), OTHER_TEXT);
    }
}

// The folder is a member, so it outlives the stores that are local to a test body and is removed
// after they have closed.
struct PrefStoreFile : ::testing::Test {
    TempFolder folder;
    std::string path;
    void SetUp() override {
        // With an empty folder path, file() would give "/prefs.db" in the root folder; a fatal
        // failure here keeps the test body from running.
        ASSERT_FALSE(folder.path().empty());
        path = folder.file("prefs.db");
    }
    // ASSERT macros cannot be used in a function that returns a value, so a null store is only
    // recorded here and callers must check it before use.
    std::unique_ptr<PrefStore> open() {
        auto store = PrefStore::open(path);
        EXPECT_NE(store, nullptr);
        return store;
    }
};

}  // namespace

TEST_F(PrefStoreFile, TypedValuesReadBackExactlyAndSurviveReopening) {
    const auto cases = typeCases();
    std::vector<std::string> expectedKeys;
    {
        auto store = open();
        ASSERT_TRUE(store);
        // All cases are written before the first read, so a write that disturbs another key is
        // noticed.
        for (const TypeCase& c : cases) write(*store, c);
        for (const TypeCase& c : cases) expectStored(*store, c);
    }
    auto store = open();
    ASSERT_TRUE(store);
    for (const TypeCase& c : cases) {
        expectStored(*store, c);
        expectedKeys.push_back(c.key);
    }
    // std::string compares chars as unsigned bytes, so the empty key sorts first and the Chinese
    // keys come after the ASCII ones.
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(store->keys(), expectedKeys) << "every key once, in byte order";
}

TEST(PrefStore, MissingKeysReadTheirDefaults) {
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->hasKey("hasInitialSetup"));
    EXPECT_EQ(store->getInt("hasInitialSetup"), 0);
    EXPECT_EQ(store->getInt("hasInitialSetup", 7), 7);
    EXPECT_EQ(store->getFloat("Audio Volume"), 0.0f);
    EXPECT_EQ(store->getFloat("Audio Volume", 0.04f), 0.04f);
    EXPECT_EQ(store->getString("UnsentScore 1"), "");
    EXPECT_EQ(store->getString("UnsentScore 1", "NA"), "NA");
    // None of the reads above may have created a key, even those that were given a default.
    EXPECT_TRUE(store->keys().empty());
    store->setInt("hasInitialSetup", 1);
    EXPECT_EQ(store->getInt("hasInitialSetup", 7), 1) << "a stored value wins over the default";
    EXPECT_FALSE(store->hasKey("hasInitialSetu")) << "no prefix matching";
}

TEST(PrefStore, OverwriteWithAnotherTypeReplacesTheValue) {
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    const std::string key = "Camera Distance";
    const TypeCase sequence[] = {
        {"int", key, 5},
        {"text", key, std::string("five")},
        {"float", key, 2.5f},
        {"int again", key, 7},
        {"empty text", key, std::string()},
    };
    for (const TypeCase& c : sequence) {
        write(*store, c);
        // Also checks the reads of the replaced type: once "five" is stored over 5, getInt must
        // give OTHER_INT and not the old 5.
        expectStored(*store, c);
        EXPECT_EQ(store->keys(), std::vector<std::string>{key});
    }
}

TEST_F(PrefStoreFile, DeletesAreDurable) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        for (const char* k : {"a", "b", "c", "d"}) store->setInt(k, 1);
        EXPECT_TRUE(store->deleteKey("b"));
        // Deleting an absent key counts as success; false is not a way to learn that the key was
        // missing.
        EXPECT_TRUE(store->deleteKey("no such key"));
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getInt("b", 9), 9);
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "c", "d"}));
    }
    {
        auto store = open();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "c", "d"}));
        EXPECT_TRUE(store->deleteAll());
        EXPECT_TRUE(store->keys().empty());
        EXPECT_FALSE(store->hasKey("a"));
        EXPECT_TRUE(store->setString("after", "x")) << "still usable after deleting everything";
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"after"});
}

TEST(PrefStore, KeysAreSortedByBytes) {
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    // Given out of order on purpose. By bytes "10" comes before "9", "A" before "A ", and "Theme"
    // before "a"; the two non-ASCII keys come last, as their UTF-8 bytes are all 0x80 or above.
    std::vector<std::string> keys = {"wr_local_60m", "Theme",  "玩家", "theme", "user_PB_400m", "user_PB_100m",
                                     "A",            "A ",     "a",    "10",    "9",            "Ω"};
    for (const std::string& k : keys) store->setInt(k, 1);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store->keys(), keys);
}

TEST_F(PrefStoreFile, OpenFailsWithALogLine) {
    // Cleared before each attempt, so that a line found afterwards comes from that open.
    Log::clearRecent();
    const std::string missingFolder = folder.file("no/such/folder/prefs.db");
    EXPECT_EQ(PrefStore::open(missingFolder), nullptr);
    EXPECT_TRUE(Log::contains(missingFolder));

    {
        std::ofstream junk(path, std::ios::binary);
        // Writes 200 times 28 characters, 5600 bytes without SQLite's file header. The scope
        // closes the stream, so all of it is on disk before the open.
        for (int i = 0; i < 200; ++i) junk << "this is not a database file ";
    }
    Log::clearRecent();
    EXPECT_EQ(PrefStore::open(path), nullptr);
    EXPECT_TRUE(Log::contains(path));
}

TEST(PrefStore, TemporaryStoreRemovesItsFolder) {
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    // Worked out now because the store can no longer be asked for its path after the reset below.
    const std::filesystem::path folder = std::filesystem::path(store->path()).parent_path();
    store->setString("k", "v");
    EXPECT_TRUE(std::filesystem::exists(store->path()));
    auto other = PrefStore::openTemporary();
    ASSERT_TRUE(other);
    EXPECT_NE(other->path(), store->path());
    EXPECT_FALSE(other->hasKey("k")) << "each temporary store starts empty";
    store.reset();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(PrefStore, WalStaysNearItsLimit) {
    // 48 writes of 100 KB: with SQLite's defaults the WAL would pass 4 MB.
    auto store = PrefStore::openTemporary();
    ASSERT_TRUE(store);
    const std::string wal = store->path() + "-wal";
    const std::string text = pathLikeText(100 * 1024);
    uintmax_t largest = 0;
    for (int i = 0; i < 48; ++i) {
        ASSERT_TRUE(store->setString("ghost " + std::to_string(i), text));
        ASSERT_TRUE(std::filesystem::exists(wal)) << "the store runs in WAL mode";
        // Measured after each write, as the limit applies to the largest size reached and not just
        // to the last one.
        largest = std::max(largest, std::filesystem::file_size(wal));
    }
    // 1024 KB plus one 100 KB write is 1124 KB, which leaves about 400 KB of room for the WAL's
    // own overhead.
    EXPECT_LT(largest, uintmax_t{1536} * 1024) << "1 MB limit plus about one write";
    EXPECT_TRUE(store->getString("ghost 0") == text);
    EXPECT_TRUE(store->getString("ghost 47") == text);
}
