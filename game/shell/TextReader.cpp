/*
 * Supplies the random racer name, which is one fixed string on every call.
 */
#include "game/shell/TextReader.h"

namespace game {

std::string TextReader::getRandomName() { return "玩家"; }

}  // namespace game
