// Start-up repair of what a save written key by key (an older build, or a crash between
// separate writes) can leave behind.
#include <gtest/gtest.h>

#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"
#include "game/model/RecordsBook.h"
#include "game/shell/SaveRepair.h"

using namespace game;

namespace {

// A stored racer with a 100m best of `best` and a two-tick run.
void storeRacer(engine::PrefStore& store, const std::string& id, float best) {
    PlayerAttributes a;
    a.id = id;
    a.racerName = "Bolt";
    a.personalBests->fill(-1.0f);
    (*a.personalBests)[1] = best;
    a.setPaths(10);
    a.pathLength = 2;
    for (int e = 0; e < 4; ++e) store.setString(RacerRecord::pathKey(id, e), RacerRecord::writePathString(a));
    store.setString(id, RacerRecord::writeRecord(a));
    RacerRecord::addToIdList(store, RacerRecord::PLAYABLE_RACER_IDS, id);
}

}  // namespace

TEST(SaveRepair, ABestWithoutItsPackageOrRecordIsMendedOnce) {
    auto store = engine::PrefStore::openTemporary();
    ASSERT_TRUE(store);
    storeRacer(*store, "Bolt__123456789", 10.25f);
    // The user best was stored, then the game died before the local record and the package.
    RecordsBook::saveUserPB(*store, 1, 10.25f);
    RecordsBook::setUserRecord(*store, 1, RecordsBook::NO_TIME, "None");
    RacerRecord::addToIdList(*store, RacerRecord::SAVED_RACER_IDS, "Gone__000000001");

    const std::vector<std::string> done = SaveRepair::run(*store);
    EXPECT_EQ(done.size(), 3u);
    EXPECT_TRUE(RacerRecord::readIdList(*store, RacerRecord::SAVED_RACER_IDS).empty());
    EXPECT_EQ(engine::formatFloatG(RecordsBook::getUserRecordTime(*store, 1)), "10.25");
    EXPECT_EQ(RecordsBook::getUserRecordName(*store, 1), "Bolt");
    const std::string package = store->getString(RecordsBook::unsentKey(1), RecordsBook::NO_PACKAGE);
    ASSERT_NE(package, RecordsBook::NO_PACKAGE);
    EXPECT_EQ(package.rfind("1#10.25#Bolt#Bolt__123456789:", 0), 0u) << package.substr(0, 60);
    EXPECT_GT(store->getInt(RecordsBook::TOTAL_SCORE_KEY), 0);

    // Mended states stay mended; a sent best is not sent again.
    RecordsBook::confirmSent(*store, 1, package);
    EXPECT_TRUE(SaveRepair::run(*store).empty());
    EXPECT_FALSE(store->hasKey(RecordsBook::unsentKey(1)));
}

TEST(SaveRepair, ASoundStoreIsLeftAlone) {
    auto store = engine::PrefStore::openTemporary();
    ASSERT_TRUE(store);
    for (int e = 0; e < 4; ++e) {
        RecordsBook::saveUserPB(*store, e, RecordsBook::NO_TIME);
        RecordsBook::setUserRecord(*store, e, RecordsBook::NO_TIME, "None");
    }
    storeRacer(*store, "Bolt__123456789", -1.0f);
    const auto before = store->keys();
    EXPECT_TRUE(SaveRepair::run(*store).empty());
    EXPECT_EQ(store->keys(), before);
}
