// libFuzzer target: any text through the script splitter, the lexer, the parser
// and the translator against a small plant schema; a translation must also be
// SQL that SQLite accepts. Oracle errors are the expected outcome of bad text.
#include "platform/engine/catalogue.h"
#include "platform/engine/ddl.h"
#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/plsql_tree.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void nothing(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }

struct Schema {
    sqlite3* db = nullptr;
    engine::Catalogue catalogue;
    engine::Registry registry;

    Schema()
    {
        sqlite3_open(":memory:", &db);
        engine::registerOracleFunctions(db);
        sqlite3_create_function(db, "plant_call", -1, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr);
        sqlite3_create_function(db, "plant_nextval", 1, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr);
        sqlite3_create_function(db, "plant_currval", 1, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr);
        sqlite3_create_function(db, "plant_divisor", 1, SQLITE_UTF8, nullptr, nothing, nullptr, nullptr);
        catalogue.load(db);
        for (const char* ddl : {
                 "create table kelmo_pcp.lote_entrada (id_lote_entrada number primary key, numero_caixa number,"
                 " peso number(12,3), data_etiqueta date, id_camara number, obs varchar2(20))",
                 "create table kelmo_mat.camara (id_camara number primary key, descricao varchar2(40))",
                 "create table kelmo.kelmo_session (name varchar2(100), c_value varchar2(400), n_value number)",
                 "create index kelmo_pcp.ix_caixa on kelmo_pcp.lote_entrada (numero_caixa)",
                 "create sequence kelmo_pcp.seq start with 1",
             }) {
            engine::executeDdl(db, catalogue, engine::sql::parse(ddl));
            catalogue.load(db);
        }
        registry.addFunction("KELMO.PKG_KELMO.GET_EMPRESA", data::ColumnType::Integer, nullptr);
        registry.addProcedure("KELMO.PKG_KELMO.SET_EMPRESA", nullptr);
    }
};

bool acceptable(const std::string& sql, sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc == SQLITE_OK)
        return true;
    // SQLite's own size limits are not translation faults.
    const std::string message = sqlite3_errmsg(db);
    return message.find("too many") != std::string::npos || message.find("too large") != std::string::npos ||
           message.find("too deep") != std::string::npos || message.find("stack overflow") != std::string::npos;
}

void check(const engine::BackendStatement& statement, sqlite3* db)
{
    if (!statement.sql.empty() && !acceptable(statement.sql, db)) {
        std::fprintf(stderr, "translation rejected by SQLite: %s\n%s\n", sqlite3_errmsg(db), statement.sql.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Schema schema;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::splitScript(text);
    } catch (const data::DatabaseError&) {
    }
    try {
        if (engine::plsql::startsBlock(text)) {
            engine::plsql::parseBlock(text);
            return 0;
        }
        auto tree = std::make_shared<const engine::sql::Statement>(engine::sql::parse(text));
        const engine::Translation t = engine::translate(tree, schema.catalogue, schema.registry, engine::sqliteDialect());
        check(t.statement, schema.db);
    } catch (const data::DatabaseError& e) {
        if (e.code() == 0 || std::string(e.what()).rfind("ORA-", 0) != 0)
            std::abort();  // every refusal is worded as Oracle words it
    }
    return 0;
}
