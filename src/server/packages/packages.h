// The stored packages of the plant server, written in C++ and registered in the
// engine under their schema-qualified names.
#pragma once

namespace engine {
class Database;
}

namespace server {

// KELMO.SET_NLS_PARAMETERS and KELMO.PKG_KELMO (SET_EMPRESA, Get_Empresa).
void registerPkgKelmo(engine::Database& database);
// kelmo.pkg_erro.mensagem_erro.
void registerPkgErro(engine::Database& database);
// KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL (grava_inconsistencia, zera_inconsistencia).
void registerPkgInconsistenciaContabil(engine::Database& database);
// kelmo_pec.pkg_lote_abate.propriedade_rural_lote_cidade.
void registerPkgLoteAbate(engine::Database& database);

// Session state keys the packages share.
inline constexpr const char* kCompanyStateKey = "EMPRESA";

}  // namespace server
