// kelmo_pec.pkg_lote_abate.propriedade_rural_lote_cidade: the farm and town a
// slaughter lot came from, as "FARM - TOWN/UF".
#include "server/packages/packages.h"

#include "platform/engine/engine.h"
#include "server/sql_helpers.h"

namespace server {
namespace {

data::Value propriedadeRuralLoteCidade(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 1, "PROPRIEDADE_RURAL_LOTE_CIDADE");
    auto id = numberOf(arguments[0]);
    if (!id) return std::monostate{};
    auto row = firstRow(session,
                        "select pr.nome, c.nome, c.uf"
                        "  from kelmo_pec.lote_abate la, kelmo_pec.propriedade_rural pr, kelmo.cidade c"
                        " where la.id_lote_abate = :id"
                        "   and pr.id_propriedade_rural = la.id_propriedade_rural"
                        "   and c.codigo_cidade(+) = pr.codigo_cidade",
                        {{"id", *id}});
    if (!row) return std::monostate{};
    std::string origin = textOf((*row)[0]);
    std::string town = textOf((*row)[1]);
    std::string state = textOf((*row)[2]);
    if (!town.empty()) origin += " - " + town;
    if (!town.empty() && !state.empty()) origin += "/" + state;
    return origin;
}

}  // namespace

void registerPkgLoteAbate(engine::Database& database)
{
    database.registerFunction("KELMO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE", data::ColumnType::String,
                              propriedadeRuralLoteCidade,
                              "select origem_pr.nome || case when origem_c.nome is not null then ' - ' || origem_c.nome"
                              "       || case when origem_c.uf is not null then '/' || origem_c.uf end end"
                              "  from kelmo_pec.lote_abate origem_la, kelmo_pec.propriedade_rural origem_pr,"
                              "       kelmo.cidade origem_c"
                              " where origem_la.id_lote_abate = :1"
                              "   and origem_pr.id_propriedade_rural = origem_la.id_propriedade_rural"
                              "   and origem_c.codigo_cidade(+) = origem_pr.codigo_cidade",
                              engine::SameQueryRows::AtMostOne);
}

}  // namespace server
