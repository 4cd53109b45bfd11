// A role's password as the plant server checks it without ever receiving it,
// as SCRAM (RFC 5802) checks a login: the server keeps a stored key made from
// the password, hands each session a challenge for one use, and takes a proof
// that only the password makes from it. Neither tells the password; a proof
// seen in a server's log answers no other challenge.
#pragma once

#include <string>
#include <string_view>

namespace engine::postgres {

// What the server keeps of a role's password; hex text.
struct RoleVerifier {
    std::string salt;
    int iterations = 0;
    std::string storedKey;
};

// A verifier with a new random salt; `iterations` rounds of PBKDF2-HMAC-SHA256
// are the deliberate cost of each check of the password.
RoleVerifier roleVerifier(std::string_view password, int iterations);

// The proof of `password` for the server's `challenge`, given the salt and
// rounds of its verifier (hex text in and out).
std::string roleProof(std::string_view password, const std::string& salt, int iterations,
                      const std::string& challenge);

}  // namespace engine::postgres
