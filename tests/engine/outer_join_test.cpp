// (+) outer joins: chains, terms in any order, conditions on the optional side,
// multi-column joins, and the forms Oracle rejects.
#include "engine_test_support.h"

namespace engine::test {
namespace {

// Cartons (l) optionally received (ir), receptions (r) optionally from an entity (ent).
class OuterJoin : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo_ven.entidade (id_entidade number primary key, nome varchar2(40));
            create table kelmo_ven.recepcao (id_recepcao number primary key, id_entidade number, tipo char(1));
            create table kelmo_ven.item_recepcao (id_item number primary key, id_recepcao number, lote number);
            create table kelmo_pcp.lote (id_lote number primary key, id_item number, numero number);
            insert into kelmo_ven.entidade values (1, 'Fazenda Boa Vista');
            insert into kelmo_ven.recepcao values (10, 1, 'A');
            insert into kelmo_ven.recepcao values (11, null, 'B');
            insert into kelmo_ven.item_recepcao values (100, 10, 7);
            insert into kelmo_ven.item_recepcao values (101, 11, 8);
            insert into kelmo_ven.item_recepcao values (102, 99, 9);
            insert into kelmo_pcp.lote values (1, 100, 500);
            insert into kelmo_pcp.lote values (2, 101, 501);
            insert into kelmo_pcp.lote values (3, 102, 502);
            insert into kelmo_pcp.lote values (4, null, 503);
        )");
    }
};

struct JoinCase {
    const char* name;
    const char* where;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const JoinCase& c) { return out << c.name; }

const JoinCase joinCases[] = {
    {"chain_in_written_order",
     "l.id_item = ir.id_item(+) and ir.id_recepcao = r.id_recepcao(+) and r.id_entidade = ent.id_entidade(+)",
     "[1, 10, 'Fazenda Boa Vista']\n[2, 11, NULL]\n[3, NULL, NULL]\n[4, NULL, NULL]\n"},
    {"chain_terms_reversed",
     "r.id_entidade = ent.id_entidade(+) and ent.id_entidade(+) = r.id_entidade and "
     "r.id_recepcao(+) = ir.id_recepcao and ir.id_item(+) = l.id_item",
     "[1, 10, 'Fazenda Boa Vista']\n[2, 11, NULL]\n[3, NULL, NULL]\n[4, NULL, NULL]\n"},
    {"marked_constant_joins_the_on_clause",
     "l.id_item = ir.id_item(+) and ir.id_recepcao = r.id_recepcao(+) and r.tipo(+) = 'A' and "
     "r.id_entidade = ent.id_entidade(+)",
     "[1, 10, 'Fazenda Boa Vista']\n[2, NULL, NULL]\n[3, NULL, NULL]\n[4, NULL, NULL]\n"},
    {"unmarked_constant_filters_after_the_join",
     "l.id_item = ir.id_item(+) and ir.id_recepcao = r.id_recepcao(+) and r.tipo = 'A' and "
     "r.id_entidade = ent.id_entidade(+)",
     "[1, 10, 'Fazenda Boa Vista']\n"},
    {"unmarked_join_term_makes_it_inner",
     "l.id_item = ir.id_item and ir.id_recepcao = r.id_recepcao(+) and r.id_entidade = ent.id_entidade(+)",
     "[1, 10, 'Fazenda Boa Vista']\n[2, 11, NULL]\n[3, NULL, NULL]\n"},
};

class OuterJoinCases : public OuterJoin, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(OuterJoinCases, KeepsTheDrivingRows)
{
    const std::string sql = std::string("select l.id_lote, r.id_recepcao, ent.nome from kelmo_ven.entidade ent, "
                                        "kelmo_ven.recepcao r, kelmo_ven.item_recepcao ir, kelmo_pcp.lote l where ") +
                            GetParam().where + " order by l.id_lote";
    EXPECT_EQ(show(query(sql)), GetParam().expected) << sql;
}

INSTANTIATE_TEST_SUITE_P(Plus, OuterJoinCases, ::testing::ValuesIn(joinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OuterJoin, JoinsOnSeveralColumnsOfTheOptionalTable)
{
    EXPECT_EQ(show(query("select l.id_lote, ir.lote from kelmo_pcp.lote l, kelmo_ven.item_recepcao ir"
                         " where l.id_item = ir.id_item(+) and l.numero - 493 = ir.lote(+) order by 1")),
              "[1, 7]\n[2, 8]\n[3, 9]\n[4, NULL]\n");
    EXPECT_EQ(show(query("select l.id_lote, ir.lote from kelmo_pcp.lote l, kelmo_ven.item_recepcao ir"
                         " where l.id_item = ir.id_item(+) and l.numero - 400 = ir.lote(+) order by 1")),
              "[1, NULL]\n[2, NULL]\n[3, NULL]\n[4, NULL]\n");
}

TEST_F(OuterJoin, ResolvesUnqualifiedColumnsAndAliasesInAnyCase)
{
    EXPECT_EQ(show(query("select L.id_lote, NOME from kelmo_pcp.LOTE l, kelmo_ven.item_recepcao IR, "
                         "KELMO_VEN.recepcao R, kelmo_ven.entidade e where l.ID_ITEM = ir.id_item(+) and "
                         "ir.id_recepcao = r.id_recepcao(+) and r.id_entidade = E.id_entidade(+) and id_lote < 3 "
                         "order by 1")),
              "[1, 'Fazenda Boa Vista']\n[2, NULL]\n");
}

TEST_F(OuterJoin, AnsiJoinsGiveTheSameRowsAsPlusJoins)
{
    EXPECT_EQ(show(query("select l.id_lote, r.id_recepcao, ent.nome from kelmo_pcp.lote l"
                         " left outer join kelmo_ven.item_recepcao ir on l.id_item = ir.id_item"
                         " left join kelmo_ven.recepcao r on ir.id_recepcao = r.id_recepcao"
                         " left join kelmo_ven.entidade ent on r.id_entidade = ent.id_entidade order by 1")),
              "[1, 10, 'Fazenda Boa Vista']\n[2, 11, NULL]\n[3, NULL, NULL]\n[4, NULL, NULL]\n");
    EXPECT_EQ(show(query("select l.id_lote from kelmo_pcp.lote l inner join kelmo_ven.item_recepcao ir"
                         " on l.id_item = ir.id_item join kelmo_ven.recepcao r on r.id_recepcao = ir.id_recepcao"
                         " where r.tipo = 'B'")),
              "[2]\n");
    EXPECT_EQ(show(scalar("select count(*) from kelmo_ven.entidade cross join kelmo_ven.recepcao")), "2");
    EXPECT_EQ(errorCode("select 1 from kelmo_pcp.lote l join kelmo_ven.item_recepcao ir on l.id_item = ir.id_item,"
                        " kelmo_ven.recepcao r where ir.id_recepcao = r.id_recepcao(+)"),
              25156);
}

struct RejectedCase {
    const char* name;
    const char* where;
    int code;
};

std::ostream& operator<<(std::ostream& out, const RejectedCase& c) { return out << c.name; }

const RejectedCase rejectedCases[] = {
    {"plus_under_or", "l.id_item = ir.id_item(+) or l.id_lote = 1", 1719},
    {"plus_with_in_subquery", "ir.id_item(+) in (select id_item from kelmo_pcp.lote)", 1719},
    {"tables_outer_joined_to_each_other", "l.id_item = ir.id_item(+) and ir.lote = l.numero(+)", 1416},
    {"two_tables_marked_in_one_term", "l.id_item(+) = ir.id_item(+)", 1468},
};

class RejectedOuterJoins : public OuterJoin, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedOuterJoins, RaiseOraclesError)
{
    EXPECT_EQ(errorCode(std::string("select 1 from kelmo_pcp.lote l, kelmo_ven.item_recepcao ir where ") +
                        GetParam().where),
              GetParam().code)
        << lastError_;
}

INSTANTIATE_TEST_SUITE_P(Plus, RejectedOuterJoins, ::testing::ValuesIn(rejectedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
