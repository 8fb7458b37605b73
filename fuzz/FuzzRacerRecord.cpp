// The racer record and path readers on any text: a text they accept must hold only
// finite numbers and must read back the same after being written again.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/attributes/PlayerAttributes.h"
#include "game/model/RacerRecord.h"

using game::PlayerAttributes;
using game::RacerRecord;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

void requireFinitePaths(const PlayerAttributes& a) {
    for (auto p : {a.velMagPath, a.velPathY, a.posPathY, a.posPathZ})
        for (int i = 0; i < a.pathLength; ++i) require(std::isfinite((*p)[size_t(i)]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // The same bytes as a record, a path string and a leaderboard entry's racer data.
    PlayerAttributes r;
    if (RacerRecord::readRecord(text, r, error)) {
        for (float v : *r.personalBests) require(std::isfinite(v));
        require(std::isfinite(r.finishTime) && std::isfinite(r.POWER) && std::isfinite(r.height));
        PlayerAttributes again;
        require(RacerRecord::readRecord(RacerRecord::writeRecord(r), again, error));
        require(RacerRecord::writeRecord(again) == RacerRecord::writeRecord(r));
    }
    PlayerAttributes p;
    if (RacerRecord::readPathString(text, p, error)) {
        require(p.pathLength >= 0 && p.pathLength <= RacerRecord::MAX_PATH_LENGTH);
        requireFinitePaths(p);
        PlayerAttributes again;
        require(RacerRecord::readPathString(RacerRecord::writePathString(p), again, error));
        require(RacerRecord::writePathString(again) == RacerRecord::writePathString(p));
    }
    PlayerAttributes d;
    if (RacerRecord::readRacerData(text, "fuzz_id", d, error)) {
        require(d.id == "fuzz_id");
        requireFinitePaths(d);
    }
    return 0;
}
