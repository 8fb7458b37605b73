#pragma once
#include <string>

namespace engine {
class Random;
}

namespace game {

/// Name helper of the shell.
class TextReader {
public:
    /// The name of a racer drawn at random: a given name and a family name from the game's
    /// lists, both drawn from `random` (the world's seeded source), so a seed always gives
    /// the same names. Only letters and spaces, as a typed name would be; at most 16 bytes.
    static std::string getRandomName(engine::Random& random);
};

}  // namespace game
