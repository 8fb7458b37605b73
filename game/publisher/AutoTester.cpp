/*
 * Holds the build's platform, age icon and device flag, taken first from compile-time options and
 * then from stored settings. configure must run before start, or the services component is told
 * the built platform instead of the stored one.
 */
#include "game/publisher/AutoTester.h"

#include "engine/prefs/PrefStore.h"
#include "game/publisher/PublisherServices.h"

// The build options (CMake: SPRINT_PUBLISHER_PLATFORM, SPRINT_AGE_TYPE, SPRINT_RONGYAO).
#ifndef SPRINT_PUBLISHER_PLATFORM
#define SPRINT_PUBLISHER_PLATFORM 0
#endif
#ifndef SPRINT_AGE_TYPE
#define SPRINT_AGE_TYPE 0
#endif
#ifndef SPRINT_RONGYAO
#define SPRINT_RONGYAO 0
#endif

namespace game {

AutoTester::AutoTester()
    : platform(SPRINT_PUBLISHER_PLATFORM), ageType(AgeType(SPRINT_AGE_TYPE)), isRongYao(SPRINT_RONGYAO != 0) {}

AutoTester& AutoTester::Instance() {
    static AutoTester instance;
    return instance;
}

void AutoTester::configure(engine::PrefStore* prefs) {
    if (configured_) return;
    // Set before the null check, so a first call without a store also uses up the one chance to
    // read settings.
    configured_ = true;
    if (!prefs) return;
    if (prefs->hasKey(PLATFORM_KEY)) platform = prefs->getInt(PLATFORM_KEY);
    if (prefs->hasKey(AGE_TYPE_KEY)) ageType = AgeType(prefs->getInt(AGE_TYPE_KEY));
    if (prefs->hasKey(RONGYAO_KEY)) isRongYao = prefs->getInt(RONGYAO_KEY) != 0;
}

void AutoTester::start(PublisherServices& services) const { services.setPlatform(platform); }

}  // namespace game
