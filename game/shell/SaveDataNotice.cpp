/*
 * Picks one message per recovery outcome and fills in the reported problem and, if the old file
 * was moved, its new place.
 */
#include "game/shell/SaveDataNotice.h"

namespace game {

std::string SaveDataNotice::text(const engine::StoreRecovery::Result& r) {
    using Outcome = engine::StoreRecovery::Outcome;
    // Carries its own leading space and full stop, so it drops in after a finished sentence or
    // vanishes without leaving a gap.
    const std::string moved = r.movedTo.empty() ? std::string() : " It was moved to " + r.movedTo + ".";
    switch (r.outcome) {
        case Outcome::Opened:
            return std::string();
        case Outcome::Restored:
            return "The save data was damaged (" + r.problem + ")." + moved + " The last good backup was restored.";
        case Outcome::Copied:
            return "The save data could not be written (" + r.problem + ")." + moved +
                   " Its contents were copied to a new file.";
        case Outcome::Fresh:
            return "The save data was damaged (" + r.problem + ") and no backup was usable." + moved +
                   " The game starts fresh.";
        case Outcome::Unsaved:
            return "The save data cannot be written (" + r.problem + ")." + moved + " Nothing will be saved this time.";
    }
    // Reached only when the outcome matches none of the cases above; nothing is then reported.
    return std::string();
}

}  // namespace game
