// SCRAM's keys through OpenSSL's libcrypto: SaltedPassword = PBKDF2(password),
// ClientKey = HMAC(SaltedPassword, "Client Key"), StoredKey = SHA-256(ClientKey),
// proof = ClientKey XOR HMAC(StoredKey, challenge).
#include "platform/engine/postgres/role_proof.h"

#include "platform/engine/engine.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

namespace engine::postgres {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kSaltBytes = 16;

[[noreturn]] void cryptoFailed(const char* what)
{
    throw oraError(600, std::string("internal error code, arguments: [role password], [") + what + "]");
}

std::string hex(const Bytes& bytes)
{
    std::string text(bytes.size() * 2 + 1, '\0');
    if (OPENSSL_buf2hexstr_ex(text.data(), text.size(), nullptr, bytes.data(), bytes.size(), '\0') != 1)
        cryptoFailed("hex");
    text.pop_back();
    return text;
}

Bytes bytes(const std::string& hexText)
{
    Bytes out(hexText.size() / 2);
    size_t length = 0;
    if (OPENSSL_hexstr2buf_ex(out.data(), out.size(), &length, hexText.c_str(), '\0') != 1)
        throw oraError(1979, "missing or invalid password for role: the server's challenge is no hex text");
    out.resize(length);
    return out;
}

Bytes hmac(const Bytes& key, const Bytes& message)
{
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), out.data(),
              &length))
        cryptoFailed("HMAC");
    out.resize(length);
    return out;
}

Bytes clientKey(std::string_view password, const Bytes& salt, int iterations)
{
    Bytes salted(SHA256_DIGEST_LENGTH);
    if (iterations < 1 || PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                            static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                            static_cast<int>(salted.size()), salted.data()) != 1)
        cryptoFailed("PBKDF2");
    const std::string label = "Client Key";
    return hmac(salted, Bytes(label.begin(), label.end()));
}

Bytes sha256(const Bytes& data)
{
    Bytes out(SHA256_DIGEST_LENGTH);
    SHA256(data.data(), data.size(), out.data());
    return out;
}

}  // namespace

RoleVerifier roleVerifier(std::string_view password, int iterations)
{
    Bytes salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        cryptoFailed("random salt");
    return {hex(salt), iterations, hex(sha256(clientKey(password, salt, iterations)))};
}

std::string roleProof(std::string_view password, const std::string& salt, int iterations, const std::string& challenge)
{
    Bytes proof = clientKey(password, bytes(salt), iterations);
    const Bytes signature = hmac(sha256(proof), bytes(challenge));
    for (size_t i = 0; i < proof.size(); ++i)
        proof[i] ^= signature[i];
    return hex(proof);
}

}  // namespace engine::postgres
