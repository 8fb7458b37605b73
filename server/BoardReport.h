#pragma once
#include <string>

namespace server {

class LeaderboardStore;

/// The operator's view of a board: its top ten, one line each.
class BoardReport {
public:
    /// Lines "place  display name  racer name  time" (race boards: seconds with three
    /// decimals; score boards: points), place from 1; a line saying the board is empty
    /// when it is.
    static std::string topTen(LeaderboardStore& store, int board);
};

}  // namespace server
