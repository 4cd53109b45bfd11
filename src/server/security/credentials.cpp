// Login and role checks against salted hashes stored in KELMO.USUARIO_BANCO and
// KELMO.PAPEL_BANCO.
#include "server/security/credentials.h"

#include "platform/engine/engine.h"
#include "platform/engine/errors.h"
#include "server/sql_helpers.h"

#include <cctype>
#include <optional>

namespace server {
namespace {

std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::optional<PasswordHash> storedHash(engine::Session& session, const std::string& sql, const std::string& name)
{
    auto row = firstRow(session, sql, {{"nome", name}});
    if (!row) return std::nullopt;
    auto number = numberOf((*row)[2]);
    return PasswordHash{textOf((*row)[0]), textOf((*row)[1]), number ? static_cast<int>(*number) : 0};
}

constexpr const char* kLoginHashSql =
    "select sal, hash_senha, iteracoes from kelmo.usuario_banco where nome_usuario = :nome";
constexpr const char* kRoleHashSql =
    "select sal, hash_senha, iteracoes from kelmo.papel_banco where nome_papel = :nome";

// Spends the time of a real check on an unknown user, so that the answer's
// timing does not tell which user names exist.
bool rejectUnknownUser(std::string_view password)
{
    static const PasswordHash decoy = hashPassword("decoy");
    passwordMatches(password, decoy);
    return false;
}

void store(engine::Session& session, const char* table, const char* keyColumn, const std::string& name,
           const PasswordHash& hash)
{
    const std::string where = std::string(" where ") + keyColumn + " = :nome";
    session.execute(std::string("delete from ") + table + where, {{"nome", name}});
    session.execute(std::string("insert into ") + table + " (" + keyColumn +
                        ", sal, hash_senha, iteracoes) values (:nome, :sal, :hash, :iteracoes)",
                    {{"nome", name},
                     {"sal", hash.saltHex},
                     {"hash", hash.hashHex},
                     {"iteracoes", static_cast<std::int64_t>(hash.iterations)}});
}

}  // namespace

bool isPlainIdentifier(std::string_view text)
{
    if (text.empty() || text.size() > 30 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !(std::isalnum(u) || c == '_' || c == '$' || c == '#')) return false;
    }
    return true;
}

void installCredentialChecks(engine::Database& database)
{
    database.setLoginCheck([](engine::Session& session, std::string_view user, std::string_view password) {
        auto stored = storedHash(session, kLoginHashSql, upperAscii(user));
        if (!stored) return rejectUnknownUser(password);
        return passwordMatches(password, *stored);
    });
    database.setRoleCheck([](engine::Session& session, std::string_view role, std::string_view password) {
        auto stored = storedHash(session, kRoleHashSql, upperAscii(role));
        if (!stored) throw engine::oraError(1924, "role '" + upperAscii(role) + "' not granted or does not exist");
        return passwordMatches(password, *stored);
    });
}

void setLoginPassword(engine::Session& session, std::string_view user, std::string_view password, int iterations)
{
    if (user.empty()) throw std::invalid_argument("a login needs a user name");
    if (password.empty()) throw std::invalid_argument("a login needs a password");
    store(session, "kelmo.usuario_banco", "nome_usuario", upperAscii(user), hashPassword(password, iterations));
}

void setRolePassword(engine::Session& session, std::string_view role, std::string_view password, int iterations)
{
    if (!isPlainIdentifier(role)) throw std::invalid_argument("a role name must be a plain identifier");
    if (!isPlainIdentifier(password))
        throw std::invalid_argument(
            "a role password must be a plain identifier: a letter, then letters, digits, _, $ or #, at most 30");
    store(session, "kelmo.papel_banco", "nome_papel", upperAscii(role), hashPassword(password, iterations));
}

}  // namespace server
