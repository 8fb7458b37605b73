#pragma once
#include <string>
#include <vector>

namespace engine {
class PrefStore;
}

namespace game {

/// Mends, at start-up, states that a crash between separate writes (or an older build
/// that saved a race key by key) can leave in the store, so that none is silently
/// ignored for the rest of the game's life.
class SaveRepair {
public:
    /// In one transaction: drops identifiers whose racer record is missing from the two
    /// identifier lists; gives a user best without a matching local record one (named
    /// after the listed racer holding that best); and, for a user best that was neither
    /// confirmed by the service nor waits as an unsent package, rebuilds the package from
    /// the listed racer holding it, raising the score totals it implies. Returns one line
    /// per repair, for the log.
    static std::vector<std::string> run(engine::PrefStore& store);
};

}  // namespace game
