/*
 * Returns an empty string, so callers get no date text.
 */
#include "game/model/DateGetter.h"

namespace game {

std::string DateGetter::getDate() { return std::string(); }

}  // namespace game
