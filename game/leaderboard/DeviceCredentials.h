#pragma once
#include <string>

namespace engine {
class PrefStore;
}

namespace game {

/// The anonymous device account's credentials: an identifier and a secret, both random
/// hex made once from the system's non-deterministic source (never the game's seedable
/// one: nothing in a race depends on them) and kept in the preference store. The service
/// stores only a salted hash of the secret. Neither is ever written to the log.
class DeviceCredentials {
public:
    /// Preference keys of the identifier and the secret.
    static constexpr const char* DEVICE_KEY = "Leaderboard Device";
    static constexpr const char* SECRET_KEY = "Leaderboard Secret";
    /// Hex digits of each.
    static constexpr size_t DEVICE_DIGITS = 32;
    static constexpr size_t SECRET_DIGITS = 64;

    std::string deviceId;
    std::string secret;

    /// The stored credentials; new ones (stored at once) when there are none or they are
    /// not of the expected form. Without a store, new ones for this run only.
    static DeviceCredentials loadOrCreate(engine::PrefStore* prefs);
    /// Deletes the stored credentials, so the next login makes a new account.
    static void forget(engine::PrefStore* prefs);
    /// `digits` lower-case hex digits from std::random_device.
    static std::string randomHex(size_t digits);
};

}  // namespace game
