// The stored packages, called as the library calls them.
#include "plant_test_support.h"

#include "server/plant_server.h"

#include <gtest/gtest.h>

using namespace plant_test;
using namespace test_plant;

namespace {

class Packages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plant_ = new PlantFile(smallPlantSeed()); }
    static void TearDownTestSuite() { delete plant_; }
    void SetUp() override
    {
        database_ = server::openPlantDatabase(plant_->path());
        session_ = database_->connect(server::kAdminUser, adminPassword());
        session_->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + rolePassword());
    }
    data::Value company() { return query(*session_, "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual").rows.at(0).at(0); }
    void setCompany(data::Value code)
    {
        session_->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", code}});
    }
    static PlantFile* plant_;
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> session_;
};
PlantFile* Packages::plant_ = nullptr;

TEST_F(Packages, CompanyIsNullUntilSet)
{
    Result result = query(*session_, "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual");
    ASSERT_EQ(result.columns.size(), 1u);
    EXPECT_EQ(result.columns[0].name, "EMPRESA");
    EXPECT_EQ(show(result.rows.at(0).at(0)), "<null>");
}

TEST_F(Packages, CompanyFollowsSetEmpresaAsANumber10Variable)
{
    setCompany(7.0);
    EXPECT_EQ(show(company()), "7");
    setCompany(2.5);  // NUMBER(10) rounds half away from zero
    EXPECT_EQ(show(company()), "3");
    setCompany(std::string("12"));
    EXPECT_EQ(show(company()), "12");
    setCompany(std::monostate{});
    EXPECT_EQ(show(company()), "<null>");
}

TEST_F(Packages, CompanyThatIsNoNumberIsRefusedAndKeepsThePreviousOne)
{
    setCompany(5.0);
    try {
        setCompany(std::string("abc"));
        FAIL() << "accepted";
    } catch (const data::DatabaseError& error) {
        EXPECT_EQ(error.code(), 6502);
    }
    EXPECT_EQ(show(company()), "5");
}

TEST_F(Packages, CompanyBelongsToTheSession)
{
    setCompany(9.0);
    auto other = database_->connect(server::kAdminUser, adminPassword());
    EXPECT_EQ(show(query(*other, "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual").rows.at(0).at(0)), "<null>");
}

TEST_F(Packages, WrongNumberOfArgumentsIsAPlsError)
{
    EXPECT_THROW(session_->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA; END;"), data::DatabaseError);
    EXPECT_THROW(session_->execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(1, 2); END;"), data::DatabaseError);
}

TEST_F(Packages, NlsParametersGiveThePlantsDateFormat)
{
    session_->execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;");
    Result result = query(*session_, "select 'Data: ' || to_date('2024-10-07', 'YYYY-MM-DD') texto from dual");
    EXPECT_EQ(show(result.rows.at(0).at(0)), "Data: 07/10/2024");
}

struct MessageCase {
    const char* name;
    data::Value message;
    const char* expected;
};

const MessageCase kMessageCases[] = {
    {"StoredCode", std::string("ORA-00942: table or view does not exist"),
     "Tabela ou visão inexistente no banco de dados. Comunique o suporte."},
    {"StoredCodeAfterLineBreak", std::string("\n ORA-01403: no data found"), "Nenhum registro encontrado."},
    {"CodeWithoutText", std::string("ORA-12345: something odd"), "ORA-12345: something odd"},
    {"CodeNotAtTheStart", std::string("Erro: ORA-00942: table or view does not exist"),
     "Erro: ORA-00942: table or view does not exist"},
    {"LowerCaseCode", std::string("ora-00942: table or view does not exist"),
     "ora-00942: table or view does not exist"},
    {"NoCode", std::string("Access violation at address 0040A1B2"), "Access violation at address 0040A1B2"},
    {"Null", std::monostate{}, "<null>"},
};

class MensagemErro : public Packages, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MensagemErro, GivesTheOperatorTextOfTheLeadingCode)
{
    Result result = query(*session_, "select kelmo.pkg_erro.mensagem_erro(:1) mensagem from dual",
                          {{"1", GetParam().message}});
    ASSERT_EQ(result.columns.at(0).name, "MENSAGEM");
    EXPECT_EQ(show(result.rows.at(0).at(0)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Server, MensagemErro, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OriginCase {
    const char* name;
    data::Value lot;
    const char* expected;
};

const OriginCase kOriginCases[] = {
    {"FarmTownAndState", 1.0, "Fazenda Boa Vista - Uberaba/MG"},
    {"FarmWithoutTown", 2.0, "Fazenda Santa Rita"},
    {"UnknownLot", 99.0, "<null>"},
    {"NullLot", std::monostate{}, "<null>"},
};

class PropriedadeRural : public Packages, public ::testing::WithParamInterface<OriginCase> {};

TEST_P(PropriedadeRural, NamesFarmAndTownOfTheSlaughterLot)
{
    Result result = query(*session_, "select kelmo_pec.pkg_lote_abate.propriedade_rural_lote_cidade(:id) p from dual",
                          {{"id", GetParam().lot}});
    EXPECT_EQ(show(result.rows.at(0).at(0)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Server, PropriedadeRural, ::testing::ValuesIn(kOriginCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Called for each row, the origin follows the row's lot wherever the statement
// names it: beside DISTINCT, under an outer GROUP BY, in an aggregate, a WHERE,
// an ORDER BY and an ANSI join. Lots 1 and 2 each have two carcass records.
struct OriginPerRowCase {
    const char* name;
    const char* sql;
    const char* expected;  // rows joined by "; ", values by "|"
};

#define ORIGIN "kelmo_pec.pkg_lote_abate.propriedade_rural_lote_cidade"
const OriginPerRowCase kOriginPerRowCases[] = {
    {"EachRow",
     "select * from (select r.id_registro_abate id, " ORIGIN "(r.id_lote_abate) p"
     " from kelmo_pec.registro_abate r) order by id",
     "1|Fazenda Boa Vista - Uberaba/MG; 2|Fazenda Santa Rita; 3|Fazenda Santa Rita; 4|Fazenda Boa Vista - Uberaba/MG"},
    {"AnsiJoin",
     "select * from (select r.id_registro_abate id, " ORIGIN "(la.id_lote_abate) p from kelmo_pec.registro_abate r"
     " join kelmo_pec.lote_abate la on la.id_lote_abate = r.id_lote_abate) where id < 3 order by id",
     "1|Fazenda Boa Vista - Uberaba/MG; 2|Fazenda Santa Rita"},
    {"GroupedOutside",
     "select p, count(*) n from (select " ORIGIN "(r.id_lote_abate) p from kelmo_pec.registro_abate r)"
     " group by p order by p",
     "Fazenda Boa Vista - Uberaba/MG|2; Fazenda Santa Rita|2"},
    {"NamedTwiceBesideDistinct",
     "select * from (select distinct " ORIGIN "(r.id_lote_abate) p, " ORIGIN "(r.id_lote_abate) q"
     " from kelmo_pec.registro_abate r) order by p",
     "Fazenda Boa Vista - Uberaba/MG|Fazenda Boa Vista - Uberaba/MG; Fazenda Santa Rita|Fazenda Santa Rita"},
    {"DistinctOrderedByTheCall",
     "select distinct " ORIGIN "(r.id_lote_abate) p from kelmo_pec.registro_abate r order by " ORIGIN
     "(r.id_lote_abate) desc",
     "Fazenda Santa Rita; Fazenda Boa Vista - Uberaba/MG"},
    {"InAnAggregate", "select max(" ORIGIN "(r.id_lote_abate)) p from kelmo_pec.registro_abate r",
     "Fazenda Santa Rita"},
    {"InWhere", "select count(*) n from kelmo_pec.registro_abate r where " ORIGIN "(r.id_lote_abate) like '%MG'", "2"},
};
#undef ORIGIN

class OriginPerRow : public Packages, public ::testing::WithParamInterface<OriginPerRowCase> {};

TEST_P(OriginPerRow, FollowsEachRowsLot)
{
    Result result = query(*session_, GetParam().sql);
    std::string rows;
    for (const auto& row : result.rows) {
        rows += rows.empty() ? "" : "; ";
        for (size_t i = 0; i < row.size(); ++i)
            rows += (i ? "|" : "") + show(row[i]);
    }
    EXPECT_EQ(rows, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Server, OriginPerRow, ::testing::ValuesIn(kOriginPerRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The accounting path of the error handler, with its blocks as it builds them.
class Inconsistencies : public ::testing::Test {
protected:
    static constexpr const char* kRecord = "BEGIN  KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
    static constexpr const char* kClear =
        "BEGIN  KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KELMO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";
    static constexpr const char* kList =
        "select i.*,\n"
        "       substr(i.descricao_erro, 1, 250) descricao\n"
        "  from kelmo_fis.inconsistencia_contabilizacao i\n"
        "order by i.data,\n"
        "         i.especie\n";

    void SetUp() override
    {
        database_ = server::openPlantDatabase(plant_.path());
        auto owner = database_->connectAsOwner();
        const char* insert =
            "insert into kelmo_fis.contabilizacao_pendente (id_contabilizacao_pendente, codigo_empresa, data, chave,"
            " especie, documento, descricao_erro) values (:id, :empresa, to_date(:data, 'YYYY-MM-DD'), :chave,"
            " :especie, :documento, :descricao)";
        const std::string longText(600, 'x');
        struct Row {
            double id, company;
            const char* date;
            double key;
            const char *kind, *document;
            std::string description;
        };
        for (const Row& row : {Row{1, 1, "2024-10-02", 10, "NFS", "9000", longText},
                               Row{2, 1, "2024-10-01", 11, "NFE", "4455", "Conta contábil não encontrada"},
                               Row{3, 1, "2024-10-01", 12, "CTE", "77", "Centro de custo inativo"},
                               Row{4, 2, "2024-10-01", 13, "NFE", "5566", "Período contábil fechado"}})
            owner->execute(insert, {{"id", row.id}, {"empresa", row.company}, {"data", std::string(row.date)},
                                    {"chave", row.key}, {"especie", std::string(row.kind)},
                                    {"documento", std::string(row.document)}, {"descricao", row.description}});
    }
    std::size_t count(engine::Session& session, const std::string& sql) { return query(session, sql).rows.size(); }

    PlantFile plant_;
    std::shared_ptr<engine::Database> database_;
};

TEST_F(Inconsistencies, RecordsThePendingErrorsOfTheCompanyInReportOrder)
{
    auto session = librarySession(*database_, 1);
    session->execute(kRecord);
    Result listed = query(*session, kList);
    ASSERT_EQ(listed.rows.size(), 3u);
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < listed.rows.size(); ++i) kinds.push_back(show(listed.at(i, "ESPECIE")));
    EXPECT_EQ(kinds, (std::vector<std::string>{"CTE", "NFE", "NFS"}));
    EXPECT_EQ(show(listed.at(0, "DATA")), "2024-10-01 00:00:00");
    EXPECT_EQ(show(listed.at(1, "DESCRICAO_ERRO")), "Conta contábil não encontrada");
    EXPECT_EQ(show(listed.at(2, "DESCRICAO_ERRO")).size(), 600u);
    EXPECT_EQ(show(listed.at(2, "DESCRICAO")), std::string(250, 'x'));
    EXPECT_EQ(show(listed.at(2, "CODIGO_EMPRESA")), "1");
}

TEST_F(Inconsistencies, ClearingRemovesWhatWasListedAndKeepsOtherCompanies)
{
    auto session = librarySession(*database_, 1);
    session->execute(kRecord);
    session->execute(kClear);
    EXPECT_EQ(count(*session, kList), 0u);
    Result pending = query(*session, "select codigo_empresa from kelmo_fis.contabilizacao_pendente");
    ASSERT_EQ(pending.rows.size(), 1u);
    EXPECT_EQ(show(pending.rows[0][0]), "2");
}

TEST_F(Inconsistencies, CompanyZeroMeansEveryCompany)
{
    auto session = librarySession(*database_, 0);
    session->execute(kRecord);
    EXPECT_EQ(count(*session, kList), 4u);
}

TEST_F(Inconsistencies, ErrorsListedOnceAreNotListedAgain)
{
    auto session = librarySession(*database_, 1);
    session->execute(kRecord);
    session->execute("DELETE KELMO_FIS.INCONSISTENCIA_CONTABILIZACAO");
    session->execute(kRecord);
    EXPECT_EQ(count(*session, kList), 0u);
}

TEST_F(Inconsistencies, FailingBlockLeavesNothingBehind)
{
    auto session = librarySession(*database_, 1);
    EXPECT_THROW(session->execute("BEGIN KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
                                  " DELETE KELMO_FIS.NO_SUCH_TABLE; END;"),
                 data::DatabaseError);
    EXPECT_EQ(count(*session, kList), 0u);
    EXPECT_EQ(count(*session, "select 1 from kelmo_fis.contabilizacao_pendente where gravada = 0"), 4u);
}

}  // namespace
