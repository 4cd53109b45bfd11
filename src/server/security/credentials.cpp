// Login and role checks against salted hashes stored in KELMO.USUARIO_BANCO and
// KELMO.PAPEL_BANCO, and the grants of KELMO.PAPEL_USUARIO.
#include "server/security/credentials.h"

#include "platform/engine/engine.h"
#include "server/sql_helpers.h"

#include <cctype>
#include <optional>
#include <stdexcept>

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
constexpr const char* kGrantSql =
    "select 1 from kelmo.papel_usuario where nome_usuario = :usuario and nome_papel = :papel";

// Spends the time of a real check on an unknown user, so that the answer's
// timing does not tell which user names exist: one derivation with the stored
// logins' iteration count, as a known user's check does, and nothing more
// (no decoy hash made first). The decoy matches no password.
bool rejectUnknownUser(engine::Session& session, std::string_view password)
{
    auto row = firstRow(session, "select max(iteracoes) from kelmo.usuario_banco", {});
    auto iterations = row ? numberOf((*row)[0]) : std::nullopt;
    const PasswordHash decoy{std::string(32, '0'), std::string(64, '0'),
                             iterations ? static_cast<int>(*iterations) : kDefaultHashIterations};
    passwordMatches(password, decoy);
    return false;
}

// Updates in place, so that the grants of a login or role outlive a new password.
void store(engine::Session& session, const char* table, const char* keyColumn, const std::string& name,
           const PasswordHash& hash)
{
    const data::Parameters values{{"nome", name},
                                  {"sal", hash.saltHex},
                                  {"hash", hash.hashHex},
                                  {"iteracoes", static_cast<std::int64_t>(hash.iterations)}};
    session.execute(std::string("update ") + table + " set sal = :sal, hash_senha = :hash, iteracoes = :iteracoes"
                        " where " + keyColumn + " = :nome",
                    values);
    if (session.rowsAffected() == 0)
        session.execute(std::string("insert into ") + table + " (" + keyColumn +
                            ", sal, hash_senha, iteracoes) values (:nome, :sal, :hash, :iteracoes)",
                        values);
}

}  // namespace

void grantRole(engine::Session& session, std::string_view role, std::string_view user)
{
    const data::Parameters names{{"usuario", upperAscii(user)}, {"papel", upperAscii(role)}};
    if (firstRow(session, kGrantSql, names)) return;
    try {
        session.execute("insert into kelmo.papel_usuario (nome_usuario, nome_papel) values (:usuario, :papel)", names);
    } catch (const data::DatabaseError& error) {
        if (error.code() != 2291) throw;
        throw std::invalid_argument("no login " + upperAscii(user) + " or no role " + upperAscii(role) + " to grant");
    }
    // The plant server keeps its own list, which its role check reads.
    if (session.database().onServer()) session.grantRole(std::string(role), std::string(user));
}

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
    database.setPrivateTables({"KELMO.USUARIO_BANCO", "KELMO.PAPEL_BANCO", "KELMO.PAPEL_USUARIO"});
    database.setLoginCheck([](engine::Session& session, std::string_view user, std::string_view password) {
        auto stored = storedHash(session, kLoginHashSql, upperAscii(user));
        if (!stored) return rejectUnknownUser(session, password);
        return passwordMatches(password, *stored);
    });
    database.setRoleCheck([](engine::Session& session, std::string_view role, std::string_view password) {
        const std::string name = upperAscii(role);
        auto stored = storedHash(session, kRoleHashSql, name);
        if (!stored || !firstRow(session, kGrantSql, {{"usuario", session.user()}, {"papel", name}}))
            throw engine::oraError(1924, "role '" + name + "' not granted or does not exist");
        return passwordMatches(password, *stored);
    });
}

void addLogin(engine::Session& session, std::string_view user, std::string_view password, int iterations)
{
    if (user.empty()) throw std::invalid_argument("a login needs a user name");
    if (password.empty()) throw std::invalid_argument("a login needs a password");
    // The plant server checks logins itself: the login is its own role.
    if (session.database().onServer()) session.createLogin(std::string(user), std::string(password));
    const std::string name = upperAscii(user);
    if (const auto stored = storedHash(session, kLoginHashSql, name)) {
        if (!passwordMatches(password, *stored))
            throw engine::oraError(1920, "user name '" + name + "' conflicts with another user or role name: the login " +
                                             name + " exists with another password; give its password, which stays"
                                                    " as it is");
        return;
    }
    store(session, "kelmo.usuario_banco", "nome_usuario", name, hashPassword(password, iterations));
}

void setRolePassword(engine::Session& session, std::string_view role, std::string_view password, int iterations)
{
    if (!isPlainIdentifier(role)) throw std::invalid_argument("a role name must be a plain identifier");
    if (!isPlainIdentifier(password))
        throw std::invalid_argument(
            "a role password must be a plain identifier: a letter, then letters, digits, _, $ or #, at most 30");
    store(session, "kelmo.papel_banco", "nome_papel", upperAscii(role), hashPassword(password, iterations));
    if (session.database().onServer())
        session.setRolePassword(std::string(role), std::string(password), iterations);
}

}  // namespace server
