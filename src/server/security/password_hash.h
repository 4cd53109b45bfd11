// Salted password hashes (PBKDF2-HMAC-SHA256) for logins and roles: a password
// is never stored or compared in the clear.
#pragma once

#include <string>
#include <string_view>

namespace server {

struct PasswordHash {
    std::string saltHex;
    std::string hashHex;
    int iterations = 0;
};

// OWASP's figure for PBKDF2-HMAC-SHA256; each row stores its own count, so a
// later increase leaves existing hashes valid.
inline constexpr int kDefaultHashIterations = 600000;

// A fresh random salt and the hash of `password` under it.
PasswordHash hashPassword(std::string_view password, int iterations = kDefaultHashIterations);

// Whether `password` hashes to `stored`, compared in constant time. A malformed
// stored hash never matches.
bool passwordMatches(std::string_view password, const PasswordHash& stored);

}  // namespace server
