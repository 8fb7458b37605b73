#pragma once
#include <array>
#include <string>

namespace game {

class PlayerAttributes;

/// Whether a racer's attributes are ones the character creator can make: every number
/// finite; the body proportions the neutral body or one that setBodyProportions(RANDOM)
/// draws (its ranges and the relations between the factors); the nine stats what
/// setStats(RANDOM) makes from those legs and a draw r (kept as CRUISE) in its range;
/// arm speeds and lead leg as setAnimations(RANDOM) draws them; outfits inside the
/// catalogue and colours inside [0, 1]; personal bests -1 or a time a recording can hold.
class RacerLegality {
public:
    /// Mesh and material counts per clothing layer (ClothingManager::ARTICLES order).
    struct Catalogue {
        std::array<int, 7> meshes{};
        std::array<int, 7> materials{};
        int runningStyles = 1;  ///< set-ups a racer's animatorNum may name
    };
    /// Relative slack for values that went through the 7-digit stored number format.
    static constexpr float TEXT_SLACK = 4e-6f;

    /// Checks everything but the outfit numbers. False with the first fault in `error`.
    static bool check(const PlayerAttributes& racer, std::string& error);
    /// Checks the outfit numbers and the running style against `catalogue`. False with the fault in `error`.
    static bool checkOutfit(const PlayerAttributes& racer, const Catalogue& catalogue, std::string& error);
};

}  // namespace game
