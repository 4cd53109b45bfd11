// kelmo.pkg_erro.mensagem_erro: the operator's text for an error message.
#include "server/packages/packages.h"

#include "platform/engine/engine.h"
#include "server/sql_helpers.h"

#include <regex>

namespace server {
namespace {

// "ORA-00942" from "ORA-00942: table or view does not exist"; leading blanks
// and line breaks are skipped.
std::string leadingOraCode(const std::string& message)
{
    static const std::regex code(R"(^\s*(ORA-\d{5}))");
    std::smatch match;
    return std::regex_search(message, match, code) ? match[1].str() : std::string();
}

// The stored text for the message's code, else the message itself.
data::Value mensagemErro(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 1, "MENSAGEM_ERRO");
    if (std::holds_alternative<std::monostate>(arguments[0])) return std::monostate{};
    std::string message = textOf(arguments[0]);
    std::string code = leadingOraCode(message);
    if (!code.empty()) {
        auto row = firstRow(session, "select mensagem from kelmo.mensagem_erro where codigo_erro = :codigo",
                            {{"codigo", code}});
        if (row) return (*row)[0];
    }
    return message;
}

}  // namespace

void registerPkgErro(engine::Database& database)
{
    database.registerFunction("KELMO.PKG_ERRO.MENSAGEM_ERRO", data::ColumnType::String, mensagemErro);
}

}  // namespace server
