// The plant's own statements, sent as the library writes them (lines joined by
// CR LF), on small fixtures that exercise their joins, NULLs and ordering.
#include "engine_test_support.h"

namespace engine::test {
namespace {

std::string lines(std::initializer_list<const char*> parts)
{
    std::string out;
    for (const char* p : parts)
        out += std::string(p) + "\r\n";
    return out;
}

class PlantStatements : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(R"(
            create table kelmo.kelmo_session (name varchar2(64), c_value varchar2(255), n_value number);
            create table kelmo_fis.empresa (codigo_empresa number primary key, razao_social varchar2(60));
            create table kelmo_fis.inconsistencia_contabilizacao (codigo_empresa number, data date,
                chave varchar2(40), especie varchar2(20), documento varchar2(20), descricao_erro varchar2(400));
            create table kelmo_mat.camara (id_camara number primary key, descricao varchar2(40));
            create table kelmo_mat.endereco_almoxarifado (id_endereco_almoxarifado number primary key,
                id_camara number, descricao varchar2(40));
            create table kelmo_pcp.lote_entrada (id_lote_entrada number primary key, numero_caixa number,
                id_endereco_almoxarifado number);
            create index kelmo_pcp.ix_lote_entrada_caixa on kelmo_pcp.lote_entrada (numero_caixa);
            create table kelmo_pcp.enderecamento_caixa (id_enderecamento_caixa number, id_lote_entrada number,
                id_camara number, data date, data_saida date, usuario varchar2(30));
            insert into kelmo_fis.empresa values (1, 'Frigorifico Modelo');
            insert into kelmo_mat.camara values (1, 'Camara Fria 1');
            insert into kelmo_mat.camara values (2, 'Camara Fria 2');
            insert into kelmo_mat.endereco_almoxarifado values (10, 2, 'Rua A');
            insert into kelmo_mat.endereco_almoxarifado values (11, null, 'Rua B');
            insert into kelmo_mat.endereco_almoxarifado values (12, 1, 'Atual');
            insert into kelmo_pcp.lote_entrada values (500, 123456, 12);
            insert into kelmo_pcp.lote_entrada values (501, 123457, null);
        )");
        database_->registerProcedure("KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia",
                                     [](Session& s, const std::vector<Value>&) { s.setState("ZERADA", "1"); });
        database_->registerFunction("KELMO.PKG_KELMO.Get_Empresa", ColumnType::Integer,
                                    [](Session&, const std::vector<Value>&) -> Value { return 1.0; });
    }
};

TEST_F(PlantStatements, StorageAddressHistoryWithItsOuterJoinChain)
{
    script(R"(
        insert into kelmo_pcp.enderecamento_caixa values (10, 500, null, to_date('02/01/2024', 'DD/MM/YYYY'), null, 'ANA');
        insert into kelmo_pcp.enderecamento_caixa values (11, 500, 1, to_date('01/01/2024', 'DD/MM/YYYY'),
                                                          to_date('02/01/2024', 'DD/MM/YYYY'), 'JOAO');
        insert into kelmo_pcp.enderecamento_caixa values (99, 500, null, to_date('03/01/2024', 'DD/MM/YYYY'), null, 'RUI');
    )");
    const std::string statement = lines({
        "select e.data  data_entrada ,",
        "       e.data_saida data_saida , ",
        "       nvl( c.descricao, ce.descricao ) descricao_camara , ",
        "       nvl(ea.descricao, el.descricao ) descricao_endereco ,",
        "       e.usuario  ",
        "  from kelmo_pcp.enderecamento_caixa e ,",
        "       kelmo_mat.camara c ,",
        "       kelmo_mat.endereco_almoxarifado ea ,",
        "       kelmo_mat.camara ce  ,",
        "       kelmo_pcp.lote_entrada l ,",
        "       kelmo_mat.endereco_almoxarifado el",
        " where e.id_enderecamento_caixa   = ea.id_endereco_almoxarifado(+) ",
        "  and  ce.id_camara(+)            = ea.id_camara",
        "  and  e.id_camara                = c.id_camara(+)",
        "  and l.id_lote_entrada           = e.id_lote_entrada",
        "  and l.id_endereco_almoxarifado  = el.id_endereco_almoxarifado(+)",
        "  and  e.id_lote_entrada          = :id_lote_entrada",
        "order by  e.data",
    });
    std::vector<Column> columns;
    const Rows rows = query(statement, {{"id_lote_entrada", 500.0}}, &columns);
    EXPECT_EQ(show(rows), "[date:45292, date:45293, 'Camara Fria 1', 'Rua B', 'JOAO']\n"
                          "[date:45293, NULL, 'Camara Fria 2', 'Rua A', 'ANA']\n"
                          "[date:45294, NULL, NULL, 'Atual', 'RUI']\n");
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].name, "DATA_ENTRADA");
    EXPECT_EQ(columns[0].type, ColumnType::DateTime);
    EXPECT_EQ(columns[4].name, "USUARIO");
    EXPECT_TRUE(query(statement, {{"id_lote_entrada", 501.0}}).empty());
}

TEST_F(PlantStatements, SessionParametersAreReadInOrderThenDeleted)
{
    script(R"(
        insert into kelmo.kelmo_session values ('*BDE*LANGUAGE', '2', 2);
        insert into kelmo.kelmo_session values ('*BDE*USER NAME', 'kelmo', 1);
        insert into kelmo.kelmo_session values ('OTHER', 'x', 0);
    )");
    EXPECT_EQ(show(query("select * from kelmo.kelmo_session where name like '*BDE*%' order by n_value")),
              "['*BDE*USER NAME', 'kelmo', 1]\n['*BDE*LANGUAGE', '2', 2]\n");
    run("delete kelmo.kelmo_session where name like '*BDE*%'");
    EXPECT_EQ(session_->rowsAffected(), 2);
    EXPECT_EQ(show(query("select name from kelmo.kelmo_session")), "['OTHER']\n");
}

TEST_F(PlantStatements, SessionQueries)
{
    std::vector<Column> columns;
    EXPECT_EQ(show(query("select RAZAO_SOCIAL NOME from KELMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                         {{"empresa", 1.0}}, &columns)),
              "['Frigorifico Modelo']\n");
    EXPECT_EQ(columns.at(0).name, "NOME");
    EXPECT_EQ(show(query("SELECT SYSDATE \"Data\" FROM DUAL", {}, &columns)), "[date:45366.4375]\n");
    EXPECT_EQ(columns.at(0).name, "Data");
    EXPECT_EQ(columns.at(0).type, ColumnType::DateTime);
    EXPECT_EQ(show(query("select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual")), "[1]\n");
}

TEST_F(PlantStatements, InconsistencyResetBlockJoinedWithoutSeparators)
{
    run("insert into kelmo_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) values (1, 'x')");
    EXPECT_EQ(show(query(lines({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                                "  from kelmo_fis.inconsistencia_contabilizacao i", "order by i.data,",
                                "         i.especie"}))),
              "[1, NULL, NULL, NULL, NULL, 'x', 'x']\n");
    run("BEGIN  KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KELMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(session_->state("ZERADA"), "1");
    EXPECT_EQ(show(scalar("select count(*) from kelmo_fis.inconsistencia_contabilizacao")), "0");
}

struct SearchCase {
    const char* name;
    const char* whereLine;
    const char* orderLine;
    const char* expected;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.name; }

const SearchCase searchCases[] = {
    {"contains_upper", "WHERE Upper( \"DESCRICAO\" ) LIKE '%FRIA%'", "ORDER BY \"DESCRICAO\"",
     "['Camara Fria 1']\n['Camara Fria 2']\n"},
    {"starts_identical", "WHERE \"DESCRICAO\" LIKE 'Camara%'", "ORDER BY \"ID_CAMARA\"",
     "['Camara Fria 1']\n['Camara Fria 2']\n"},
    {"equal_empty_matches_nothing", "WHERE \"DESCRICAO\" = ''", "", ""},
    {"number_column_with_text_literal", "WHERE \"ID_CAMARA\" >= '2'", "", "['Camara Fria 2']\n"},
    {"quote_inside_value", "WHERE \"DESCRICAO\" = 'O''Neil'", "", ""},
    {"number_column_like", "WHERE \"ID_CAMARA\" LIKE '%1%'", "", "['Camara Fria 1']\n"},
    {"lower_case_mode", "WHERE Lower( \"DESCRICAO\" ) LIKE '%fria 2'", "", "['Camara Fria 2']\n"},
};

class SearchDialogWrapping : public PlantStatements, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchDialogWrapping, WrapsTheCallersStatement)
{
    const std::string caller = "select c.rowid, c.id_camara, c.descricao\r\n  from kelmo_mat.camara c";
    std::string statement = "SELECT * FROM (\r\n" + caller + "\r\n)\r\n/* Clausula WHERE */\r\n" +
                            GetParam().whereLine + "\r\n/* Clausula ORDER BY */\r\n" + GetParam().orderLine + "\r\n";
    std::vector<Column> columns;
    Rows rows = query(statement, {}, &columns);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].name, "ROWID");
    Rows descriptions;
    for (const auto& row : rows)
        descriptions.push_back({row[2]});
    EXPECT_EQ(show(descriptions), GetParam().expected) << statement;
}

INSTANTIATE_TEST_SUITE_P(Search, SearchDialogWrapping, ::testing::ValuesIn(searchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantStatements, MultiSelectWrappingPassesRowidThrough)
{
    const std::string statement = "SELECT T.*  FROM (\r\nselect 0 SEL, rowid, descricao, 1 ATIVO from kelmo_mat.camara"
                                  "\r\n) T \r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n";
    const Rows rows = query(statement);
    ASSERT_EQ(rows.size(), 2u);
    const Value rowid = rows[0][1];
    EXPECT_EQ(show(query("select descricao from kelmo_mat.camara where rowid = :r", {{"r", rowid}})),
              "[" + show(rows[0][2]) + "]\n");
}

}  // namespace
}  // namespace engine::test
