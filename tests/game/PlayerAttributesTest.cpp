/*
 * Exercises PlayerAttributes on bare racer objects: making ids, drawing stats and animations,
 * allocating run recordings and copying one racer's data to another. Most tests build racers
 * through RacerFixture, call one method and read the public fields back; the two id tests need no
 * world, since generateID takes just names and a random source. Two kinds of copy are set against
 * each other. copyAttributesFromOther works by named group and shares the recording arrays and
 * personal bests with its source, while instantiating the whole object gives the copy arrays of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/attributes/PlayerAttributes.h"
#include "game/shell/GlobalController.h"

using game::PlayerAttributes;

namespace {

/// A racer object carrying only its attributes, in its own world.
struct RacerFixture : ::testing::Test {
    // gtest builds a new fixture for each test, so every test starts with its own world and no
    // racer carries over from another.
    engine::World world{7};
    // The tag is set before the component is added, so it is in place whenever the component reads
    // it. Starts are not run here: a test that depends on them calls runStarts itself.
    engine::GameObject* makeRacer(const std::string& tag) {
        engine::GameObject* o = world.createObject("Racer");
        o->setTag(tag);
        o->addComponent<PlayerAttributes>();
        return o;
    }
    // Dereferences without a check, so the object must carry the component, as those from
    // makeRacer and their instantiated copies do.
    static PlayerAttributes& att(engine::GameObject* o) { return *o->getComponent<PlayerAttributes>(); }
};

/// Splits at "_" into every part, empty parts included.
std::vector<std::string> splitUnderscore(const std::string& s) {
    // Starting with one empty part keeps back() valid from the first character. "Ann__12" gives
    // "Ann", "" and "12", and an empty string gives one empty part.
    std::vector<std::string> parts(1);
    for (char c : s) {
        if (c == '_')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return parts;
}

// True for an empty string as well, which is why the callers also pin the length to nine.
bool allDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Three parts come out only because neither name contains an underscore itself. The count is
// asserted rather than expected, since the lines after it index into parts.
TEST(PlayerAttributesId, NameDisplayNameAndNineDigits) {
    engine::Random rng(3);
    const std::string withName = PlayerAttributes::generateID("Ann", "runner9", rng);
    auto parts = splitUnderscore(withName);
    ASSERT_EQ(parts.size(), 3u) << withName;
    EXPECT_EQ(parts[0], "Ann");
    EXPECT_EQ(parts[1], "runner9");
    EXPECT_EQ(parts[2].size(), 9u);
    EXPECT_TRUE(allDigits(parts[2])) << withName;

    // rfind with position 0 is a starts-with test. Sizes count bytes, not characters: in UTF-8 the
    // two characters take six, so the prefix has eight bytes and the whole id seventeen.
    const std::string anonymous = PlayerAttributes::generateID("玩家", "", rng);
    EXPECT_EQ(anonymous.rfind("玩家__", 0), 0u) << "an empty display name leaves two underscores in a row";
    EXPECT_EQ(anonymous.size(), std::string("玩家__").size() + 9);
    EXPECT_TRUE(allDigits(anonymous.substr(anonymous.size() - 9)));
}

// The bounds are statistical. Over 18000 digits the count of one digit has a standard deviation of
// about 40, so 1600 and 2000 lie some five deviations from the expected 1800.
TEST(PlayerAttributesId, DigitsAreUniformAndIdsDifferOnlyInThem) {
    engine::Random rng(11);
    std::array<int, 10> counts{};
    std::set<std::string> ids;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        const std::string id = PlayerAttributes::generateID("Bo", "x", rng);
        ASSERT_EQ(id.substr(0, 5), "Bo_x_");
        ids.insert(id);
        // "Bo_x_" is five characters long, so substr(5) leaves just the random digits to be
        // tallied.
        for (char c : id.substr(5)) ++counts[static_cast<size_t>(c - '0')];
    }
    EXPECT_GT(ids.size(), static_cast<size_t>(n * 0.99)) << "nine random digits rarely repeat";
    // 18000 digits: each digit expected 1800 times; a stuck or skewed draw falls far outside.
    for (int d = 0; d < 10; ++d) {
        EXPECT_GT(counts[static_cast<size_t>(d)], 1600) << "digit " << d;
        EXPECT_LT(counts[static_cast<size_t>(d)], 2000) << "digit " << d;
    }
}

// FROM_THIS builds the id from the name already in the component: "Zed_host_" is nine characters,
// and nine digits bring it to 18. RANDOM replaces the name first and then builds the id from the
// new one.
TEST_F(RacerFixture, SetInfoKeepsOrResetsNameAndMakesId) {
    auto* o = makeRacer("Bot (Back End)");
    att(o).racerName = "Zed";
    att(o).setInfo(PlayerAttributes::FROM_THIS, "host");
    EXPECT_EQ(att(o).racerName, "Zed");
    EXPECT_EQ(att(o).id.substr(0, 9), "Zed_host_");
    EXPECT_EQ(att(o).id.size(), 18u);

    att(o).setInfo(PlayerAttributes::RANDOM, "");
    const std::string drawn = att(o).racerName;
    EXPECT_NE(drawn, "玩家") << "a drawn racer has a name of its own";
    EXPECT_FALSE(drawn.empty());
    // Legalising must leave the drawn name unchanged, so drawn names obey the same limits as names
    // entered by hand.
    EXPECT_EQ(game::GlobalController::legalizeEnteredName(drawn), drawn) << "as a typed name could be";
    EXPECT_EQ(att(o).id.substr(0, drawn.size() + 2), drawn + "__");
}

TEST_F(RacerFixture, NewComponentDefaults) {
    auto* o = makeRacer("Untagged");
    const PlayerAttributes& a = att(o);
    EXPECT_EQ(a.racerName, "玩家");
    for (float pb : *a.personalBests) EXPECT_EQ(pb, -1.0f);
    EXPECT_EQ(a.finishTime, -1.0f);
    // The path pointers are set even before setPaths has run, so they can be dereferenced on a new
    // component. The setPaths test relies on this when it fills the first array.
    ASSERT_NE(a.velMagPath, nullptr);
    ASSERT_NE(a.rightInputPath, nullptr);
    EXPECT_EQ(a.pathLength, 0);
}

TEST_F(RacerFixture, ResultColourFollowsTagWhenFirstActive) {
    struct Case {
        const char* tag;
        const char* colour;
    };
    const Case cases[] = {{"Player", "blue"},          {"Player (Back End)", "blue"},
                          {"Ghost", "#5962ff"},        {"Ghost (Back End)", "#5962ff"},
                          {"Bot", "#666666"},          {"Bot (Back End)", "#666666"},
                          {"Untagged", "kept"}};
    for (const Case& c : cases) {
        auto* o = makeRacer("Untagged");
        // Both fields get recognisable values first. That shows the result tag being cleared for
        // every object tag, and the colour being left alone for a tag that has none assigned.
        att(o).resultTag = " PB";
        att(o).resultColor = "kept";
        o->setTag(c.tag);  // the tag counts as it is when the object first runs
        world.runStarts();
        EXPECT_EQ(att(o).resultColor, c.colour) << c.tag;
        EXPECT_EQ(att(o).resultTag, "") << c.tag;
    }
}

// pathLength and the array size are separate: setPaths gives the arrays their capacity and leaves
// the length at 1037. The old array is filled with three fives beforehand, so reusing it by
// resizing would leave non-zero values and fail the zero count.
TEST_F(RacerFixture, SetPathsAllocatesZeroedArraysAndKeepsPathLength) {
    auto* o = makeRacer("Player");
    PlayerAttributes& a = att(o);
    a.pathLength = 1037;
    auto old = a.velMagPath;
    (*old).resize(3, 5.0f);
    a.setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    EXPECT_EQ(a.pathLength, 1037);
    EXPECT_NE(a.velMagPath, old) << "arrays are replaced, never resized";
    const size_t n = PlayerAttributes::DEFAULT_PATH_LENGTH;
    for (const auto* f : {&a.velMagPath, &a.velPathX, &a.velPathY, &a.velPathZ, &a.posPathX, &a.posPathY,
                          &a.posPathZ, &a.sphere1Prog, &a.sphere2Prog}) {
        ASSERT_EQ((*f)->size(), n);
        EXPECT_EQ(std::count((*f)->begin(), (*f)->end(), 0.0f), static_cast<long>(n));
    }
    for (const auto* p : {&a.rightInputPath, &a.leftInputPath}) {
        ASSERT_EQ((*p)->size(), n);
        EXPECT_EQ(std::count((*p)->begin(), (*p)->end(), 0), static_cast<long>(n));
    }
    // The size is exactly the one asked for, 1037 + 500 = 1537, and a second call allocates again.
    a.setPaths(1037 + 500);
    EXPECT_EQ(a.posPathZ->size(), 1537u);
    EXPECT_NE(a.velPathY, a.posPathY) << "each path is its own array";
}

TEST_F(RacerFixture, DefaultAndRandomStats) {
    auto* o = makeRacer("Bot");
    PlayerAttributes& a = att(o);
    // Values far from the defaults, so that the checks below pass only if setStats writes these
    // fields.
    a.POWER = 9;
    a.CRUISE = 9;
    a.setStats(PlayerAttributes::DEFAULT);
    EXPECT_FLOAT_EQ(a.POWER, 2.8875f);
    EXPECT_FLOAT_EQ(a.TRANSITION_PIVOT_SPEED, 200.0f);
    for (float s : {a.QUICKNESS, a.KNEE_DOMINANCE, a.TURNOVER, a.FITNESS, a.LAUNCH_POWER, a.CURVE_POWER, a.CRUISE})
        EXPECT_EQ(s, 1.0f);

    // Over many draws the stats follow the one r in [0.5, 1] and the racer's legX.
    float minCruise = 2, maxCruise = 0;
    for (float legX : {0.9f, 1.0f, 1.08f}) {
        a.legX = legX;
        for (int i = 0; i < 300; ++i) {
            a.setStats(PlayerAttributes::RANDOM);
            // CRUISE is r itself, so the other stats can be checked from it without knowing the
            // random sequence. Higher r raises FITNESS but lowers LAUNCH_POWER and POWER: with
            // legX 1, r = 0.5 gives a launch of about 1.118 and a power of 2.8875, while r = 1
            // gives about 0.866 and 2.789.
            const float r = a.CRUISE;
            ASSERT_GE(r, 0.5f);
            ASSERT_LE(r, 1.0f);
            minCruise = std::min(minCruise, r);
            maxCruise = std::max(maxCruise, r);
            EXPECT_NEAR(a.FITNESS, std::pow(r, 0.35f), 1e-5f);
            EXPECT_NEAR(a.LAUNCH_POWER, std::sqrt(1.75f - r), 1e-5f);
            EXPECT_NEAR(a.POWER, std::pow(1.5f - r, 0.05f) * std::sqrt(legX) * 2.8875f, 1e-5f);
            EXPECT_NEAR(a.QUICKNESS, std::pow(2.0f - legX, 0.1f) * 0.95f, 1e-6f);
            // These depend on legX alone. For legX 1.08, KNEE_DOMINANCE is 0.92 and TURNOVER its
            // square root, about 0.959, whatever r was drawn.
            EXPECT_NEAR(a.KNEE_DOMINANCE, 2.0f - legX, 1e-6f);
            EXPECT_NEAR(a.TURNOVER, std::sqrt(2.0f - legX), 1e-6f);
            EXPECT_EQ(a.TRANSITION_PIVOT_SPEED, 200.0f);
            EXPECT_EQ(a.CURVE_POWER, 1.0f);
        }
    }
    EXPECT_LT(minCruise, 0.55f) << "r spans its range";
    EXPECT_GT(maxCruise, 0.95f);

    // FROM_THIS and an unknown code such as 42 both leave POWER as the last random draw set it.
    const float before = a.POWER;
    a.setStats(PlayerAttributes::FROM_THIS);
    a.setStats(42);
    EXPECT_EQ(a.POWER, before);
}

// The bot has an animator and three controllers; the player has neither, so setAnimations must
// also work without them.
TEST_F(RacerFixture, RandomAnimationsBotMirrorsArmsPlayerDoesNot) {
    auto* bot = makeRacer("Bot (Back End)");
    auto* player = makeRacer("Player (Back End)");
    auto* animator = bot->addComponent<engine::Animator>();
    att(bot).animator = animator;
    att(bot).animatorControllers = {10, 11, 12};
    std::set<int> nums, legs;
    bool playerArmsDiffer = false;
    for (int i = 0; i < 200; ++i) {
        PlayerAttributes& b = att(bot);
        b.setAnimations(PlayerAttributes::RANDOM);
        ASSERT_GE(b.animatorNum, 0);
        ASSERT_LT(b.animatorNum, 3);
        nums.insert(b.animatorNum);
        legs.insert(b.leadLeg);
        // animatorNum is an index into animatorControllers, and the animator receives the entry
        // found there: a draw of 1 sets setupIndex to 11.
        EXPECT_EQ(animator->setupIndex, b.animatorControllers[static_cast<size_t>(b.animatorNum)]);
        EXPECT_GE(b.armSpeedFlexL, 0.9f);
        EXPECT_LE(b.armSpeedFlexL, 1.1f);
        // Flex and extend speeds add up to 2, so a flex of 0.9 goes with an extend of 1.1.
        EXPECT_FLOAT_EQ(b.armSpeedExtendL, 2.0f - b.armSpeedFlexL);
        EXPECT_EQ(b.armSpeedFlexR, b.armSpeedFlexL);
        EXPECT_EQ(b.armSpeedExtendR, b.armSpeedExtendL);

        PlayerAttributes& p = att(player);
        p.setAnimations(PlayerAttributes::RANDOM);
        EXPECT_GE(p.armSpeedFlexR, 0.9f);
        EXPECT_LE(p.armSpeedFlexR, 1.1f);
        EXPECT_FLOAT_EQ(p.armSpeedExtendR, 2.0f - p.armSpeedFlexR);
        // Collected over all the rounds, because a single draw could give both arms the same
        // speed.
        if (p.armSpeedFlexR != p.armSpeedFlexL) playerArmsDiffer = true;
    }
    EXPECT_EQ(nums.size(), 3u);
    EXPECT_EQ(legs, (std::set<int>{0, 1}));
    EXPECT_TRUE(playerArmsDiffer) << "a player's arms are drawn independently";

    // FROM_THIS changes no field but gives the controller the stored set-up again.
    PlayerAttributes& b = att(bot);
    b.animatorNum = 2;
    const float flex = b.armSpeedFlexL;
    // A value no controller has, so the 12 seen afterwards must have been written by the call,
    // from entry 2 of the controllers.
    animator->setupIndex = -1;
    b.setAnimations(PlayerAttributes::FROM_THIS);
    EXPECT_EQ(animator->setupIndex, 12);
    EXPECT_EQ(b.armSpeedFlexL, flex);
}

// The copy takes over the source's array pointers, dropping the arrays the field racer had just
// allocated, while pathLength and leanLockTick are copied as plain values. Calling setPaths on
// either racer after the copy would end the sharing, since it allocates new arrays.
TEST_F(RacerFixture, GhostDataIsSharedSoWritesThroughTheCopyLandInTheSource) {
    auto* backEnd = makeRacer("Bot (Back End)");
    auto* field = makeRacer("Bot");
    att(backEnd).setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att(backEnd).pathLength = 12;
    att(backEnd).leanLockTick = 340;
    att(field).setPaths(PlayerAttributes::DEFAULT_PATH_LENGTH);
    att(field).copyAttributesFromOther(*backEnd, "ghost data");

    PlayerAttributes& f = att(field);
    PlayerAttributes& b = att(backEnd);
    EXPECT_EQ(f.pathLength, 12);
    EXPECT_EQ(f.leanLockTick, 340);
    (*f.rightInputPath)[5] = 1;
    (*f.leftInputPath)[6] = 1;
    (*f.velMagPath)[7] = 21.5f;
    (*f.velPathY)[7] = -0.5f;
    (*f.posPathY)[7] = 0.9f;
    (*f.posPathZ)[7] = 13.0f;
    (*f.velPathX)[1] = 1.0f;
    (*f.sphere2Prog)[1] = 2.0f;
    EXPECT_EQ((*b.rightInputPath)[5], 1);
    EXPECT_EQ((*b.leftInputPath)[6], 1);
    EXPECT_EQ((*b.velMagPath)[7], 21.5f);
    EXPECT_EQ((*b.velPathY)[7], -0.5f);
    EXPECT_EQ((*b.posPathY)[7], 0.9f);
    EXPECT_EQ((*b.posPathZ)[7], 13.0f);
    EXPECT_EQ((*b.velPathX)[1], 1.0f);
    EXPECT_EQ((*b.sphere2Prog)[1], 2.0f);
    // For the arrays not written above, equal pointers are enough to show the sharing.
    EXPECT_EQ(f.velPathZ, b.velPathZ);
    EXPECT_EQ(f.posPathX, b.posPathX);
    EXPECT_EQ(f.sphere1Prog, b.sphere1Prog);
}

TEST_F(RacerFixture, AllCopiesGroupsRenamesAndSharesBests) {
    auto* backEnd = makeRacer("Player (Back End)");
    auto* field = makeRacer("Player");
    PlayerAttributes& b = att(backEnd);
    b.id = "Ann_x_123456789";
    b.racerName = "Ann";
    (*b.personalBests)[1] = 10.5f;
    b.totalScore = 77;
    b.resultString = "line";
    b.finishTime = 9.9f;
    b.lane = 4;
    b.POWER = 3.1f;
    b.CRUISE = 0.7f;
    b.setPaths(20);
    b.topMeshNumber = 3;
    b.dummyMeshNumber = 5;
    b.socksRGB = {0.1f, 0.2f, 0.3f};
    b.legX = 1.07f;
    b.height = 72.0f;
    b.leadLeg = 0;
    b.armSpeedExtendR = 1.05f;
    b.animatorNum = 2;

    PlayerAttributes& f = att(field);
    // Name and lane start out different from the source's, so the checks can tell a copied field
    // from one left alone.
    f.racerName = "other";
    f.lane = 6;
    f.copyAttributesFromOther(*backEnd, "all");
    EXPECT_EQ(f.id, "Ann_x_123456789");
    EXPECT_EQ(f.racerName, "Ann") << "the field copy races under its racer's name";
    EXPECT_EQ(f.personalBests, b.personalBests) << "personal bests are shared";
    EXPECT_EQ(f.totalScore, 77);
    EXPECT_EQ(f.resultString, "line");
    EXPECT_EQ(f.finishTime, -1.0f) << "not part of any group";
    EXPECT_EQ(f.lane, 6) << "not part of any group";
    // Exact comparison of floats is right here, because the values are copied and not
    // recalculated.
    EXPECT_EQ(f.POWER, 3.1f);
    EXPECT_EQ(f.CRUISE, 0.7f);
    EXPECT_EQ(f.velMagPath, b.velMagPath);
    EXPECT_EQ(f.topMeshNumber, 3);
    EXPECT_EQ(f.dummyMeshNumber, 0) << "the body mesh is not copied";
    EXPECT_EQ(f.socksRGB, b.socksRGB);
    EXPECT_EQ(f.legX, 1.07f);
    EXPECT_EQ(f.height, 72.0f);
    EXPECT_EQ(f.leadLeg, 0);
    EXPECT_EQ(f.armSpeedExtendR, 1.05f);
    EXPECT_EQ(f.animatorNum, 2);

    (*f.personalBests)[1] = 10.1f;
    EXPECT_EQ((*b.personalBests)[1], 10.1f) << "a new best on the copy is the back end's best";
}

TEST_F(RacerFixture, GroupsCopyOnlyTheirFields) {
    auto* src = makeRacer("Untagged");
    PlayerAttributes& s = att(src);
    s.id = "src";
    s.racerName = "Src";
    s.totalScore = 5;
    s.KNEE_DOMINANCE = 0.8f;
    s.topMaterialNumber = 4;
    s.dummyMaterialNumber = 6;
    s.dummyRGB = {0.3f, 0.3f, 0.3f};
    s.topRGB = {0.5f, 0.6f, 0.7f};
    s.feetZ = 0.9f;
    s.weight = 150.0f;
    s.armSpeedFlexL = 0.95f;
    s.pathLength = 8;

    // One flag per group says which fields should change. "everything" is no known group name, so
    // all its flags are false and the call must copy nothing.
    struct Case {
        const char* group;
        bool info, stats, clothing, body, anim, ghost;
    };
    const Case cases[] = {
        {"info", true, false, false, false, false, false},
        {"stats", false, true, false, false, false, false},
        {"clothing", false, false, true, false, false, false},
        {"body proportions", false, false, false, true, false, false},
        {"animation properties", false, false, false, false, true, false},
        {"ghost data", false, false, false, false, false, true},
        {"everything", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A fresh target for each case, so fields copied by an earlier group cannot hide a missing
        // or an extra copy.
        auto* dst = makeRacer("Untagged");
        PlayerAttributes& d = att(dst);
        d.racerName = "Dst";
        d.copyAttributesFromOther(*src, c.group);
        SCOPED_TRACE(c.group);
        EXPECT_EQ(d.id.empty(), true) << "only \"all\" copies the identifier";
        // The "info" group puts the default name in place of "Dst" and does not take "Src"; the
        // source's name comes across with "all".
        EXPECT_EQ(d.racerName, c.info ? "玩家" : "Dst");
        EXPECT_EQ(d.totalScore, c.info ? 5 : 0);
        EXPECT_EQ(d.personalBests == s.personalBests, c.info);
        EXPECT_EQ(d.KNEE_DOMINANCE, c.stats ? 0.8f : 1.0f);
        EXPECT_EQ(d.topMaterialNumber, c.clothing ? 4 : 0);
        // The source holds 6, yet no group carries it over, not even clothing, which does copy the
        // body colour.
        EXPECT_EQ(d.dummyMaterialNumber, 0);
        EXPECT_EQ(d.dummyRGB[0], c.clothing ? 0.3f : 0.62f) << "the body colour is copied with the clothing";
        EXPECT_EQ(d.topRGB[1], c.clothing ? 0.6f : 1.0f);
        EXPECT_EQ(d.feetZ, c.body ? 0.9f : 1.0f);
        EXPECT_EQ(d.weight == 150.0f, c.body);
        EXPECT_EQ(d.armSpeedFlexL, c.anim ? 0.95f : 1.0f);
        EXPECT_EQ(d.pathLength, c.ghost ? 8 : 0);
        EXPECT_EQ(d.velMagPath == s.velMagPath, c.ghost);
    }
}

// Colours are held by value, unlike the recordings and personal bests, so repainting the copy
// leaves the source as it was.
TEST_F(RacerFixture, CopiedColoursAreTheCopysOwn) {
    auto* src = makeRacer("Untagged");
    auto* dst = makeRacer("Untagged");
    att(src).shoesRGB = {0.2f, 0.4f, 0.6f};
    att(dst).copyAttributesFromOther(*src, "clothing");
    att(dst).shoesRGB[0] = 0.9f;
    EXPECT_EQ(att(src).shoesRGB[0], 0.2f);
}

TEST_F(RacerFixture, TreeCopyOwnsItsArraysAndPointsAtItsOwnParts) {
    auto* racer = makeRacer("Player (Back End)");
    engine::GameObject* thigh = world.createObject("thigh_R", racer);
    auto* animator = racer->addComponent<engine::Animator>();
    PlayerAttributes& a = att(racer);
    a.thighRight = thigh;
    a.animator = animator;
    a.setPaths(10);
    (*a.posPathZ)[3] = 4.0f;
    (*a.personalBests)[0] = 7.0f;

    // References into the original's tree are redirected to the matching parts of the new tree,
    // and the arrays are duplicated with their contents. The recordings and bests are therefore
    // filled in before this call.
    engine::GameObject* copy = world.instantiate(*racer);
    PlayerAttributes& c = att(copy);
    EXPECT_EQ(c.thighRight, copy->findChild("thigh_R"));
    EXPECT_EQ(c.animator, copy->getComponent<engine::Animator>());
    EXPECT_NE(c.posPathZ, a.posPathZ);
    EXPECT_EQ((*c.posPathZ)[3], 4.0f) << "values are copied";
    (*c.posPathZ)[3] = 1.0f;
    (*c.personalBests)[0] = 6.0f;
    EXPECT_EQ((*a.posPathZ)[3], 4.0f) << "a copy never records into the original";
    EXPECT_EQ((*a.personalBests)[0], 7.0f);
}
