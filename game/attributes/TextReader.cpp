/*
 * Builds a racer name by pairing one entry from each of two fixed tables. Every call takes two
 * draws, given name first, so swapping them or reordering a table changes the names a seed yields.
 */
#include "game/attributes/TextReader.h"

#include <array>

#include "engine/core/Random.h"

namespace game {

namespace {

// The size must equal the number of names, since spare entries would be null pointers, which
// std::string cannot be built from.
constexpr std::array<const char*, 32> GIVEN = {
    "Wei",   "Lin",   "Hao",   "Jun",   "Mei",   "Yan",   "Tao",    "Xin",   "Ana",  "Marta", "Kofi",
    "Amara", "Jonas", "Elena", "Tomas", "Ines",  "Ravi",  "Priya",  "Kenji", "Yuki", "Omar",  "Leila",
    "Sam",   "Noor",  "Eli",   "Zoe",   "Mateo", "Lucia", "Andrei", "Sofia", "Femi", "Aiko"};
constexpr std::array<const char*, 24> FAMILY = {"Chen",  "Wang",  "Liu",   "Zhao",  "Zhou",   "Sun",
                                                "Ma",    "Huang", "Okoro", "Silva", "Novak",  "Berg",
                                                "Kaur",  "Sato",  "Haddad", "Costa", "Mensah", "Ivanov",
                                                "Moreau", "Reyes", "Quinn", "Lund",  "Park",   "Abara"};

}  // namespace

std::string TextReader::getRandomName(engine::Random& random) {
    const char* given = GIVEN[size_t(random.range(0, int(GIVEN.size())))];
    const char* family = FAMILY[size_t(random.range(0, int(FAMILY.size())))];
    return std::string(given) + " " + family;
}

}  // namespace game
