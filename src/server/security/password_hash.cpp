// PBKDF2-HMAC-SHA256 through OpenSSL's libcrypto.
#include "server/security/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

// 16 random bytes per hash, stored as 32 hex characters in PasswordHash::saltHex.
constexpr int kSaltBytes = 16;
// The length of the derived key, the size of one SHA-256 digest; passwordMatches rejects any
// stored hash that does not decode to exactly this many bytes.
constexpr int kHashBytes = 32;

// Writes two lowercase digits per byte, high nibble first, so byte 0xA7 gives "a7".
std::string toHex(const std::vector<unsigned char>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0f];
    }
    return text;
}

// Accepts digits in either case. An odd length fails before `bytes` is touched; a bad digit fails
// with `bytes` partly filled, and callers then discard it.
bool fromHex(std::string_view text, std::vector<unsigned char>& bytes)
{
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]);
        int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// Throws rather than returning an empty key, so a failed derivation is never stored or compared.
std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations)
{
    std::vector<unsigned char> out(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out.data()) != 1)
        throw std::runtime_error("password hashing failed");
    return out;
}

}  // namespace

PasswordHash hashPassword(std::string_view password, int iterations)
{
    // Zero or negative counts are refused here; passwordMatches turns the same case into a
    // mismatch instead.
    if (iterations < 1) throw std::invalid_argument("iterations must be positive");
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("no random salt available");
    return {toHex(salt), toHex(derive(password, salt, iterations)), iterations};
}

bool passwordMatches(std::string_view password, const PasswordHash& stored)
{
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // These checks run before derive, so a malformed row costs no hashing. The size check also
    // keeps CRYPTO_memcmp within both buffers. The salt may decode to any length.
    if (stored.iterations < 1 || !fromHex(stored.saltHex, salt) || !fromHex(stored.hashHex, expected) ||
        expected.size() != kHashBytes)
        return false;
    std::vector<unsigned char> actual = derive(password, salt, stored.iterations);
    // The time taken does not depend on where the two keys first differ.
    return CRYPTO_memcmp(actual.data(), expected.data(), kHashBytes) == 0;
}

}  // namespace server
