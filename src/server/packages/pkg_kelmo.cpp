// KELMO.SET_NLS_PARAMETERS and KELMO.PKG_KELMO: the session's national-language
// settings and its current company.
#include "server/packages/packages.h"

#include "platform/engine/engine.h"
#include "server/sql_helpers.h"

#include <cmath>

namespace server {
namespace {

// The plant's formats: Brazilian dates, a dot for decimals (what the clients parse).
constexpr std::pair<const char*, const char*> kNlsSettings[] = {
    {"NLS_LANGUAGE", "BRAZILIAN PORTUGUESE"},
    {"NLS_TERRITORY", "BRAZIL"},
    {"NLS_DATE_FORMAT", "DD/MM/YYYY"},
    {"NLS_NUMERIC_CHARACTERS", ".,"},
};

void setNlsParameters(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 0, "SET_NLS_PARAMETERS");
    for (const auto& [key, value] : kNlsSettings) session.setState(key, value);
}

// The company variable is a NUMBER(10): a fraction rounds as Oracle rounds it,
// NULL clears the company.
void setEmpresa(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 1, "SET_EMPRESA");
    auto code = numberOf(arguments[0]);
    session.setState(kCompanyStateKey, code ? std::to_string(static_cast<std::int64_t>(std::round(*code))) : "");
}

data::Value getEmpresa(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 0, "GET_EMPRESA");
    std::string code = session.state(kCompanyStateKey);
    if (code.empty()) return std::monostate{};
    return static_cast<std::int64_t>(std::stoll(code));
}

}  // namespace

void registerPkgKelmo(engine::Database& database)
{
    database.registerProcedure("KELMO.SET_NLS_PARAMETERS", setNlsParameters);
    database.registerProcedure("KELMO.PKG_KELMO.SET_EMPRESA", setEmpresa);
    database.registerFunction("KELMO.PKG_KELMO.GET_EMPRESA", data::ColumnType::Integer, getEmpresa);
}

}  // namespace server
