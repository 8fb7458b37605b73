/*
 * Makes random hex text and salted SHA-256 hashes, and checks a secret against a stored hash.
 * Hashing and checking share one path, so a secret is verified by rebuilding its stored form; a
 * libcrypto failure throws instead of returning a value.
 */
#include "server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

// High half of each byte first, so 0xa7 becomes "a7".
std::string toHex(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 0x0f];
    }
    return out;
}

}  // namespace

std::string PasswordHash::randomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    // RAND_bytes reports success only as 1; any other result must not let the buffer's zeros pass
    // as random.
    if (bytes > 0 && RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("secure random source failed");
    return toHex(buf.data(), buf.size());
}

std::string PasswordHash::sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(digest, size);
}

std::string PasswordHash::hashSecret(std::string_view salt, std::string_view secret) {
    std::string material;
    material.reserve(salt.size() + 1 + secret.size());
    material.append(salt).append(":").append(secret);
    return sha256Hex(material);
}

bool PasswordHash::verify(std::string_view salt, std::string_view secret, std::string_view expectedHex) {
    const std::string actual = hashSecret(salt, secret);
    // The comparison below reads the same number of bytes from both texts, so the lengths must
    // match first. Letter case counts too: an upper-case expected hash does not match.
    if (actual.size() != expectedHex.size()) return false;
    return CRYPTO_memcmp(actual.data(), expectedHex.data(), actual.size()) == 0;
}

}  // namespace server
