/*
 * Checks how a racer's attributes are turned into two stored texts and back: a record of 64 values
 * joined by ':' and, per event, a path string of length, lean lock tick and six comma lists. Most
 * tests fill a racer with fillRacer, write or save it, load it into another object and compare
 * through stored(), which yields the float that the 7-digit text reads back as. Refused inputs are
 * built by damaging one part of a valid pair of texts, and then both the target object and the
 * store must be as before. Tests on the RacerRecordTest fixture get a temporary store of their
 * own, while the log is global state that is silenced and restored around them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/prefs/PrefStore.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"

using game::PlayerAttributes;
using game::RacerRecord;

namespace {

// Also the store key of the record; the path keys and the replay key are built from it.
constexpr const char* ID = "Mia_Coach_123456789";

/// Seven significant digits are within half a unit of the 7th digit, plus the float's own rounding.
constexpr double SEVEN_DIGITS = 5e-7 + 6e-8;

/// The float the 7-digit stored text of `v` reads back as.
float stored(float v) {
    // NAN compares unequal to everything, itself included, so if the parse fails and leaves this
    // untouched, no later equality check can pass by chance.
    float out = NAN;
    EXPECT_TRUE(engine::parseFloat(engine::formatFloatG(v), out)) << v;
    return out;
}

/// A racer whose every stored field holds a distinct value, with `ticks` recorded ticks
/// in arrays of the full recording capacity. Path values need more than 7 digits.
void fillRacer(PlayerAttributes& a, int ticks) {
    // None of the text values may contain ':', since that joins the values of a record and one
    // more would shift the positions after it.
    a.id = ID;
    a.racerName = "Mia";
    a.finishTime = 10.537f;
    *a.personalBests = {7.123f, 10.537f, -1.0f, 49.25f};
    a.resultString = "<color=blue>Mia</color>  10.54  <color=blue>个人最好</color>";
    // Several stats carry eight digits on purpose, so that storing them has to round: 2.9123456 is
    // written as 2.912346.
    a.POWER = 2.9123456f, a.TRANSITION_PIVOT_SPEED = 200.0f, a.QUICKNESS = 0.9512345f;
    a.KNEE_DOMINANCE = 1.0987654f, a.TURNOVER = 1.0481f, a.FITNESS = 0.87f;
    a.LAUNCH_POWER = 1.1180339f, a.CURVE_POWER = 1.0f, a.CRUISE = 0.7731111f;
    a.dummyMeshNumber = 1, a.topMeshNumber = 2, a.bottomsMeshNumber = 3, a.shoesMeshNumber = 4;
    a.socksMeshNumber = 5, a.headbandMeshNumber = 6, a.sleeveMeshNumber = 7;
    a.dummyMaterialNumber = 11, a.topMaterialNumber = 12, a.bottomsMaterialNumber = 13;
    a.shoesMaterialNumber = 14, a.socksMaterialNumber = 15, a.headbandMaterialNumber = 16;
    a.sleeveMaterialNumber = 17;
    a.dummyRGB = {0.62f, 0.5f, 0.25f}, a.topRGB = {0.1f, 0.2f, 0.3f}, a.bottomsRGB = {0.4f, 0.5f, 0.6f};
    a.shoesRGB = {0.7f, 0.8f, 0.9f}, a.socksRGB = {1.0f / 3, 0.0f, 1.0f}, a.headbandRGB = {0.05f, 0.15f, 0.25f};
    a.sleeveRGB = {0.35f, 0.45f, 0.55f};
    // The pointers below follow the record's order, so values 38 to 55 become 1.01, 1.02 and so on
    // up to 1.18, and two swapped proportions would show up.
    float f = 1.01f;
    for (float* p : {&a.headX, &a.headY, &a.headZ, &a.neckX, &a.neckY, &a.neckZ, &a.torsoX, &a.torsoY, &a.torsoZ,
                     &a.armX, &a.armY, &a.armZ, &a.legX, &a.legY, &a.legZ, &a.feetX, &a.feetY, &a.feetZ}) {
        *p = f;
        f += 0.01f;
    }
    a.height = 71.234567f, a.weight = 158.5f;
    a.animatorNum = 2, a.leadLeg = 0;
    a.armSpeedFlexL = 0.93f, a.armSpeedExtendL = 1.07f, a.armSpeedFlexR = 1.0412345f, a.armSpeedExtendR = 0.9587655f;

    a.setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    // Only the first `ticks` entries count as recorded, although the arrays are larger; writers
    // must go by this length and not by the array size.
    a.pathLength = ticks;
    // Integer half: 5 ticks give 2 and 3 ticks give 1, so runs of different length usually differ
    // here too.
    a.leanLockTick = ticks / 2;
    // Velocities and positions change from tick to tick, so a shifted or dropped entry is noticed.
    // The inputs switch every 7 ticks and are opposite: ticks 0 to 6 have right 0 and left 1,
    // ticks 7 to 13 the reverse, which reveals swapped lists.
    for (int i = 0; i < ticks; ++i) {
        const size_t k = static_cast<size_t>(i);
        (*a.velMagPath)[k] = 9.0f + std::sin(0.001f * i) + 1.0f / 3;
        (*a.velPathY)[k] = 0.2f * std::cos(0.37f * i) - 1e-6f;
        (*a.posPathY)[k] = 1.05f + 0.01f * std::sin(0.5f * i);
        (*a.posPathZ)[k] = -50.0f + 0.0123456f * i;
        (*a.rightInputPath)[k] = (i / 7) % 2;
        (*a.leftInputPath)[k] = (i / 7 + 1) % 2;
    }
}

/// Every stored field of `b` holds what the stored text of `a` carries.
void expectSameStored(const PlayerAttributes& a, const PlayerAttributes& b) {
    // Texts must match exactly, while floats are compared with stored() of the source, because the
    // text keeps only 7 digits and the original value may be unreachable.
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.racerName, a.racerName);
    EXPECT_EQ(b.resultString, a.resultString);
    EXPECT_EQ(b.finishTime, stored(a.finishTime));
    for (size_t e = 0; e < 4; ++e) EXPECT_EQ((*b.personalBests)[e], stored((*a.personalBests)[e])) << e;
    // Member pointers let one loop cover the floats. The index in a failure message is the
    // position in this list, not in the record: headX is 9 here but value 38 there.
    const std::vector<float PlayerAttributes::*> floats = {
        &PlayerAttributes::POWER, &PlayerAttributes::TRANSITION_PIVOT_SPEED, &PlayerAttributes::QUICKNESS,
        &PlayerAttributes::KNEE_DOMINANCE, &PlayerAttributes::TURNOVER, &PlayerAttributes::FITNESS,
        &PlayerAttributes::LAUNCH_POWER, &PlayerAttributes::CURVE_POWER, &PlayerAttributes::CRUISE,
        &PlayerAttributes::headX, &PlayerAttributes::headY, &PlayerAttributes::headZ, &PlayerAttributes::neckX,
        &PlayerAttributes::neckY, &PlayerAttributes::neckZ, &PlayerAttributes::torsoX, &PlayerAttributes::torsoY,
        &PlayerAttributes::torsoZ, &PlayerAttributes::armX, &PlayerAttributes::armY, &PlayerAttributes::armZ,
        &PlayerAttributes::legX, &PlayerAttributes::legY, &PlayerAttributes::legZ, &PlayerAttributes::feetX,
        &PlayerAttributes::feetY, &PlayerAttributes::feetZ, &PlayerAttributes::height, &PlayerAttributes::weight,
        &PlayerAttributes::armSpeedFlexL, &PlayerAttributes::armSpeedExtendL, &PlayerAttributes::armSpeedFlexR,
        &PlayerAttributes::armSpeedExtendR};
    // The first check wants exactly the float the text stands for; the second bounds its distance
    // from the original, so a formatter that dropped digits could not pass by agreeing with
    // itself. For 2.9123456 the error is about 4e-7 and the bound about 1.6e-6.
    for (size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(b.*floats[i], stored(a.*floats[i])) << "float field " << i;
        EXPECT_NEAR(b.*floats[i], a.*floats[i], SEVEN_DIGITS * std::fabs(a.*floats[i])) << "float field " << i;
    }
    // The last two, pathLength and leanLockTick, come from the path string and the others from the
    // record, so this comparison needs both to have been read.
    const std::vector<int PlayerAttributes::*> ints = {
        &PlayerAttributes::dummyMeshNumber, &PlayerAttributes::topMeshNumber, &PlayerAttributes::bottomsMeshNumber,
        &PlayerAttributes::shoesMeshNumber, &PlayerAttributes::socksMeshNumber, &PlayerAttributes::headbandMeshNumber,
        &PlayerAttributes::sleeveMeshNumber, &PlayerAttributes::dummyMaterialNumber,
        &PlayerAttributes::topMaterialNumber, &PlayerAttributes::bottomsMaterialNumber,
        &PlayerAttributes::shoesMaterialNumber, &PlayerAttributes::socksMaterialNumber,
        &PlayerAttributes::headbandMaterialNumber, &PlayerAttributes::sleeveMaterialNumber,
        &PlayerAttributes::animatorNum, &PlayerAttributes::leadLeg, &PlayerAttributes::pathLength,
        &PlayerAttributes::leanLockTick};
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(b.*ints[i], a.*ints[i]) << "int field " << i;
    const std::vector<game::RGB PlayerAttributes::*> colours = {
        &PlayerAttributes::dummyRGB, &PlayerAttributes::topRGB, &PlayerAttributes::bottomsRGB,
        &PlayerAttributes::shoesRGB, &PlayerAttributes::socksRGB, &PlayerAttributes::headbandRGB,
        &PlayerAttributes::sleeveRGB};
    // A failure prints colour index and component, such as 4/0 for the first part of socksRGB,
    // where 1/3 comes back as 0.3333333.
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t c = 0; c < 3; ++c) EXPECT_EQ((b.*colours[i])[c], stored((a.*colours[i])[c])) << i << "/" << c;
}

/// Replaces value `index` of a `sep`-joined text.
std::string withValue(const std::string& text, size_t index, const std::string& value, char sep = ':') {
    // Skips `index` separators, then swaps what lies before the next one. For "a:b:c" with index
    // 1, start is 2 and end is 3, so only "b" is replaced. The value must exist, because a failed
    // find gives npos and npos + 1 wraps to 0.
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) start = text.find(sep, start) + 1;
    const size_t end = text.find(sep, start);
    // The last value has no separator after it, so nothing is appended then.
    return text.substr(0, start) + value + (end == std::string::npos ? "" : text.substr(end));
}

/// Every key with its value as each type reads it, to prove a store unchanged.
std::map<std::string, std::string> snapshot(engine::PrefStore& s) {
    // Keys map to one joined text per key, so comparing two maps catches added, removed and
    // altered entries alike.
    std::map<std::string, std::string> m;
    for (const std::string& k : s.keys()) {
        // The unusual defaults here and below make a getter that falls back to its default visible
        // in the result.
        const float f = s.getFloat(k, -123.0f);
        uint32_t bits = 0;
        // The float is kept as its bit pattern because std::to_string prints six decimals, which
        // would make 1e-7 and 2e-7 look the same.
        std::memcpy(&bits, &f, sizeof bits);
        m[k] = s.getString(k, "<no text>") + "|" + std::to_string(s.getInt(k, -123)) + "|" + std::to_string(bits);
    }
    return m;
}

struct RacerRecordTest : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so no keys carry over from one test to
    // the next.
    std::unique_ptr<engine::PrefStore> store = engine::PrefStore::openTemporary();
    void SetUp() override {
        // A fatal failure here skips the test body, so the tests may dereference `store` without
        // checking it.
        ASSERT_TRUE(store);
        engine::Log::setQuiet(true);
        // Recent lines outlive a test, so they are dropped here; otherwise a search of the log
        // could find a message from an earlier test.
        engine::Log::clearRecent();
    }
    // Runs even after a failed test body, so the silence does not leak into tests outside this
    // fixture.
    void TearDown() override { engine::Log::setQuiet(false); }
};

TEST(RacerRecordFormat, RecordHasTheStoredLayoutValueByValue) {
    PlayerAttributes a;
    // The path string is not examined here, so zero ticks are enough.
    fillRacer(a, 0);
    a.FITNESS = 0.000012345f;           // exponent form below 1e-4
    (*a.personalBests)[2] = 3.4028235e38f;  // the largest float, seven digits
    // Spelt out by hand instead of being built by the code under test, so that a change of order,
    // digits or separators is caught even if reading and writing change together. Colours end in a
    // comma after each component, and exponents have a capital E, a sign and two digits.
    const std::string expected =
        "Mia_Coach_123456789_REPLAY:Mia:10.537:7.123:10.537:3.402823E+38:49.25:"
        "<color=blue>Mia</color>  10.54  <color=blue>个人最好</color>:"
        "2.912346:200:0.9512345:1.098765:1.0481:1.2345E-05:1.118034:1:0.7731111:"
        "1:2:3:4:5:6:7:11:12:13:14:15:16:17:"
        "0.62,0.5,0.25,:0.1,0.2,0.3,:0.4,0.5,0.6,:0.7,0.8,0.9,:0.3333333,0,1,:0.05,0.15,0.25,:0.35,0.45,0.55,:"
        "1.01:1.02:1.03:1.04:1.05:1.06:1.07:1.08:1.09:1.1:1.11:1.12:1.13:1.14:1.15:1.16:1.17:1.18:"
        "71.23457:158.5:2:0:0.93:1.07:1.041234:0.9587655";
    // The second argument replaces the identifier at the front of the text; the remaining values
    // still come from the racer.
    EXPECT_EQ(RacerRecord::writeRecord(a, std::string(ID) + "_REPLAY"), expected);
    // Without that argument the text begins with the racer's own identifier; the extra character
    // compared is the ':' after it.
    EXPECT_EQ(RacerRecord::writeRecord(a).substr(0, std::strlen(ID) + 1), std::string(ID) + ":");
}

TEST(RacerRecordFormat, PathStringShapes) {
    PlayerAttributes a;
    // A racer without a run still yields eight elements: length, lean lock tick and six empty
    // lists, hence seven separators.
    EXPECT_EQ(RacerRecord::writePathString(a), "0:0::::::");
    // The lean lock tick is written as it stands, even when it lies beyond a run of length 0.
    a.leanLockTick = 37;
    EXPECT_EQ(RacerRecord::writePathString(a), "0:37::::::");

    a.setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    // The arrays below hold three entries each but the length is 2, so neither the 99s nor the
    // third input flags may appear in the text.
    a.pathLength = 2;
    a.leanLockTick = 0;
    *a.velMagPath = {9.5f, 10.25f, 99.0f};
    *a.velPathY = {0.125f, -0.5f, 99.0f};
    *a.posPathY = {1.0f, 1.0625f, 99.0f};
    *a.posPathZ = {-50.0f, -49.875f, 99.0f};
    *a.rightInputPath = {1, 0, 1};
    *a.leftInputPath = {0, 1, 1};
    EXPECT_EQ(RacerRecord::writePathString(a), "2:0:9.5,10.25,:0.125,-0.5,:1,1.0625,:-50,-49.875,:1,0,:0,1,");

    // A length beyond the arrays is cut to them, so the text stays readable.
    a.pathLength = 5;
    // This test has no fixture, so it silences the log itself, and only around this one call.
    engine::Log::setQuiet(true);
    const std::string cut = RacerRecord::writePathString(a);
    engine::Log::setQuiet(false);
    EXPECT_EQ(cut.substr(0, 2), "3:");
    PlayerAttributes b;
    std::string error;
    // Reading the text back shows that the length in front was cut together with the lists: 3
    // entries under a length of 5 would be refused.
    EXPECT_TRUE(RacerRecord::readPathString(cut, b, error)) << error;
}

/// Round trips through the store, by recorded ticks.
class RoundTrip : public RacerRecordTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoundTrip, EveryStoredFieldComesBack) {
    const int ticks = GetParam();
    PlayerAttributes a;
    fillRacer(a, ticks);
    // The fourth argument names the identifier lists that the racer joins, and event 1 decides
    // which path key receives the run.
    RacerRecord::saveRacer(*store, a, 1, {RacerRecord::PLAYABLE_RACER_IDS}, false, false);

    PlayerAttributes b;
    std::string error;
    // Fatal on failure, because the loops below index into arrays that exist only after a
    // successful load.
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 1, false, b, error)) << error;
    expectSameStored(a, b);
    // Times rounded to 3 decimals and short values come back bit-exact.
    EXPECT_EQ(*b.personalBests, *a.personalBests);
    EXPECT_EQ(b.finishTime, a.finishTime);
    EXPECT_EQ(b.dummyRGB, a.dummyRGB);

    const size_t n = static_cast<size_t>(ticks);
    // Loaded arrays get 500 entries beyond the run, including those for values the path string
    // does not carry. For 2 ticks that makes 502. The sizes are asserted before the loops that
    // rely on them.
    for (const game::FloatPath* p : {&b.velMagPath, &b.velPathX, &b.velPathY, &b.velPathZ, &b.posPathX, &b.posPathY,
                                     &b.posPathZ, &b.sphere1Prog, &b.sphere2Prog})
        ASSERT_EQ((*p)->size(), n + 500);
    ASSERT_EQ(b.rightInputPath->size(), n + 500);
    ASSERT_EQ(b.leftInputPath->size(), n + 500);
    const std::vector<std::pair<const game::FloatPath*, const game::FloatPath*>> paths = {
        {&a.velMagPath, &b.velMagPath}, {&a.velPathY, &b.velPathY}, {&a.posPathY, &b.posPathY},
        {&a.posPathZ, &b.posPathZ}};
    for (const auto& [pa, pb] : paths) {
        for (size_t i = 0; i < n + 500; ++i) {
            // Entries past the run must be zero and not leftovers; with 2 ticks, indices 2 to 501
            // are checked for that.
            const float want = i < n ? stored((**pa)[i]) : 0.0f;
            ASSERT_EQ((**pb)[i], want) << "tick " << i;
            if (i < n) {
                // The bound is relative and shrinks with the value, so 1e-12 adds a small absolute
                // allowance close to zero.
                ASSERT_NEAR((**pb)[i], (**pa)[i], SEVEN_DIGITS * std::fabs((**pa)[i]) + 1e-12);
            }
        }
    }
    for (size_t i = 0; i < n + 500; ++i) {
        ASSERT_EQ((*b.rightInputPath)[i], i < n ? (*a.rightInputPath)[i] : 0) << i;
        ASSERT_EQ((*b.leftInputPath)[i], i < n ? (*a.leftInputPath)[i] : 0) << i;
        // These two arrays have no list in the path string, so after a load they are zero along
        // their whole length.
        ASSERT_EQ((*b.velPathX)[i], 0.0f);
        ASSERT_EQ((*b.sphere2Prog)[i], 0.0f);
    }
    // The texts are a fixed point: saving the loaded racer stores the same bytes.
    EXPECT_EQ(RacerRecord::writeRecord(b), store->getString(ID));
    EXPECT_EQ(RacerRecord::writePathString(b), store->getString(RacerRecord::pathKey(ID, 1)));
}

// Covers an empty run, a short one and one that fills the arrays, since the ends are where
// separators and sizes tend to go wrong.
INSTANTIATE_TEST_SUITE_P(Ticks, RoundTrip, ::testing::Values(0, 2, PlayerAttributes::DEFAULT_PATH_LENGTH));

/// A refused load: what is stored, and what the reason must mention.
struct Refusal {
    // Shown by SCOPED_TRACE when a check in this case fails, as the cases share one loop.
    const char* name;
    std::function<std::string(const std::string&)> record;  ///< from the valid record; "<none>" = absent
    std::function<std::string(const std::string&)> path;    ///< from the valid path string
    // Only a part of the message, so its other wording may change freely.
    const char* reason;
};

// Uses 1 throughout because it is valid both as a number and as an input flag, leaving the length
// as the only thing that can be refused. For n = 2 the result starts "2:0:1,1,:1,1,".
std::string lengthListString(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += "1,";
    return std::to_string(n) + ":0:" + list + ":" + list + ":" + list + ":" + list + ":" + list + ":" + list;
}

// Leaves one of the two texts valid, so that the refusal has to come from the other.
const auto same = [](const std::string& s) { return s; };

// The indices count from 0: 2 is the finish time, 3 to 6 the bests, 8 to 16 the stats, 17 to 30
// meshes and materials, 31 to 37 colours, 38 to 55 proportions and 56 the height. Inserting a
// value into the record shifts these numbers and the expected reasons. The 1e39 case is an
// ordinary spelling that exceeds the largest float, about 3.4e38.
const std::vector<Refusal> REFUSALS = {
    {"missing record", [](const std::string&) { return std::string("<none>"); }, same, "no racer record"},
    {"missing path string", same, [](const std::string&) { return std::string("<none>"); }, "no path string"},
    {"63 values", [](const std::string& r) { return r.substr(0, r.rfind(':')); }, same, "63 values"},
    {"65 values", [](const std::string& r) { return r + ":1"; }, same, "65 values"},
    {"word for a float", [](const std::string& r) { return withValue(r, 8, "fast"); }, same, "value 8 (POWER)"},
    {"comma decimal", [](const std::string& r) { return withValue(r, 2, "10,537"); }, same, "value 2 (finishTime)"},
    {"fraction for an int", [](const std::string& r) { return withValue(r, 17, "1.5"); }, same,
     "value 17 (dummyMeshNumber)"},
    {"two-part colour", [](const std::string& r) { return withValue(r, 31, "0.5,0.5,"); }, same,
     "value 31 (dummyRGB)"},
    {"empty best", [](const std::string& r) { return withValue(r, 6, ""); }, same, "personal best 400m"},
    {"list shorter than length", same,
     [](const std::string&) { return std::string("3:0:1,2,3,:1,2,:1,2,3,:1,2,3,:1,0,1,:0,1,0,"); },
     "list velPathY has 2 entries"},
    {"length above capacity", same, [](const std::string&) { return lengthListString(9001); }, "9001 is outside"},
    {"negative length", same, [](const std::string&) { return std::string("-1:0::::::"); }, "-1 is outside"},
    {"length not an int", same, [](const std::string&) { return std::string("abc:0::::::"); }, "not an int"},
    {"word in a list", same, [](const std::string&) { return std::string("2:0:1,x,:1,2,:1,2,:1,2,:1,0,:0,1,"); },
     "entry 1 of list velMagPath"},
    {"input flag 2", same, [](const std::string&) { return std::string("2:0:1,2,:1,2,:1,2,:1,2,:1,2,:0,1,"); },
     "entry 1 of list rightInputPath"},
    {"seven path elements", same, [](const std::string&) { return std::string("0:0:::::"); }, "7 elements"},
    // No number in a stored racer is NaN or infinite, however it is spelt.
    {"NAN best", [](const std::string& r) { return withValue(r, 4, "NAN"); }, same, "personal best 100m"},
    {"nan stat", [](const std::string& r) { return withValue(r, 8, "nan"); }, same, "value 8 (POWER)"},
    {"INF finish time", [](const std::string& r) { return withValue(r, 2, "INF"); }, same, "value 2 (finishTime)"},
    {"-Infinity height", [](const std::string& r) { return withValue(r, 56, "-Infinity"); }, same, "value 56 (height)"},
    {"inf colour", [](const std::string& r) { return withValue(r, 32, "0.5,inf,0.5,"); }, same, "value 32 (topRGB)"},
    {"overflowing proportion", [](const std::string& r) { return withValue(r, 38, "1e39"); }, same, "value 38 (headX)"},
    {"NaN speed in a run", same,
     [](const std::string&) { return std::string("2:0:1,NaN,:1,2,:1,2,:1,2,:1,0,:0,1,"); },
     "entry 1 of list velMagPath"},
    {"INF height in a run", same,
     [](const std::string&) { return std::string("2:0:1,2,:1,2,:INF,2,:1,2,:1,0,:0,1,"); },
     "entry 0 of list posPathY"},
};

TEST_F(RacerRecordTest, RefusedLoadsLogTheIdAndChangeNothing) {
    PlayerAttributes source;
    fillRacer(source, 3);
    const std::string record = RacerRecord::writeRecord(source);
    const std::string path = RacerRecord::writePathString(source);
    for (const Refusal& c : REFUSALS) {
        SCOPED_TRACE(c.name);
        // The cases share one store and one log, so both are emptied first; a record or message
        // left by the previous case could otherwise hide a failure.
        store->deleteAll();
        engine::Log::clearRecent();
        const std::string r = c.record(record), p = c.path(path);
        if (r != "<none>") store->setString(ID, r);
        if (p != "<none>") store->setString(RacerRecord::pathKey(ID, 2), p);
        // Taken after the damaged texts are stored and before the load, so any write by the load
        // itself shows up as a difference.
        const auto before = snapshot(*store);

        PlayerAttributes target;
        // Differs from the stored racer in ticks (5 against 3), lean lock tick (2 against 1) and
        // identifier, so a load that copied part of its data before refusing would change the
        // texts taken below.
        fillRacer(target, 5);
        target.id = "Old_Racer_000000000";
        const std::string targetRecord = RacerRecord::writeRecord(target);
        const std::string targetPath = RacerRecord::writePathString(target);
        // Kept as well because the two texts show just the recorded ticks at 7 digits, while these
        // allow the members themselves to be compared.
        const auto bests = target.personalBests;
        const auto velMag = target.velMagPath;

        std::string error;
        EXPECT_FALSE(RacerRecord::loadInto(*store, ID, 2, false, target, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The log must name the requested racer, not the one that the target held before.
        EXPECT_TRUE(engine::Log::contains(std::string("error loading racer: ") + ID)) << error;
        EXPECT_EQ(RacerRecord::writeRecord(target), targetRecord);
        EXPECT_EQ(RacerRecord::writePathString(target), targetPath);
        EXPECT_EQ(target.personalBests, bests);
        EXPECT_EQ(target.velMagPath, velMag);
        EXPECT_EQ(snapshot(*store), before);
    }
}

TEST_F(RacerRecordTest, FullRunLoadsAndOneTickMoreIsRefused) {
    std::string error;
    PlayerAttributes b;
    // 9000 ticks is the longest run accepted; the arrays then hold 9000 + 500 = 9500 entries.
    ASSERT_TRUE(RacerRecord::readPathString(lengthListString(9000), b, error)) << error;
    EXPECT_EQ(b.pathLength, 9000);
    EXPECT_EQ(b.posPathZ->size(), 9500u);
    // Index 8999 is the last recorded tick, so its 1 shows that the end of the list was not lost.
    EXPECT_EQ((*b.rightInputPath)[8999], 1);
    EXPECT_FALSE(RacerRecord::readPathString(lengthListString(9001), b, error));
    // Still 9000 from the first read, since a refused text must not touch the object.
    EXPECT_EQ(b.pathLength, 9000);
}

TEST_F(RacerRecordTest, AllEventsSaveWritesOnePathStringPerEvent) {
    PlayerAttributes a;
    fillRacer(a, 4);
    // Event -1 stands for all four events, and the same run is then stored under each of the keys
    // 0 to 3.
    EXPECT_EQ(RacerRecord::saveRacer(*store, a, -1, {RacerRecord::PLAYABLE_RACER_IDS}, false, false), "");
    const std::string path = RacerRecord::writePathString(a);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(store->getString(RacerRecord::pathKey(ID, e)), path) << e;
    // The key is written out literally, space included, because pathKey on both sides would hide a
    // change that makes existing stores unreadable.
    EXPECT_EQ(store->getString(std::string(ID) + "_pathsForEvent 1"), path);
    EXPECT_EQ(store->getString(ID), RacerRecord::writeRecord(a));
    EXPECT_EQ(store->getString(RacerRecord::PLAYABLE_RACER_IDS), ID);
    // The racer joins only the lists named in the call.
    EXPECT_FALSE(store->hasKey(RacerRecord::SAVED_RACER_IDS));
}

TEST_F(RacerRecordTest, SavingTwoEventsKeepsBothRunsAndTheLatestRecord) {
    PlayerAttributes a;
    fillRacer(a, 4);
    RacerRecord::saveRacer(*store, a, 1, {}, false, false);
    // Must be taken before the racer is refilled, as it is the reference for event 1 after the
    // second save.
    const std::string run100 = RacerRecord::writePathString(a);
    fillRacer(a, 6);
    // 50.125 is exact in binary and short in decimal, so it can be compared without stored().
    a.finishTime = 50.125f;
    RacerRecord::saveRacer(*store, a, 3, {}, false, false);

    EXPECT_EQ(store->getString(RacerRecord::pathKey(ID, 1)), run100);
    PlayerAttributes b;
    std::string error;
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 3, false, b, error)) << error;
    EXPECT_EQ(b.pathLength, 6);
    EXPECT_EQ(b.finishTime, 50.125f);
    // The record is shared by the events while each run has its own key, so going back to event 1
    // restores its 4 ticks. Reusing `b` also shows that a load replaces the longer run.
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 1, false, b, error)) << error;
    EXPECT_EQ(b.pathLength, 4);
    // Event 0 was never saved, so the load is refused even though the record exists.
    EXPECT_FALSE(RacerRecord::loadInto(*store, ID, 0, false, b, error));
}

TEST_F(RacerRecordTest, ReplayCopyLivesUnderItsOwnKeyAndIsForgotten) {
    PlayerAttributes a;
    fillRacer(a, 3);
    RacerRecord::saveRacer(*store, a, 1, {RacerRecord::PLAYABLE_RACER_IDS}, false, false);
    const auto lists = store->getString(RacerRecord::PLAYABLE_RACER_IDS);
    fillRacer(a, 5);
    // The last argument stores a replay copy under its own key. The list is passed again but must
    // stay as it is, so a replay never appears as a further racer.
    RacerRecord::saveRacer(*store, a, 1, {RacerRecord::PLAYABLE_RACER_IDS}, false, true);
    const std::string replayKey = std::string(ID) + "_REPLAY";
    EXPECT_EQ(store->getString(replayKey).substr(0, replayKey.size() + 1), replayKey + ":");
    EXPECT_EQ(store->getString(RacerRecord::PLAYABLE_RACER_IDS), lists);

    PlayerAttributes copy;
    std::string error;
    // The caller passes the plain identifier and the flag selects the replay copy; the loaded
    // racer then carries the replay key as its id.
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 1, true, copy, error)) << error;
    EXPECT_EQ(copy.id, replayKey);
    EXPECT_EQ(copy.pathLength, 5);

    // With the replay flag, forgetting deletes the copy's record and run but leaves the named list
    // and the original alone: that one still loads with its 3 ticks.
    RacerRecord::forgetRacer(*store, ID, {RacerRecord::PLAYABLE_RACER_IDS}, true);
    EXPECT_FALSE(store->hasKey(replayKey));
    EXPECT_FALSE(store->hasKey(RacerRecord::pathKey(replayKey, 1)));
    PlayerAttributes original;
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 1, false, original, error)) << error;
    EXPECT_EQ(original.pathLength, 3);
    EXPECT_EQ(store->getString(RacerRecord::PLAYABLE_RACER_IDS), lists);
}

TEST_F(RacerRecordTest, IdentifierListsKeepSavingOrderAndForgetRemovesTheRacerLast) {
    PlayerAttributes a, b;
    fillRacer(a, 1);
    fillRacer(b, 1);
    a.id = "Ann__000000001";
    b.id = "Bo__000000002";
    const std::vector<std::string> both = {RacerRecord::PLAYABLE_RACER_IDS, RacerRecord::SAVED_RACER_IDS};
    RacerRecord::saveRacer(*store, a, -1, {RacerRecord::PLAYABLE_RACER_IDS}, false, false);
    RacerRecord::saveRacer(*store, b, 1, both, false, false);
    // The first racer is already in the playable list, so it keeps its first place and is not
    // added twice. It is new to the saved list and goes behind the second, which gives the two
    // lists opposite orders.
    RacerRecord::saveRacer(*store, a, 1, both, false, false);
    EXPECT_EQ(store->getString(RacerRecord::PLAYABLE_RACER_IDS), "Ann__000000001:Bo__000000002");
    EXPECT_EQ(store->getString(RacerRecord::SAVED_RACER_IDS), "Bo__000000002:Ann__000000001");

    // Forgetting takes the racer out of the named list only; its record and runs stay.
    RacerRecord::forgetRacer(*store, a.id, {RacerRecord::PLAYABLE_RACER_IDS}, false);
    EXPECT_EQ(RacerRecord::readIdList(*store, RacerRecord::PLAYABLE_RACER_IDS), std::vector<std::string>{b.id});
    EXPECT_TRUE(store->hasKey(a.id));
    // This takes the racer out of its last list, yet its record and the four runs from the earlier
    // all-events save remain.
    RacerRecord::forgetRacer(*store, a.id, {RacerRecord::SAVED_RACER_IDS}, false);
    EXPECT_EQ(store->getString(RacerRecord::SAVED_RACER_IDS), b.id);
    EXPECT_TRUE(store->hasKey(a.id));
    for (int e = 0; e < 4; ++e) EXPECT_TRUE(store->hasKey(RacerRecord::pathKey(a.id, e))) << e;
    EXPECT_TRUE(store->hasKey(b.id));
}

TEST_F(RacerRecordTest, LeaderboardRacerDataTakesTheGivenId) {
    PlayerAttributes a;
    fillRacer(a, 3);
    // Leaderboard data is the record and the path string joined by one '&'.
    const std::string data = RacerRecord::writeRecord(a) + "&" + RacerRecord::writePathString(a);
    PlayerAttributes b;
    std::string error;
    ASSERT_TRUE(RacerRecord::readRacerData(data, "Mia_Other_555555555", b, error)) << error;
    // The given identifier wins over the one inside the record, while the name and the run come
    // from the data.
    EXPECT_EQ(b.id, "Mia_Other_555555555");
    EXPECT_EQ(b.pathLength, 3);
    EXPECT_EQ(b.racerName, "Mia");
    b.id = "unchanged";
    // Exactly two parts are accepted: a record alone and data with a third part are both refused,
    // and the marker id shows that neither attempt wrote to `b`.
    EXPECT_FALSE(RacerRecord::readRacerData(RacerRecord::writeRecord(a), "x", b, error));
    EXPECT_FALSE(RacerRecord::readRacerData(data + "&0:0::::::", "x", b, error));
    EXPECT_EQ(b.id, "unchanged");
}

/// Switches the C and C++ global locales for one test and restores them.
class LocaleGuard {
public:
    // setlocale with a null name only queries. Its result is copied into a string because later
    // setlocale calls may overwrite the buffer, and a default-constructed std::locale captures the
    // current global one.
    explicit LocaleGuard(const char* name) : oldC_(std::setlocale(LC_ALL, nullptr)), oldCpp_() {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
        if (ok_) {
            // The std::locale constructor throws when the C++ library does not know the name. The
            // C locale is switched by then and ok() stays true, so the test still runs with the C
            // functions affected.
            try {
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
            }
        }
    }
    ~LocaleGuard() {
        std::setlocale(LC_ALL, oldC_.c_str());
        std::locale::global(oldCpp_);
    }
    bool ok() const { return ok_; }

private:
    std::string oldC_;
    std::locale oldCpp_;
    bool ok_ = false;
};

TEST_F(RacerRecordTest, CommaDecimalLocaleWritesAndReadsTheSameTexts) {
    PlayerAttributes a;
    fillRacer(a, 50);
    // Written before the locale changes, so these are the reference texts with decimal points.
    const std::string record = RacerRecord::writeRecord(a), path = RacerRecord::writePathString(a);

    LocaleGuard german("de_DE.UTF-8");
    // Some systems lack this locale or define it without a decimal comma, and then the comparison
    // would prove nothing. The guard restores the old locales on this early exit too.
    if (!german.ok() || std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale really is in force

    // A locale-dependent formatter would write 10,537 here, and in the lists that comma would also
    // read as a separator between two entries.
    EXPECT_EQ(RacerRecord::writeRecord(a), record);
    EXPECT_EQ(RacerRecord::writePathString(a), path);
    RacerRecord::saveRacer(*store, a, 0, {}, false, false);
    PlayerAttributes b;
    std::string error;
    // Reading happens under the comma locale as well, so a parser that stopped at the '.' would
    // fail here or in the comparison.
    ASSERT_TRUE(RacerRecord::loadInto(*store, ID, 0, false, b, error)) << error;
    expectSameStored(a, b);
}

}  // namespace
