// The translated lookups keep indexed columns bare, so SQLite searches indexes
// instead of scanning tables (checked with EXPLAIN QUERY PLAN), and list their
// inner tables in an order a planner can join one after the other.
#include "engine_test_support.h"

#include "platform/engine/functions/oracle_functions.h"
#include "platform/engine/translator.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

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

    // The translation for `dialect`, against the plant file's catalogue.
    Translation translated(sqlite3* db, const std::string& statement, const Dialect& dialect)
    {
        Catalogue catalogue;
        catalogue.load(db);
        Registry registry;
        return translate(std::make_shared<const sql::Statement>(sql::parse(statement)), catalogue, registry, dialect);
    }

    // EXPLAIN QUERY PLAN of the translation, on a connection of its own.
    std::vector<std::string> plan(const std::string& statement)
    {
        sqlite3* db = nullptr;
        sqlite3_open(directory_.file("plant.db").c_str(), &db);
        registerOracleFunctions(db);
        Translation t = translated(db, statement, sqliteDialect());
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

// The server plans a long FROM list in parts of eight tables: a label's
// reception, written with the reception item last, must not leave the label and
// the reception in one part with nothing to join them but that later item.
TEST_F(QueryPlans, InnerTablesComeEachAfterOneItMeets)
{
    script(R"(
        create table kelmo_pcp.recepcao (id_recepcao number primary key, nota number, id_entidade number);
        create table kelmo_pcp.item_recepcao (id_item number primary key, id_recepcao number);
        create table kelmo_pcp.nota (nota number primary key, id_categoria number, id_fornecedor number);
        create table kelmo_pcp.categoria (id_categoria number primary key);
        create table kelmo_pcp.entidade (id_entidade number primary key);
        create table kelmo_pcp.fornecedor (id_fornecedor number primary key, id_entidade number);
        create table kelmo_pcp.caixa (id_caixa number primary key, numero_caixa number, id_item number,
                                      id_camara number);
    )");
    const std::string statement =
        "select l.numero_caixa from kelmo_mat.camara c, kelmo_pcp.caixa l, kelmo_pcp.recepcao r, kelmo_pcp.nota ne, "
        "kelmo_pcp.categoria cne, kelmo_pcp.entidade ent, kelmo_pcp.fornecedor forn, kelmo_mat.endereco e, "
        "kelmo_pcp.item_recepcao ir "
        "where l.id_camara = c.id_camara and e.id_camara = c.id_camara and l.id_item = ir.id_item "
        "and ir.id_recepcao = r.id_recepcao and r.id_entidade = ent.id_entidade and r.nota = ne.nota "
        "and ne.id_categoria = cne.id_categoria and ne.id_fornecedor = forn.id_fornecedor "
        "and forn.id_entidade = ent.id_entidade and l.numero_caixa = :n";
    // Which tables each join term holds.
    const std::vector<std::set<std::string>> joinTerms = {{"L", "C"},   {"E", "C"},     {"L", "IR"},
                                                          {"IR", "R"},  {"R", "ENT"},   {"R", "NE"},
                                                          {"NE", "CNE"}, {"NE", "FORN"}, {"FORN", "ENT"}};
    sqlite3* db = nullptr;
    sqlite3_open(directory_.file("plant.db").c_str(), &db);
    const std::string sql = translated(db, statement, postgresDialect()).statement.sql;
    sqlite3_close(db);
    // The aliases as the FROM lists them: "... AS "C" CROSS JOIN ... AS "L" ... WHERE".
    const size_t from = sql.find(" FROM "), where = sql.find(" WHERE ");
    std::vector<std::string> order;
    for (size_t at = sql.find(" AS \"", from); at < where; at = sql.find(" AS \"", at + 1))
        order.push_back(sql.substr(at + 5, sql.find('"', at + 5) - (at + 5)));
    ASSERT_EQ(order.size(), 9u) << sql;
    for (size_t i = 1; i < order.size(); ++i) {
        const bool meetsEarlier = std::any_of(joinTerms.begin(), joinTerms.end(), [&](const auto& term) {
            return term.count(order[i]) &&
                   std::any_of(order.begin(), order.begin() + static_cast<long>(i),
                               [&](const std::string& earlier) { return term.count(earlier) > 0; });
        });
        EXPECT_TRUE(meetsEarlier) << order[i] << " meets no table before it in: " << sql;
    }
}

}  // namespace
}  // namespace engine::test
