// The session's statements as the library sends them: the host's parameter rows,
// company name, current company, server clock, and a terminal's peripheral settings.
#include "plant_test_support.h"

#include "server/plant_server.h"

#include <gtest/gtest.h>

using namespace plant_test;
using namespace test_plant;

namespace {

class SessionStatements : public SmallPlantTest {};

TEST_F(SessionStatements, HostParameterRowsAreReadInOrderAndDeleted)
{
    for (auto [name, value, position] : {std::tuple{"*BDE*LANGUAGE", "3", 2.0}, {"*BDE*USER NAME", "kelmo$admin", 1.0},
                                         {"OTHER", "x", 0.0}, {"*bde*lower", "y", 3.0}, {"*BDE*A*BDE*B", "", 4.0}})
        session_->execute("insert into kelmo.kelmo_session (name, c_value, n_value) values (:n, :c, :v)",
                          {{"n", std::string(name)}, {"c", std::string(value)}, {"v", position}});

    Result rows = query(*session_, "select * from kelmo.kelmo_session where name like '*BDE*%' order by n_value");
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(show(rows.at(0, "NAME")), "*BDE*USER NAME");
    EXPECT_EQ(show(rows.at(1, "C_VALUE")), "3");
    EXPECT_EQ(show(rows.at(2, "C_VALUE")), "<null>");  // '' is NULL

    session_->execute("delete kelmo.kelmo_session where name like '*BDE*%'");
    EXPECT_EQ(session_->rowsAffected(), 3);
    Result left = query(*session_, "select name from kelmo.kelmo_session order by name");
    ASSERT_EQ(left.rows.size(), 2u);
    EXPECT_EQ(show(left.rows[0][0]), "*bde*lower");
    EXPECT_EQ(show(left.rows[1][0]), "OTHER");
    session_->execute("delete kelmo.kelmo_session");
}

TEST_F(SessionStatements, CompanyNameAsStored)
{
    const char* sql = "select RAZAO_SOCIAL NOME from KELMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";
    Result found = query(*session_, sql, {{"empresa", 1.0}});
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.columns[0].name, "NOME");
    EXPECT_EQ(show(found.rows[0][0]), "Frigorífico São João Ltda");
    EXPECT_TRUE(query(*session_, sql, {{"empresa", 3.0}}).rows.empty());
}

TEST_F(SessionStatements, CurrentCompanyOfTheConnection)
{
    Result result = query(*session_, "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual");
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(show(result.at(0, "EMPRESA")), "1");
}

TEST_F(SessionStatements, ServerClockComesAsADateTimeNamedAsQuoted)
{
    const data::DateTimeValue now = dateTime("2024-10-19 10:00:00");
    database_->setClock([now] { return now.days; });
    Result result = query(*session_, "SELECT SYSDATE \"Data\" FROM DUAL");
    ASSERT_EQ(result.columns.size(), 1u);
    EXPECT_EQ(result.columns[0].name, "Data");
    EXPECT_EQ(result.columns[0].type, data::ColumnType::DateTime);
    EXPECT_EQ(show(result.rows.at(0).at(0)), "2024-10-19 10:00:00");
}

// The peripheral settings statement of a terminal, with both item conditions.
std::string peripheralStatement(bool namedItem)
{
    std::string sql =
        "SELECT /*ROTINASBALANCA*/\n"
        "       NVL(PBI.ARMAZENA_BUFFER ,P.ARMAZENA_BUFFER ) ARMAZENA_BUFFER ,\n"
        "       NVL(PBI.BITS_DADOS,P.BITS_DADOS) BITS_DADOS ,\n"
        "       NVL(PBI.BITS_PARADA,P.BITS_PARADA ) BITS_PARADA ,\n"
        "       NVL(PBI.BITS_SEGUNDOS,P.BITS_SEGUNDOS) BITS_SEGUNDOS ,\n"
        "       NVL(PBI.CARACTER_ESTAB,P.CARACTER_ESTAB)  CARACTER_ESTAB,\n"
        "       NVL(PBI.CARACTER_ZERADA,P.CARACTER_ZERADA)CARACTER_ZERADA ,\n"
        "       NVL(PBI.CASAS_DECIMAIS_ARREDONDA_PESO,P.CASAS_DECIMAIS_ARREDONDA_PESO) CASAS_DECIMAIS_ARREDONDA_PESO ,\n"
        "       NVL(PBI.CONTROLE_FLUXO,P.CONTROLE_FLUXO) CONTROLE_FLUXO ,\n"
        "       NVL(PBI.FIM_STRING,P.FIM_STRING) FIM_STRING ,\n"
        "       NVL(PBI.INICIO_STRING,P.INICIO_STRING)INICIO_STRING ,\n"
        "       NVL(PBI.INTERVALO_PESO,P.INTERVALO_PESO)INTERVALO_PESO ,\n"
        "       NVL(PBI.MASCARA_STRING_PESO,P.MASCARA_STRING_PESO)MASCARA_STRING_PESO ,\n"
        "       NVL(PBI.NUMERO_DECIMAIS,P.NUMERO_DECIMAIS) NUMERO_DECIMAIS,\n"
        "       NVL(PBI.PARIDADE,P.PARIDADE) PARIDADE ,\n"
        "       NVL(PBI.PORTA,P.PORTA)  PORTA,\n"
        "       NVL(PBI.POSICOES_ESTAB,P.POSICOES_ESTAB )POSICOES_ESTAB ,\n"
        "       NVL(PBI.POSICOES_PESO,P.POSICOES_PESO)POSICOES_PESO ,\n"
        "       NVL(PBI.QUANTIDADE_VERIFICACAO_PESO,P.QUANTIDADE_VERIFICACAO_PESO) QUANTIDADE_VERIFICACAO_PESO,\n"
        "       NVL(PBI.SLEEP,P.SLEEP) SLEEP ,\n"
        "       NVL(PBI.TAMANHO_STRING,P.TAMANHO_STRING)  TAMANHO_STRING,\n"
        "       NVL(PBI.UTILIZA_ESTABILIZACAO_BALANCA,P.UTILIZA_ESTABILIZACAO_BALANCA)UTILIZA_ESTABILIZACAO_BALANCA,\n"
        "       NVL(PBI.VARIACAO_VERIFICACAO_PESO,P.VARIACAO_VERIFICACAO_PESO) VARIACAO_VERIFICACAO_PESO ,\n"
        "       NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,\n"
        "       NVL(B.ROTINA, 'G') ROTINA  ,\n"
        "       P.UTILIZA_ESTABILIZACAO_BALANCAO,\n"
        "       p.PORTA_LEITOR ,\n"
        "       p.TIPO_LEITOR ,\n"
        "       P.STRING_INICIO_LEITOR,\n"
        "       P.STRING_FIM_LEITOR,\n"
        "       P.BITS_SEGUNDOS_LEITOR,\n"
        "       P.BITS_DADOS_LEITOR,\n"
        "       P.BITS_PARADA_LEITOR,\n"
        "       P.USA_SPOOL_IMPRESSAO_ETIQUETA,\n"
        "       P.TERMINAL_SEM_PORTA_SERIAL,\n"
        "       P.PARIDADE_LEITOR,\n"
        "       P.CONTROLE_FLUXO_LEITOR,\n"
        "       P.TAMANHO_STRING_LEITOR_PH,\n"
        "       P.NUMERO_DECIMAIS_MEDICAO_PH,\n"
        "       P.POSICAO_INICIO_MEDICAO_PH,\n"
        "       P.TAMANHO_MEDICAO_PH,\n"
        "       P.STRING_FIM_LEITOR_PH,\n"
        "       P.STRING_INICIO_LEITOR_PH,\n"
        "       P.CONTROLE_FLUXO_LEITOR_PH,\n"
        "       P.BITS_PARADA_LEITOR_PH,\n"
        "       P.PARIDADE_LEITOR_PH,\n"
        "       P.BITS_DADOS_LEITOR_PH,\n"
        "       P.BITS_SEGUNDOS_LEITOR_PH,\n"
        "       P.PORTA_LEITOR_PH,\n"
        "       P.TIPO_LEITOR_PH,\n"
        "       P.UTILIZA_RFID  ,\n"
        "       P.UTILIZA_LEITOR_PH\n"
        "       ,P.EQUIP_CLAS_CONFIRMACAO_AUTO\n"
        "       ,P.EQUIP_CLAS_CARC_INI_STR\n"
        "       ,P.EQUIP_CLAS_CARC_FIM_STR\n"
        "       ,P.EQUIP_CLAS_UTILIZA\n"
        "       ,P.EQUIP_CLAS_PORTA\n"
        "       ,P.EQUIP_CLAS_BITS_SEGUNDOS\n"
        "       ,P.EQUIP_CLAS_BITS_DADOS\n"
        "       ,P.EQUIP_CLAS_PARIDADE\n"
        "       ,P.EQUIP_CLAS_BITS_PARADA\n"
        "       ,P.EQUIP_CLAS_CONTROLE_FLUXO\n"
        "       ,P.EQUIP_CLAS_INICIO_TOUCINHO\n"
        "       ,P.EQUIP_CLAS_TAMANHO_TOUCINHO\n"
        "       ,P.EQUIP_CLAS_INICIO_LOMBO\n"
        "       ,P.EQUIP_CLAS_TAMANHO_LOMBO\n"
        "       ,P.EQUIP_CLAS_INICIO_PCM\n"
        "       ,P.EQUIP_CLAS_TAMANHO_PCM\n"
        "       ,PBI.COMANDO_LEITURA_BALANCA\n"
        "       ,PBI.PROTOCOLO_CAPTURA_PESO\n"
        "       ,P.TROCAR_PROD_BALANCA_ZERADA\n"
        "       ,PBI.COMUNICACAO\n"
        "       ,PBI.id_parametro_balanca_item\n"
        "       ,PBI.detectar_porta_serial\n"
        "       ,PBI.IP\n"
        "       ,PBI.IP_PORTA\n"
        "       ,P.PORTA_IMPRESSORA_1\n"
        "       ,P.PORTA_IMPRESSORA_2\n"
        "       ,P.TERMINAL_DIF\n"
        "       ,PBI.ID_PARAMETRO_BALANCA_ITEM\n"
        "       ,NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER\n"
        "       ,P.ENVIAR_FEEDBACK_LEITOR_SERIAL\n"
        "       ,P.TIPO_LEITOR_2\n"
        "       ,P.PORTA_LEITOR_2\n"
        "       ,P.BITS_SEGUNDOS_LEITOR_2\n"
        "       ,P.BITS_DADOS_LEITOR_2\n"
        "       ,P.PARIDADE_LEITOR_2\n"
        "       ,P.BITS_PARADA_LEITOR_2\n"
        "       ,P.CONTROLE_FLUXO_LEITOR_2\n"
        "       ,P.TAMANHO_STRING_LEITOR_2\n"
        "       ,P.STRING_INICIO_LEITOR_2\n"
        "       ,P.STRING_FIM_LEITOR_2\n"
        "       ,P.ENV_FEEDBACK_LEITOR_SERIAL_2\n"
        "       ,P.ATIVA_LEITOR_2\n"
        "       ,P.ID_PARAMETRO_BALANCA\n"
        "       ,NVL(PBI.FORMA_ENVIO_PESO,B.FORMA_ENVIO_PESO) FORMA_ENVIO_PESO\n"
        "       ,NVL(PBI.POSICAO_INICIO_SEQ_PESAGEM,B.POSICAO_INICIO_SEQ_PESAGEM) POSICAO_INICIO_SEQ_PESAGEM\n"
        "       ,NVL(PBI.TAMANHO_SEQ_PESAGEM,B.TAMANHO_SEQ_PESAGEM) TAMANHO_SEQ_PESAGEM\n"
        "  FROM KELMO_PCP.PARAMETRO_BALANCA P,\n"
        "       KELMO_PCP.PARAMETRO_BALANCA_ITEM PBI,\n"
        "       KELMO_PCP.BALANCA B\n"
        " WHERE PBI.ID_BALANCA             = B.ID_BALANCA(+)\n"
        "   AND P.ID_PARAMETRO_BALANCA     = PBI.ID_PARAMETRO_BALANCA(+)\n"
        "   AND P.ESTACAO                  = :NOME_ESTACAO\n"
        "   AND P.CODIGO_EMPRESA           = :CODIGO_EMPRESA\n";
    if (namedItem) return sql + " AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA\n";
    return sql + " AND NVL(PBI.PADRAO,1)            = 1\n AND :ITEM_BALANCA = :ITEM_BALANCA\n";
}

struct PeripheralCase {
    const char* name;
    const char* terminal;
    std::int64_t company;
    std::int64_t item;
    // Expected column values of the one row, or no row when empty.
    std::vector<std::pair<const char*, const char*>> expected;
};

const PeripheralCase kPeripheralCases[] = {
    {"DefaultItemOverridesTheTerminal", "GALPAO07", 1, 0,
     {{"BITS_DADOS", "7"}, {"BITS_PARADA", "1.5"}, {"NOME_MODELO_BALANCA", "Toledo Prix"}, {"ROTINA", "P"},
      {"PARIDADE", "ímpar"}, {"TIPO_LEITOR", "S"}, {"PORTA_LEITOR", "com2"}, {"TAMANHO_BUFFER", "64"},
      {"IP_PORTA", "40000"}, {"EQUIP_CLAS_BITS_PARADA", "1.5"}, {"FORMA_ENVIO_PESO", "2"},
      {"ID_PARAMETRO_BALANCA", "1"}, {"ID_PARAMETRO_BALANCA_ITEM", "11"}}},
    {"NamedItemWithoutModel", "GALPAO07", 1, 12,
     {{"BITS_DADOS", "8"}, {"NOME_MODELO_BALANCA", "toledo 9091"}, {"ROTINA", "G"}, {"TAMANHO_BUFFER", "0"},
      {"FORMA_ENVIO_PESO", "<null>"}, {"ID_PARAMETRO_BALANCA_ITEM", "12"}}},
    {"TerminalWithoutItems", "BOX1", 1, 0,
     {{"BITS_DADOS", "8"}, {"NOME_MODELO_BALANCA", "Filizola"}, {"ROTINA", "G"}, {"TAMANHO_BUFFER", "0"},
      {"TIPO_LEITOR", "T"}, {"ID_PARAMETRO_BALANCA", "2"}, {"ID_PARAMETRO_BALANCA_ITEM", "<null>"}}},
    {"NoDefaultItem", "SEMPADRAO", 1, 0, {}},
    {"ItemOfAnotherTerminal", "GALPAO07", 1, 31, {}},
    {"TerminalNameComparedExactly", "galpao07", 1, 0, {}},
    {"OtherCompany", "GALPAO07", 2, 0, {}},
};

class PeripheralSettings : public SessionStatements, public ::testing::WithParamInterface<PeripheralCase> {};

TEST_P(PeripheralSettings, LoadsTheTerminalsRow)
{
    const PeripheralCase& c = GetParam();
    Result result = query(*session_, peripheralStatement(c.item != 0),
                          {{"NOME_ESTACAO", std::string(c.terminal)},
                           {"CODIGO_EMPRESA", c.company},
                           {"ITEM_BALANCA", c.item}});
    if (c.expected.empty()) {
        EXPECT_TRUE(result.rows.empty());
        return;
    }
    ASSERT_EQ(result.rows.size(), 1u);
    for (const auto& [column, value] : c.expected) EXPECT_EQ(show(result.at(0, column)), value) << column;
}

INSTANTIATE_TEST_SUITE_P(Server, PeripheralSettings, ::testing::ValuesIn(kPeripheralCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
