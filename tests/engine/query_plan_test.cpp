// The translated lookups keep indexed columns bare, so SQLite searches indexes
// instead of scanning tables (checked with EXPLAIN QUERY PLAN).
#include "engine_test_support.h"

#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

namespace engine::test {
namespace {

struct PlanCase {
    const char* name;
    const char* statement;
};

std::ostream& operator<<(std::ostream& out, const PlanCase& c) { return out << c.name; }

const PlanCase planCases[] = {
    {"lookup_by_number_bound_as_text",
     "select l.peso from kelmo_pcp.lote l where l.numero_caixa = :numero_caixa"},
    {"outer_join_chain",
     "select c.descricao, e.descricao from kelmo_pcp.lote l, kelmo_mat.camara c, kelmo_mat.endereco e "
     "where l.id_camara = c.id_camara(+) and c.id_camara = e.id_camara(+) and l.numero_caixa = :n"},
    {"reversed_outer_term", "select c.descricao from kelmo_mat.camara c, kelmo_pcp.lote l "
                            "where c.id_camara(+) = l.id_camara and l.numero_caixa = :n"},
    {"text_key_compared_with_bound_number", "select descricao from kelmo_mat.endereco where codigo = :codigo"},
    {"correlated_exists", "select l.peso from kelmo_pcp.lote l where l.numero_caixa = :n and not exists "
                          "(select 1 from kelmo_mat.camara c where c.id_camara = l.id_camara)"},
};

class QueryPlans : public EngineTest, public ::testing::WithParamInterface<PlanCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_mat.camara (id_camara number primary key, descricao varchar2(40));
            create table kelmo_mat.endereco (id_endereco number primary key, id_camara number,
                                             codigo varchar2(10), descricao varchar2(40));
            create index kelmo_mat.ix_endereco_camara on kelmo_mat.endereco (id_camara);
            create index kelmo_mat.ix_endereco_codigo on kelmo_mat.endereco (codigo);
            create table kelmo_pcp.lote (id_lote number primary key, numero_caixa number, id_camara number,
                                         peso number);
            create index kelmo_pcp.ix_lote_caixa on kelmo_pcp.lote (numero_caixa);
        )");
    }

    // EXPLAIN QUERY PLAN of the translation, on a connection of its own.
    std::vector<std::string> plan(const std::string& statement)
    {
        sqlite3* db = nullptr;
        sqlite3_open(directory_.file("plant.db").c_str(), &db);
        registerOracleFunctions(db);
        Catalogue catalogue;
        catalogue.load(db);
        Registry registry;
        Translation t = translate(std::make_shared<const sql::Statement>(sql::parse(statement)), catalogue, registry, sqliteDialect());
        std::vector<std::string> details;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + t.statement.sql).c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                details.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        else
            details.push_back(std::string("prepare failed: ") + sqlite3_errmsg(db));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return details;
    }
};

TEST_P(QueryPlans, SearchIndexesWithoutScanningTables)
{
    const std::vector<std::string> details = plan(GetParam().statement);
    std::string all;
    for (const std::string& d : details)
        all += d + "\n";
    ASSERT_FALSE(details.empty());
    for (const std::string& d : details) {
        EXPECT_EQ(d.rfind("SCAN", 0), std::string::npos) << all;
        EXPECT_EQ(d.find("prepare failed"), std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Lookups, QueryPlans, ::testing::ValuesIn(planCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
