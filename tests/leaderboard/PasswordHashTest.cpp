/*
 * Checks SHA-256 against known digests, that a salted hash verifies with its own salt and secret
 * alone, and that random hex strings have the right length and do not repeat.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "server/PasswordHash.h"

using server::PasswordHash;

namespace {

TEST(PasswordHashTest, Sha256MatchesKnownDigests) {
    EXPECT_EQ(PasswordHash::sha256Hex(""), "e3b021cf675f0899c37facfd21ee4521f41936ef885fcc8988be15649731e707");
    EXPECT_EQ(PasswordHash::sha256Hex("abc"), "ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
}

TEST(PasswordHashTest, SaltedHashVerifiesOnlyTheSameSecretAndSalt) {
    const std::string salt = PasswordHash::randomHex(16);
    const std::string secret(64, 'c');
    const std::string stored = PasswordHash::hashSecret(salt, secret);
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(PasswordHash::verify(salt, secret, stored));
    EXPECT_FALSE(PasswordHash::verify(salt, std::string(64, 'd'), stored));
    EXPECT_FALSE(PasswordHash::verify(PasswordHash::randomHex(16), secret, stored));
    // Dropping one character leaves 63: a stored hash of the wrong length must count as a
    // mismatch, even though the rest is right.
    EXPECT_FALSE(PasswordHash::verify(salt, secret, stored.substr(1)));
    // The same secret under two salts gives two unrelated hashes.
    EXPECT_NE(PasswordHash::hashSecret(PasswordHash::randomHex(16), secret), stored);
}

TEST(PasswordHashTest, RandomHexHasTheLengthAndDoesNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string h = PasswordHash::randomHex(16);
        ASSERT_EQ(h.size(), 32u);
        ASSERT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(h);
    }
    // The set drops duplicates, so a size of 200 means that no two values were equal; with 16
    // random bytes each, a repeat is practically impossible.
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
