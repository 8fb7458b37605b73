/*
 * Turns a racer into stored text and back, and keeps that text, together with lists of racer ids,
 * in the PrefStore. RECORD_LAYOUT ties each position of the record to a PlayerAttributes member:
 * the writer visits it to print, the reader to parse. Reading runs in two stages: a parse function
 * fills a temporary and may refuse the text, then an apply function copies the temporary into the
 * racer, so a refused text changes nothing. saveRacer puts path strings, record, list entries and
 * any leaderboard package into one batch and offers the package to the sender only after the
 * commit.
 */
#include "game/model/RacerRecord.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "game/model/SimulationVersion.h"
#include "engine/prefs/PrefStore.h"

namespace game {
namespace {

using PA = PlayerAttributes;

// Merges several lambdas into one callable by inheriting each operator(), so std::visit picks the
// lambda by the type the variant holds. A new alternative in Target without a matching lambda
// fails to compile at each visit.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// In C++17 an aggregate needs this guide so that Overloaded{...} can deduce its lambda types.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// One record value: which field it holds. Reader and writer both walk this table, so
// they cannot disagree on the order.
struct Best {
    // Index into personalBests. The layout uses 0 to 3 for 60m, 100m, 200m and 400m, the same
    // numbering saveRacer relies on when it picks a best by raceEvent.
    size_t event;
};
using Target = std::variant<std::string PA::*, float PA::*, int PA::*, RGB PA::*, Best>;
// The target decides how a value is printed and parsed; the name appears only in error texts and
// is never stored.
struct Field {
    const char* name;
    Target target;
};

// An entry's index is its position in the stored text: 0 is the key, 3 to 6 the personal bests, 8
// POWER. Reordering breaks records already stored, and swapping two fields of the same type goes
// unnoticed, because the text still parses but lands in the wrong members.
constexpr std::array<Field, RacerRecord::RECORD_VALUES> RECORD_LAYOUT = {{
    {"key", &PA::id}, {"racerName", &PA::racerName}, {"finishTime", &PA::finishTime},
    {"personal best 60m", Best{0}}, {"personal best 100m", Best{1}}, {"personal best 200m", Best{2}},
    {"personal best 400m", Best{3}}, {"resultString", &PA::resultString},
    {"POWER", &PA::POWER}, {"TRANSITION_PIVOT_SPEED", &PA::TRANSITION_PIVOT_SPEED}, {"QUICKNESS", &PA::QUICKNESS},
    {"KNEE_DOMINANCE", &PA::KNEE_DOMINANCE}, {"TURNOVER", &PA::TURNOVER}, {"FITNESS", &PA::FITNESS},
    {"LAUNCH_POWER", &PA::LAUNCH_POWER}, {"CURVE_POWER", &PA::CURVE_POWER}, {"CRUISE", &PA::CRUISE},
    {"dummyMeshNumber", &PA::dummyMeshNumber}, {"topMeshNumber", &PA::topMeshNumber},
    {"bottomsMeshNumber", &PA::bottomsMeshNumber}, {"shoesMeshNumber", &PA::shoesMeshNumber},
    {"socksMeshNumber", &PA::socksMeshNumber}, {"headbandMeshNumber", &PA::headbandMeshNumber},
    {"sleeveMeshNumber", &PA::sleeveMeshNumber},
    {"dummyMaterialNumber", &PA::dummyMaterialNumber}, {"topMaterialNumber", &PA::topMaterialNumber},
    {"bottomsMaterialNumber", &PA::bottomsMaterialNumber}, {"shoesMaterialNumber", &PA::shoesMaterialNumber},
    {"socksMaterialNumber", &PA::socksMaterialNumber}, {"headbandMaterialNumber", &PA::headbandMaterialNumber},
    {"sleeveMaterialNumber", &PA::sleeveMaterialNumber},
    {"dummyRGB", &PA::dummyRGB}, {"topRGB", &PA::topRGB}, {"bottomsRGB", &PA::bottomsRGB},
    {"shoesRGB", &PA::shoesRGB}, {"socksRGB", &PA::socksRGB}, {"headbandRGB", &PA::headbandRGB},
    {"sleeveRGB", &PA::sleeveRGB},
    {"headX", &PA::headX}, {"headY", &PA::headY}, {"headZ", &PA::headZ},
    {"neckX", &PA::neckX}, {"neckY", &PA::neckY}, {"neckZ", &PA::neckZ},
    {"torsoX", &PA::torsoX}, {"torsoY", &PA::torsoY}, {"torsoZ", &PA::torsoZ},
    {"armX", &PA::armX}, {"armY", &PA::armY}, {"armZ", &PA::armZ},
    {"legX", &PA::legX}, {"legY", &PA::legY}, {"legZ", &PA::legZ},
    {"feetX", &PA::feetX}, {"feetY", &PA::feetY}, {"feetZ", &PA::feetZ},
    {"height", &PA::height}, {"weight", &PA::weight},
    {"animatorNum", &PA::animatorNum}, {"leadLeg", &PA::leadLeg},
    {"armSpeedFlexL", &PA::armSpeedFlexL}, {"armSpeedExtendL", &PA::armSpeedExtendL},
    {"armSpeedFlexR", &PA::armSpeedFlexR}, {"armSpeedExtendR", &PA::armSpeedExtendR},
}};

// With fewer than RECORD_VALUES initialisers the array's remaining entries are zero-initialised,
// so their name is null. This turns a forgotten field into a compile error; too many initialisers
// already fail by themselves.
constexpr bool layoutComplete() {
    for (const Field& f : RECORD_LAYOUT)
        if (f.name == nullptr) return false;
    return true;
}
static_assert(layoutComplete(), "every record value needs a field");

// The stored path lists after length and lean-lock tick, in element order.
constexpr std::array<FloatPath PA::*, 4> FLOAT_PATHS = {&PA::velMagPath, &PA::velPathY, &PA::posPathY,
                                                        &PA::posPathZ};
// Runs parallel to FLOAT_PATHS: parsePath uses one index for both, so a change to either array
// needs the same change in the other. The input arrays below are paired the same way.
constexpr std::array<const char*, 4> FLOAT_PATH_NAMES = {"velMagPath", "velPathY", "posPathY", "posPathZ"};
constexpr std::array<IntPath PA::*, 2> INPUT_PATHS = {&PA::rightInputPath, &PA::leftInputPath};
constexpr std::array<const char*, 2> INPUT_PATH_NAMES = {"rightInputPath", "leftInputPath"};

using Value = std::variant<std::string, float, int, RGB>;
using ParsedRecord = std::array<Value, RacerRecord::RECORD_VALUES>;
// Holds a whole run until every part of it has been accepted. The lists are indexed like
// FLOAT_PATHS and INPUT_PATHS, and each has exactly length entries after a successful parse.
struct ParsedPath {
    int length = 0;
    int leanLockTick = 0;
    std::array<std::vector<float>, 4> floats;
    std::array<std::vector<int>, 2> inputs;
};

// Returns one part more than there are separators, keeping empty ones: "a::b" gives three parts,
// "a:" gives two and an empty text gives one empty part. The exact counts checked by the callers
// depend on this. The parts are views, so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A bounded, quoted copy of a bad value for error texts.
std::string quoted(std::string_view v) {
    // A path string can hold thousands of characters, so only the first 40 go into a message; a
    // value of 50 characters shows 40 and then "...".
    constexpr size_t MAX_SHOWN = 40;
    std::string q = "\"" + std::string(v.substr(0, MAX_SHOWN));
    if (v.size() > MAX_SHOWN) q += "...";
    return q + "\"";
}

// Reads the form writeRecord prints, with a comma after each number: "1,0.5,0," splits into "1",
// "0.5", "0" and an empty part. Only the first three parts are read, so the closing comma is
// optional. The output is assigned once all three have parsed.
bool parseColour(std::string_view text, RGB& out) {
    const std::vector<std::string_view> parts = split(text, ',');
    if (parts.size() < 3) return false;
    RGB c{};
    for (size_t i = 0; i < 3; ++i)
        if (!engine::parseFloat(parts[i], c[i])) return false;
    out = c;
    return true;
}

// Stores each value under the variant alternative that belongs to its field's type, which
// applyRecord later relies on. Text is copied into strings, so the result does not depend on the
// input staying alive.
bool parseRecord(std::string_view text, ParsedRecord& out, std::string& error) {
    const std::vector<std::string_view> parts = split(text, ':');
    // Besides checking the format, this makes the shared index below valid for parts, the layout
    // and the output. An extra ":" inside a text field raises the count to 65 and the record is
    // refused.
    if (parts.size() != RECORD_LAYOUT.size()) {
        error = "the record has " + std::to_string(parts.size()) + " values, the format has " +
                std::to_string(RECORD_LAYOUT.size());
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view v = parts[i];
        const Field& f = RECORD_LAYOUT[i];
        // The member pointers serve only to select a lambda here; no racer is touched. The comma
        // expression stores the value and yields true, and && skips it when parsing fails.
        const bool ok = std::visit(
            Overloaded{[&](std::string PA::*) { out[i] = std::string(v); return true; },
                       [&](float PA::*) { float x = 0; return engine::parseFloat(v, x) && (out[i] = x, true); },
                       [&](Best) { float x = 0; return engine::parseFloat(v, x) && (out[i] = x, true); },
                       [&](int PA::*) { int x = 0; return engine::parseInt(v, x) && (out[i] = x, true); },
                       [&](RGB PA::*) { RGB c{}; return parseColour(v, c) && (out[i] = c, true); }},
            f.target);
        if (!ok) {
            const char* what = std::holds_alternative<RGB PA::*>(f.target) ? "a colour \"r,g,b,\"" : "a number";
            error = "value " + std::to_string(i) + " (" + f.name + ") is not " + what + ": " + quoted(v);
            return false;
        }
    }
    return true;
}

// Expects a record that parseRecord accepted. Both visit the same layout, so std::get finds the
// alternative that was stored; a mismatch would throw std::bad_variant_access halfway through,
// with the racer partly overwritten.
void applyRecord(const ParsedRecord& in, PA& into) {
    // A new array: the old one may be shared with another racer object.
    auto bests = std::make_shared<std::array<float, 4>>();
    for (size_t i = 0; i < RECORD_LAYOUT.size(); ++i) {
        const Value& v = in[i];
        std::visit(Overloaded{[&](std::string PA::*m) { into.*m = std::get<std::string>(v); },
                              [&](float PA::*m) { into.*m = std::get<float>(v); },
                              [&](Best b) { (*bests)[b.event] = std::get<float>(v); },
                              [&](int PA::*m) { into.*m = std::get<int>(v); },
                              [&](RGB PA::*m) { into.*m = std::get<RGB>(v); }},
                   RECORD_LAYOUT[i].target);
    }
    into.personalBests = std::move(bests);
}

// Entries 0 to n - 1 of a "e0,e1,...," list; later entries are not read.
template <class T>
bool readList(std::string_view list, int n, const char* name, std::vector<T>& out, std::string& error) {
    // Sizes the output before reading, so n must already be bounded; parsePath checks the length
    // against MAX_PATH_LENGTH first.
    out.assign(static_cast<size_t>(n), T{});
    size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        // A trailing comma leaves pos at the end of the list, so it does not count as another
        // entry: "1,2," with n = 3 reads two entries and then reports that the list has 2.
        if (pos >= list.size()) {
            error = std::string("list ") + name + " has " + std::to_string(i) + " entries, the length is " +
                    std::to_string(n);
            return false;
        }
        const size_t comma = list.find(',', pos);
        const std::string_view entry =
            list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        bool ok = false;
        if constexpr (std::is_same_v<T, float>) {
            ok = engine::parseFloat(entry, out[static_cast<size_t>(i)]);
        } else {
            int flag = 0;
            // Flags are held to 0 and 1 here, while float entries only have to parse.
            ok = engine::parseInt(entry, flag) && (flag == 0 || flag == 1);
            out[static_cast<size_t>(i)] = flag;
        }
        if (!ok) {
            error = "entry " + std::to_string(i) + " of list " + name +
                    (std::is_same_v<T, float> ? " is not a number: " : " is not an input flag 0 or 1: ") +
                    quoted(entry);
            return false;
        }
        // Without a closing comma the last entry still reads, and pos moves to the end so that a
        // further entry is reported as missing.
        pos = comma == std::string_view::npos ? list.size() : comma + 1;
    }
    return true;
}

bool parsePath(std::string_view text, ParsedPath& out, std::string& error) {
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() != RacerRecord::PATH_ELEMENTS) {
        error = "the path string has " + std::to_string(parts.size()) + " elements, the format has " +
                std::to_string(RacerRecord::PATH_ELEMENTS);
        return false;
    }
    if (!engine::parseInt(parts[0], out.length)) {
        error = "the path length is not an int: " + quoted(parts[0]);
        return false;
    }
    // Must come before the lists are read, because each of the six allocates this many entries.
    if (out.length < 0 || out.length > RacerRecord::MAX_PATH_LENGTH) {
        error = "the path length " + std::to_string(out.length) + " is outside 0 to " +
                std::to_string(RacerRecord::MAX_PATH_LENGTH);
        return false;
    }
    if (!engine::parseInt(parts[1], out.leanLockTick)) {
        error = "the lean-lock tick is not an int: " + quoted(parts[1]);
        return false;
    }
    // Elements 2 to 5 are the float lists and 6 and 7 the input lists, following the length and
    // the lean-lock tick.
    for (size_t k = 0; k < FLOAT_PATHS.size(); ++k)
        if (!readList(parts[2 + k], out.length, FLOAT_PATH_NAMES[k], out.floats[k], error)) return false;
    for (size_t k = 0; k < INPUT_PATHS.size(); ++k)
        if (!readList(parts[6 + k], out.length, INPUT_PATH_NAMES[k], out.inputs[k], error)) return false;
    return true;
}

// Expects a path that parsePath accepted.
void applyPath(const ParsedPath& in, PA& into) {
    into.pathLength = in.length;
    into.leanLockTick = in.leanLockTick;
    // Has to precede the copies, which write through the array pointers and need at least
    // in.length entries in each. The spare entries past the run are not filled here.
    into.setPaths(in.length + RacerRecord::PATH_SPARE);
    for (size_t k = 0; k < FLOAT_PATHS.size(); ++k)
        std::copy(in.floats[k].begin(), in.floats[k].end(), (into.*FLOAT_PATHS[k])->begin());
    for (size_t k = 0; k < INPUT_PATHS.size(); ++k)
        std::copy(in.inputs[k].begin(), in.inputs[k].end(), (into.*INPUT_PATHS[k])->begin());
}

// A null array pointer counts as zero entries, which brings the minimum taken in writePathString
// down to 0.
template <class Path>
size_t pathSize(const Path& p) {
    return p ? p->size() : 0;
}

bool knownEventOrAll(int raceEvent) { return raceEvent >= -1 && raceEvent <= 3; }

// Expands -1 to all four events and passes other numbers through unchecked, so callers validate
// first, as saveRacer does with knownEventOrAll.
std::vector<int> eventsToWrite(int raceEvent) {
    if (raceEvent == -1) return {0, 1, 2, 3};
    return {raceEvent};
}

}  // namespace

std::string RacerRecord::storageKey(std::string_view id, bool forReplay) {
    std::string key(id);
    if (forReplay) key += "_REPLAY";
    return key;
}

std::string RacerRecord::pathKey(std::string_view recordKey, int raceEvent) {
    return std::string(recordKey) + "_pathsForEvent " + std::to_string(raceEvent);
}

std::string RacerRecord::writeRecord(const PlayerAttributes& racer) { return writeRecord(racer, racer.id); }

std::string RacerRecord::writeRecord(const PlayerAttributes& racer, std::string_view key) {
    std::string out;
    for (size_t i = 0; i < RECORD_LAYOUT.size(); ++i) {
        if (i > 0) out += ':';
        // Value 0 is the given key instead of racer.id, so a replay copy's record carries the
        // "_REPLAY" suffix.
        if (i == 0) {
            out += key;
            continue;
        }
        std::visit(Overloaded{[&](std::string PA::*m) { out += racer.*m; },
                              [&](float PA::*m) { out += engine::formatFloatG(racer.*m); },
                              [&](Best b) {
                                  // A racer without a personalBests array is written with -1 for
                                  // each event, the same default saveRacer uses for the
                                  // leaderboard.
                                  out += engine::formatFloatG(racer.personalBests ? (*racer.personalBests)[b.event]
                                                                                  : -1.0f);
                              },
                              [&](int PA::*m) { out += std::to_string(racer.*m); },
                              [&](RGB PA::*m) {
                                  // Each component is followed by a comma, so the colour 1, 0.5, 0
                                  // becomes "1,0.5,0,", the form parseColour reads.
                                  for (float c : racer.*m) out.append(engine::formatFloatG(c)).append(",");
                              }},
                   RECORD_LAYOUT[i].target);
    }
    return out;
}

std::string RacerRecord::writePathString(const PlayerAttributes& racer) {
    // The usable length is the smallest of MAX_PATH_LENGTH and the six array sizes. With a
    // pathLength of 350 and one array of 300 entries, 300 ticks are stored and the cut is logged;
    // a negative pathLength becomes 0.
    size_t room = static_cast<size_t>(MAX_PATH_LENGTH);
    for (auto m : FLOAT_PATHS) room = std::min(room, pathSize(racer.*m));
    for (auto m : INPUT_PATHS) room = std::min(room, pathSize(racer.*m));
    const int n = std::clamp(racer.pathLength, 0, static_cast<int>(room));
    if (n != racer.pathLength)
        engine::Log::write("racer " + racer.id + ": " + std::to_string(racer.pathLength) +
                           " recorded ticks, storing " + std::to_string(n));

    std::string out = std::to_string(n) + ":" + std::to_string(racer.leanLockTick);
    // Only an estimate, for four floats and two flags per tick with their commas. Longer text
    // still works, at the cost of a reallocation.
    out.reserve(out.size() + static_cast<size_t>(n) * 48 + 8);
    for (auto m : FLOAT_PATHS) {
        out += ':';
        const std::vector<float>& path = *(racer.*m);
        for (int i = 0; i < n; ++i) out.append(engine::formatFloatG(path[static_cast<size_t>(i)])).append(",");
    }
    for (auto m : INPUT_PATHS) {
        out += ':';
        const std::vector<int>& path = *(racer.*m);
        for (int i = 0; i < n; ++i) out.append(std::to_string(path[static_cast<size_t>(i)])).append(",");
    }
    return out;
}

bool RacerRecord::readRecord(std::string_view text, PlayerAttributes& into, std::string& error) {
    ParsedRecord parsed;
    if (!parseRecord(text, parsed, error)) return false;
    applyRecord(parsed, into);
    return true;
}

bool RacerRecord::readPathString(std::string_view text, PlayerAttributes& into, std::string& error) {
    ParsedPath parsed;
    if (!parsePath(text, parsed, error)) return false;
    applyPath(parsed, into);
    return true;
}

// Parses both halves before applying either, so a bad path string cannot leave a racer with a new
// record and an old run. The text must contain exactly one "&".
bool RacerRecord::readRacerData(std::string_view racerData, std::string_view id, PlayerAttributes& into,
                                std::string& error) {
    const std::vector<std::string_view> parts = split(racerData, '&');
    if (parts.size() != 2) {
        error = "racer data needs a record, \"&\" and a path string; it has " + std::to_string(parts.size()) +
                " parts";
        return false;
    }
    ParsedRecord record;
    ParsedPath path;
    if (!parseRecord(parts[0], record, error)) return false;
    if (!parsePath(parts[1], path, error)) return false;
    // Replaces the sender's key before applying, so the racer takes the caller's id and not the
    // one in the entry.
    record[0] = std::string(id);
    applyRecord(record, into);
    applyPath(path, into);
    return true;
}

std::string RacerRecord::saveRacer(engine::PrefStore& store, const PlayerAttributes& racer, int raceEvent,
                                   const std::vector<std::string>& targetLists, bool sendToLeaderboard,
                                   bool forReplay, const PackageSender& send) {
    // The id becomes part of the ":"-joined record and of the ":"-joined id lists. A ":" inside it
    // would give the record 65 values and split the list entry in two.
    if (!knownEventOrAll(raceEvent) || racer.id.empty() || racer.id.find(':') != std::string::npos) {
        engine::Log::write("racer not saved: id " + quoted(racer.id) + ", race event " + std::to_string(raceEvent));
        return std::string();
    }
    // The record, its runs, its list entries, the totals and the package: all or none.
    engine::PrefStore::Batch batch(store);
    const std::string key = storageKey(racer.id, forReplay);
    const std::string path = writePathString(racer);
    // Event -1 stores the same run under four keys, so a later load for any single event finds a
    // path string.
    for (int e : eventsToWrite(raceEvent)) store.setString(pathKey(key, e), path);
    // Written under the storage key, so the replay copy of "A7" holds "A7_REPLAY" as value 0,
    // while the lists receive the plain id.
    const std::string record = writeRecord(racer, key);
    store.setString(key, record);
    // Replay copies are temporary: they never join the lists the selection lists show.
    if (!forReplay)
        for (const std::string& list : targetLists) addToIdList(store, list, racer.id);

    if (!sendToLeaderboard) {
        if (!batch.commit()) engine::Log::write("racer " + racer.id + " not saved");
        return std::string();
    }
    // Only -1 gets here. The racer is still committed; just the package is left out, since it
    // needs one event's best time.
    if (raceEvent < 0) {
        engine::Log::write("racer " + racer.id + ": no leaderboard package for all events at once");
        if (!batch.commit()) engine::Log::write("racer " + racer.id + " not saved");
        return std::string();
    }
    std::array<float, 4> bests;
    bests.fill(-1.0f);
    if (racer.personalBests) bests = *racer.personalBests;
    // Runs inside the open batch, so the raised totals are kept only if the racer and its package
    // are stored too.
    const RecordsBook::SentScores scores = RecordsBook::updateScoreTotals(store, bests);
    // The record and path are joined with "&", the form readRacerData splits again. The index is
    // valid because raceEvent is 0 to 3 by now.
    const std::string package =
        RecordsBook::buildPackage(raceEvent, bests[static_cast<size_t>(raceEvent)], racer.racerName,
                                  record + "&" + path, scores.userScore, scores.racerScore,
                                  {SIMULATION_VERSION, racer.lane, racer.startPhase});
    RecordsBook::keepUnsent(store, raceEvent, package);
    if (!batch.commit()) {
        engine::Log::write("racer " + racer.id + " not saved; its leaderboard package was not kept");
        return std::string();
    }
    // Comes after the commit, so a package whose storing failed is never offered. Without a sender
    // it simply stays among the unsent ones.
    if (send) RecordsBook::handleLeaderboardSend(store, package, raceEvent, send);
    return package;
}

bool RacerRecord::loadInto(engine::PrefStore& store, std::string_view id, int raceEvent, bool forReplay,
                           PlayerAttributes& into, std::string& error) {
    // Takes the reason by value because it is logged first and then moved into error.
    const auto fail = [&](std::string why) {
        engine::Log::write("error loading racer: " + std::string(id) + ": " + why);
        error = std::move(why);
        return false;
    };
    const std::string key = storageKey(id, forReplay);
    if (!store.hasKey(key)) return fail("no racer record under " + quoted(key));
    // The event number is not range-checked: an event never saved has no path key and is refused
    // below.
    const std::string pk = pathKey(key, raceEvent);
    if (!store.hasKey(pk)) return fail("no path string under " + quoted(pk));

    std::string why;
    ParsedRecord record;
    if (!parseRecord(store.getString(key), record, why)) return fail("record " + quoted(key) + ": " + why);
    ParsedPath path;
    if (!parsePath(store.getString(pk), path, why)) return fail("path string " + quoted(pk) + ": " + why);
    // Both texts have parsed by now, so the racer is changed completely or not at all. Its id
    // comes from value 0, so a loaded replay copy is named with the "_REPLAY" suffix.
    applyRecord(record, into);
    applyPath(path, into);
    return true;
}

void RacerRecord::forgetRacer(engine::PrefStore& store, std::string_view id,
                              const std::vector<std::string>& sourceLists, bool forReplay) {
    const auto eraseStored = [&](const std::string& key) {
        store.deleteKey(key);
        for (int e : eventsToWrite(-1)) store.deleteKey(pathKey(key, e));
    };
    // sourceLists is ignored for a replay copy, because saveRacer never adds one to a list.
    if (forReplay) {
        eraseStored(storageKey(id, true));
        return;
    }
    // A forgotten racer leaves the lists; its record stays (a downloaded or shared
    // ghost may still name it).
    for (const std::string& list : sourceLists) removeFromIdList(store, list, id);
}

std::vector<std::string> RacerRecord::readIdList(engine::PrefStore& store, std::string_view listKey) {
    // Kept in a local because the parts from split are views into it. An empty text gives one
    // empty part, which is skipped, so the result is an empty list.
    const std::string text = store.getString(listKey);
    std::vector<std::string> ids;
    for (std::string_view part : split(text, ':'))
        if (!part.empty()) ids.emplace_back(part);
    return ids;
}

namespace {
// Replaces the whole list. When the last id is gone an empty text is stored and the key remains.
void writeIdList(engine::PrefStore& store, std::string_view listKey, const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        if (!text.empty()) text += ':';
        text += id;
    }
    store.setString(listKey, text);
}
}  // namespace

void RacerRecord::addToIdList(engine::PrefStore& store, std::string_view listKey, std::string_view id) {
    std::vector<std::string> ids = readIdList(store, listKey);
    // An id already listed keeps its place, and the store is not written.
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.emplace_back(id);
    writeIdList(store, listKey, ids);
}

void RacerRecord::removeFromIdList(engine::PrefStore& store, std::string_view listKey, std::string_view id) {
    std::vector<std::string> ids = readIdList(store, listKey);
    // std::remove shifts the remaining ids forward in their order and returns the new end; if that
    // equals the old end, nothing matched and the write is skipped.
    const auto end = std::remove(ids.begin(), ids.end(), id);
    if (end == ids.end()) return;
    ids.erase(end, ids.end());
    writeIdList(store, listKey, ids);
}

}  // namespace game
