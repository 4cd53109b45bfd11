// KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL: lists the accounting posting errors left
// pending (KELMO_FIS.CONTABILIZACAO_PENDENTE) in INCONSISTENCIA_CONTABILIZACAO for
// the operator, and afterwards removes the ones listed.
//
// Only the session's company is concerned; a company of 0 or less, or none,
// means every company.
#include "server/packages/packages.h"

#include "platform/engine/engine.h"
#include "server/sql_helpers.h"

namespace server {
namespace {

struct CompanyFilter {
    std::string condition;
    data::Parameters parameters;
};

CompanyFilter companyFilter(engine::Session& session)
{
    std::string code = session.state(kCompanyStateKey);
    if (code.empty() || std::stoll(code) <= 0) return {};
    return {" and codigo_empresa = :empresa", {{"empresa", static_cast<std::int64_t>(std::stoll(code))}}};
}

void gravaInconsistencia(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 0, "GRAVA_INCONSISTENCIA");
    CompanyFilter filter = companyFilter(session);
    session.execute("insert into kelmo_fis.inconsistencia_contabilizacao"
                    " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                    " select codigo_empresa, data, chave, especie, documento, descricao_erro"
                    " from kelmo_fis.contabilizacao_pendente where gravada = 0" +
                        filter.condition,
                    filter.parameters);
    session.execute("update kelmo_fis.contabilizacao_pendente set gravada = 1 where gravada = 0" + filter.condition,
                    filter.parameters);
}

void zeraInconsistencia(engine::Session& session, const std::vector<data::Value>& arguments)
{
    expectArgumentCount(arguments, 0, "ZERA_INCONSISTENCIA");
    CompanyFilter filter = companyFilter(session);
    session.execute("delete from kelmo_fis.contabilizacao_pendente where gravada = 1" + filter.condition,
                    filter.parameters);
}

}  // namespace

void registerPkgInconsistenciaContabil(engine::Database& database)
{
    database.registerProcedure("KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", gravaInconsistencia);
    database.registerProcedure("KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", zeraInconsistencia);
}

}  // namespace server
