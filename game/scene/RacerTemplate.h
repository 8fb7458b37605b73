#pragma once
// The race-only world owns this class; the scene and its users reach it here too.
#include "game/simulation/RacerTemplate.h"
