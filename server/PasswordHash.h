#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

/// Hashing and random material for device secrets and session tokens (OpenSSL's
/// libcrypto). A device secret is 256 random bits made by the game, so one salted
/// SHA-256 is enough: there is nothing to guess, only a stolen database to keep useless.
class PasswordHash {
public:
    /// `bytes` bytes from the system's secure random source as lower-case hex.
    /// Throws std::runtime_error when the source fails (never falls back to a weak one).
    static std::string randomHex(size_t bytes);
    /// SHA-256 of `data` as 64 lower-case hex digits.
    static std::string sha256Hex(std::string_view data);
    /// The stored form of a secret: SHA-256 of salt, ":" and the secret, hex.
    static std::string hashSecret(std::string_view salt, std::string_view secret);
    /// True when `secret` hashes to `expectedHex` with `salt`; compares in constant time.
    static bool verify(std::string_view salt, std::string_view secret, std::string_view expectedHex);
};

}  // namespace server
