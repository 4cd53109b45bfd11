// LerParametrosBalanca on a real plant database: precedence of scale items over
// the terminal, the default item, and every reading rule of the record.
#include "peripherals/Rotinas.h"

#include "session/plant_test_database.h"

#include "platform/data/database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class RotinasTest : public testing::Test {
protected:
    RotinasTest()
    {
        database_.setDatabaseName(QStringLiteral("Data_Base"));
        database_.setDriverName(QStringLiteral("PLANT_TEST"));
        database_.setParameters(plant_.loginParameters());
        plant_.run(
            "insert into kelmo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,"
            " posicao_inicio_seq_pesagem, tamanho_seq_pesagem) values (7, 'Prix 4 Uno', 't2', 3, 11, 4);");
    }

    spine_test::PlantTestDatabase plant_;
    data::Database database_;
};

// A terminal with only its own row: every value comes from it.
TEST_F(RotinasTest, TerminalWithoutItemsTakesItsOwnValues)
{
    plant_.run(
        "insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca,"
        " bits_dados, bits_parada, bits_segundos, porta, sleep, caracter_estab, caracter_zerada, paridade,"
        " controle_fluxo, tipo_leitor, porta_leitor, string_fim_leitor, utiliza_estabilizacao_balanca,"
        " utiliza_estabilizacao_balancao, porta_impressora_1)"
        " values (15, 'BOX1', 2, 'toledo ç', 8, 1.5, 9600, 'com1', 250, 'AB', 'Z', 'Par', 'hardware', 'S',"
        " '/dev/ttyS1', 'x', null, 0, 'lpt1');");

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(2, QStringLiteral("BOX1"), p);

    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.Balanca, QStringLiteral("TOLEDO Ç"));  // the model name falls back to the terminal's
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("G"));
    EXPECT_EQ(p.PortaComunicacao, QStringLiteral("COM1"));
    EXPECT_EQ(p.PortaComunicacaoLeitor, QStringLiteral("/DEV/TTYS1"));
    EXPECT_EQ(p.TipoLeitor, QStringLiteral("S"));
    EXPECT_EQ(p.StringFimLeitor, QStringLiteral("x"));  // as read, not upper-cased
    EXPECT_EQ(p.portaImpressora1, QStringLiteral("lpt1"));
    EXPECT_EQ(p.BitsDados, 8);
    EXPECT_EQ(p.BitsSegundos, 9600);
    EXPECT_EQ(p.BitsParada, 1.5);
    EXPECT_EQ(p.TempoEspera, 250);
    EXPECT_EQ(p.CaracterEstab, QStringLiteral("A"));
    EXPECT_EQ(p.CaracterOsc, QStringLiteral("Z"));
    EXPECT_EQ(p.Paridade, ppPar);
    EXPECT_EQ(p.ControleFluxo, cfHardware);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);  // a null column reads as 0, not the default 1
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.FormaEnvioPeso, 0);
    EXPECT_EQ(p.id_parametro_balanca_item, 0);
    EXPECT_EQ(p.id_parametro_balanca, 15);
}

TEST_F(RotinasTest, DefaultItemOverridesTheTerminalFieldByField)
{
    plant_.run(
        "insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca,"
        " bits_dados, bits_segundos, porta) values (15, 'BOX1', 2, 'toledo', 8, 9600, 'COM1');"
        "insert into kelmo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca,"
        " id_balanca, padrao, bits_dados, tamanho_buffer, tamanho_seq_pesagem, comando_leitura_balanca,"
        " protocolo_captura_peso, ip, ip_porta, detectar_porta_serial, comunicacao)"
        " values (31, 15, 7, null, 7, 512, 6, 5, 2, '10.0.0.9', 40000, 1, 'TCP');"
        "insert into kelmo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca,"
        " padrao, bits_dados) values (32, 15, 0, 6);");

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(2, QStringLiteral("BOX1"), p);

    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item, 31);
    EXPECT_EQ(p.BitsDados, 7);           // the item's value wins
    EXPECT_EQ(p.BitsSegundos, 9600);     // the terminal's value is the fallback
    EXPECT_EQ(p.Balanca, QStringLiteral("PRIX 4 UNO"));
    EXPECT_EQ(p.TipoRotinaBalanca, QStringLiteral("T2"));
    EXPECT_EQ(p.TamanhoBuffer, 512);
    EXPECT_EQ(p.FormaEnvioPeso, 3);                // from the scale model
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 11);
    EXPECT_EQ(p.TamanhoIndicadorPesagem, 6);       // from the item
    EXPECT_EQ(p.ComandoLeituraPrix, 5);
    EXPECT_EQ(p.protocoloBalancaPrix, 2);
    EXPECT_EQ(p.protocoloCapturaPeso, 2);
    EXPECT_EQ(p.balancaIP, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(p.balancaIpPorta, -25536);           // low 16 bits, signed
    EXPECT_EQ(p.detectar_porta_serial, 1);
    EXPECT_EQ(p.balancaComunicacao, QStringLiteral("TCP"));

    LerParametrosBalanca(2, QStringLiteral("BOX1"), 32, p);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item, 32);
    EXPECT_EQ(p.BitsDados, 6);
    EXPECT_EQ(p.TamanhoBuffer, 0);
}

struct NotFoundCase {
    const char* name;
    const char* items;  // rows of PARAMETRO_BALANCA_ITEM for terminal 15 (BOX1, company 2)
    const char* terminal;
    std::int32_t company;
    std::int32_t item;
};

const NotFoundCase notFoundCases[] = {
    {"AllItemsNotDefault", "insert into kelmo_pcp.parametro_balanca_item (id_parametro_balanca_item,"
                           " id_parametro_balanca, padrao) values (31, 15, 0);",
     "BOX1", 2, 0},
    {"ItemOfNoTerminal", "", "BOX1", 2, 99},
    {"TerminalNameInSmallLetters", "", "box1", 2, 0},
    {"OtherCompany", "", "BOX1", 3, 0},
};

class RotinasNotFoundTest : public RotinasTest, public testing::WithParamInterface<NotFoundCase> {};

TEST_P(RotinasNotFoundTest, LeavesEveryDefault)
{
    plant_.run(
        "insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor)"
        " values (15, 'BOX1', 2, 'S');");
    plant_.run(GetParam().items);

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(GetParam().company, QString::fromUtf8(GetParam().terminal), GetParam().item, p);

    EXPECT_EQ(p, TParametrizacaoPeriferico{});
    EXPECT_FALSE(p.Parametrizado);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
}

INSTANTIATE_TEST_SUITE_P(Rotinas, RotinasNotFoundTest, testing::ValuesIn(notFoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextRuleCase {
    const char* name;
    const char* text;  // SQL literal
    TParidadePeriferico parity;
    TControleFluxo flowControl;
};

const TextRuleCase textRuleCases[] = {
    {"Nenhum", "'Nenhum'", ppNenhum, cfNenhum},
    {"ParSmall", "'par'", ppPar, cfNenhum},
    {"ImparWithAccentSmall", "'ímpar'", ppImpar, cfNenhum},
    {"ImparWithoutAccent", "'IMPAR'", ppEspaco, cfNenhum},
    {"Marca", "'MARCA'", ppMarca, cfNenhum},
    {"ParFollowedByBlank", "'PAR '", ppEspaco, cfNenhum},
    {"Null", "null", ppEspaco, cfNenhum},
    {"Hardware", "'hardware'", ppEspaco, cfHardware},
    {"Software", "'Software'", ppEspaco, cfSoftware},
    {"XonXoff", "'XON/XOFF'", ppEspaco, cfNenhum},
    {"SoftwareWithBlank", "' SOFTWARE'", ppEspaco, cfNenhum},
};

class RotinasTextRuleTest : public RotinasTest, public testing::WithParamInterface<TextRuleCase> {};

// The same text in every parity and flow-control column of the terminal.
TEST_P(RotinasTextRuleTest, AppliesToEveryPort)
{
    const std::string t = GetParam().text;
    plant_.run("insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa,"
               " paridade, paridade_leitor, paridade_leitor_2, paridade_leitor_ph, equip_clas_paridade,"
               " controle_fluxo, controle_fluxo_leitor, controle_fluxo_leitor_2, controle_fluxo_leitor_ph,"
               " equip_clas_controle_fluxo) values (15, 'BOX1', 2, "
               + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t + ", " + t
               + ");");

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(2, QStringLiteral("BOX1"), p);

    ASSERT_TRUE(p.Parametrizado);
    for (TParidadePeriferico parity :
         {p.Paridade, p.ParidadeLeitor, p.ParidadeLeitor2, p.ParidadeLeitorPH, p.EquipClasParidade})
        EXPECT_EQ(parity, GetParam().parity);
    for (TControleFluxo flow :
         {p.ControleFluxo, p.ControleFluxoLeitor, p.ControleFluxoLeitor2, p.ControleFluxoLeitorPH,
          p.EquipClasControleFluxo})
        EXPECT_EQ(flow, GetParam().flowControl);
}

INSTANTIATE_TEST_SUITE_P(Rotinas, RotinasTextRuleTest, testing::ValuesIn(textRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberRuleCase {
    const char* name;
    const char* column;
    const char* value;
    std::function<double(const TParametrizacaoPeriferico&)> field;
    double expected;
};

const NumberRuleCase numberRuleCases[] = {
    {"StopBitsKeepTheFraction", "bits_parada", "1.5", [](auto& p) { return p.BitsParada; }, 1.5},
    {"ClassifierStopBitsRounded", "equip_clas_bits_parada", "1.5", [](auto& p) { return p.EquipClasBitsParada; }, 2},
    {"ClassifierStopBitsHalfToEven", "equip_clas_bits_parada", "2.5",
     [](auto& p) { return p.EquipClasBitsParada; }, 2},
    {"VariationBelowHalf", "variacao_verificacao_peso", "0.4", [](auto& p) { return p.VariacaoVerificacaoPeso; }, 0},
    {"VariationHalfToEvenDown", "variacao_verificacao_peso", "2.5",
     [](auto& p) { return p.VariacaoVerificacaoPeso; }, 2},
    {"VariationHalfToEvenUp", "variacao_verificacao_peso", "3.5",
     [](auto& p) { return p.VariacaoVerificacaoPeso; }, 4},
    {"VariationNegativeHalf", "variacao_verificacao_peso", "-2.5",
     [](auto& p) { return p.VariacaoVerificacaoPeso; }, -2},
    {"OnlyOneIsTrue", "armazena_buffer", "2", [](auto& p) { return double(p.ArmazenaBuffer); }, 0},
    {"OneIsTrue", "usa_spool_impressao_etiqueta", "1", [](auto& p) { return double(p.UsaSpoolImpressaoEtiqueta); }, 1},
    {"SmallIntWraps", "equip_clas_inicio_lombo", "40000", [](auto& p) { return double(p.PosicaoInicialLombo); },
     -25536},
    {"SmallIntKeepsLowBits", "equip_clas_tamanho_pcm", "65537", [](auto& p) { return double(p.TamanhoCarneMagra); },
     1},
};

class RotinasNumberRuleTest : public RotinasTest, public testing::WithParamInterface<NumberRuleCase> {};

TEST_P(RotinasNumberRuleTest, ReadsAsTheRecordField)
{
    plant_.run(std::string("insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, ")
               + GetParam().column + ") values (15, 'BOX1', 2, " + GetParam().value + ");");

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(2, QStringLiteral("BOX1"), p);

    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(GetParam().field(p), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rotinas, RotinasNumberRuleTest, testing::ValuesIn(numberRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotinasTest, SecondCallOnOneRecordKeepsNothingOfTheFirst)
{
    plant_.run(
        "insert into kelmo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca,"
        " tipo_leitor, paridade, controle_fluxo, bits_parada, equip_clas_inicio_pcm, usa_spool_impressao_etiqueta)"
        " values (15, 'BOX1', 2, 'toledo', 'S', 'MARCA', 'SOFTWARE', 2, 3, 1);");

    TParametrizacaoPeriferico p;
    LerParametrosBalanca(2, QStringLiteral("BOX1"), p);
    ASSERT_TRUE(p.Parametrizado);
    ASSERT_EQ(p.TipoLeitor, QStringLiteral("S"));

    LerParametrosBalanca(2, QStringLiteral("BOX2"), p);
    EXPECT_EQ(p, TParametrizacaoPeriferico{});
}

TEST_F(RotinasTest, DatabaseErrorReachesTheCaller)
{
    database_.setParameters({QStringLiteral("SERVER NAME=") + plant_.path(), QStringLiteral("USER NAME=kelmo$admin"),
                             QStringLiteral("PASSWORD=wrong")});
    TParametrizacaoPeriferico p;
    p.TipoLeitor = QStringLiteral("S");

    try {
        LerParametrosBalanca(2, QStringLiteral("BOX1"), p);
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1017) << e.what();
    }
    EXPECT_EQ(p, TParametrizacaoPeriferico{});
}

}  // namespace
