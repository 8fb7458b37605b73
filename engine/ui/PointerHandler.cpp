/*
 * The handler's virtual destructor is defined here, with the default behaviour.
 */
#include "engine/ui/PointerHandler.h"

namespace engine {

PointerHandler::~PointerHandler() = default;

}  // namespace engine
