/*
 * Formats the first ten rows of a leaderboard as aligned text, showing times for race events and
 * points for other boards.
 */
#include "server/BoardReport.h"

#include <cstdio>

#include "engine/core/NumberFormat.h"
#include "game/model/ServiceRules.h"
#include "server/LeaderboardStore.h"

namespace server {

std::string BoardReport::topTen(LeaderboardStore& store, int board) {
    const std::string label = game::ServiceRules::boardLabel(board);
    std::string out;
    const auto rows = store.page(board, std::string(), 0, 10);
    if (rows.empty()) return "board " + label + " has no entries\n";
    for (const EntryRow& e : rows) {
        // Locale-independent: the operator's locale must not turn "." into ",".
        const std::string value =
            game::ServiceRules::isRaceEvent(board)
                ? engine::formatFixed(static_cast<float>(game::ServiceRules::timeOfScore(e.score)), 3)
                : std::to_string(e.score) + " pts";
        // Padding to 24 characters aligns short names but does not shorten long ones; snprintf
        // bounds the line to the buffer. Places are stored from 0, so place 0 prints as 1.
        char line[256];
        std::snprintf(line, sizeof line, "%2d  %-24s  %-24s  %s\n", e.place + 1, e.displayName.c_str(),
                      e.racerName.c_str(), value.c_str());
        out += line;
    }
    return out;
}

}  // namespace server
