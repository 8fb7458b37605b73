/*
 * Supplies the device's identifier and secret from the preference store, making and saving a fresh
 * pair when the stored one fails the form check. Both are accepted or replaced together, so an old
 * identifier is never returned with a new secret.
 */
#include "game/leaderboard/DeviceCredentials.h"

#include <random>

#include "engine/prefs/PrefStore.h"
#include "game/model/ServiceRules.h"

namespace game {

DeviceCredentials DeviceCredentials::loadOrCreate(engine::PrefStore* prefs) {
    DeviceCredentials c;
    if (prefs) {
        c.deviceId = prefs->getString(DEVICE_KEY);
        c.secret = prefs->getString(SECRET_KEY);
        if (ServiceRules::isLowerHex(c.deviceId, DEVICE_DIGITS, DEVICE_DIGITS) &&
            ServiceRules::isLowerHex(c.secret, SECRET_DIGITS, SECRET_DIGITS))
            return c;
    }
    c.deviceId = randomHex(DEVICE_DIGITS);
    c.secret = randomHex(SECRET_DIGITS);
    if (prefs) {
        prefs->setString(DEVICE_KEY, c.deviceId);
        prefs->setString(SECRET_KEY, c.secret);
    }
    return c;
}

void DeviceCredentials::forget(engine::PrefStore* prefs) {
    if (!prefs) return;
    prefs->deleteKey(DEVICE_KEY);
    prefs->deleteKey(SECRET_KEY);
}

std::string DeviceCredentials::randomHex(size_t digits) {
    static const char hex[] = "0123456789abcdef";
    std::random_device source;  // the system's entropy, not a seedable generator
    std::string out;
    out.reserve(digits);
    while (out.size() < digits) {
        unsigned int bits = source();
        // Each draw gives up to 8 digits, lowest four bits first: 0x2f yields "f2000000". The
        // second length test ends a draw early when `digits` is not a multiple of 8.
        for (int i = 0; i < 8 && out.size() < digits; ++i, bits >>= 4) out.push_back(hex[bits & 0xf]);
    }
    return out;
}

}  // namespace game
