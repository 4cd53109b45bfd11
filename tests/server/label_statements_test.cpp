// The label lookup's statements, verbatim as the library sends them, on the small
// plant: barcode layout, company flag, label record, traceability, storage
// movements and history.
#include "plant_test_support.h"

#include "label/label_statements.h"
#include "server/plant_server.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plant_test;
using namespace test_plant;

namespace {

using Cells = std::vector<std::pair<const char*, const char*>>;  // column, expected text

// Derives SmallPlantTest for the session_ used by every query below.
class LabelStatements : public SmallPlantTest {
protected:
    // Only the listed columns are checked, each by its shown text; null cells are expected as
    // <null>.
    static void expectCells(const Result& result, std::size_t row, const Cells& cells)
    {
        for (const auto& [column, text] : cells) EXPECT_EQ(show(result.at(row, column)), text) << "row " << row << " " << column;
    }
};

// Barcode layout ------------------------------------------------------------

struct LayoutCase {
    const char* name;
    double length;
    const char* segment;
    // Sorted, because the test sorts the returned segments before comparing.
    std::vector<std::string> segments;  // sorted
};

// An empty segment name selects every segment of a length's layout; length 12 has no layout, and
// length 44 has one without the factory code segment.
const LayoutCase kLayoutCases[] = {
    {"LabelNumberSegment", 13, "NUMERO_CAIXA", {"NUMERO_CAIXA"}},
    {"EmptySegmentNameSelectsEverySegment", 13, "", {"CODIGO_FABRICA", "NUMERO_CAIXA", "PESO"}},
    {"FactoryCodeSegment", 13, "CODIGO_FABRICA", {"CODIGO_FABRICA"}},
    {"LengthWithoutLayout", 12, "", {}},
    {"SegmentMissingFromLayout", 44, "CODIGO_FABRICA", {}},
};

class BarcodeLayout : public LabelStatements, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BarcodeLayout, SelectsTheSegments)
{
    const LayoutCase& c = GetParam();
    // The length is bound as a double and the segment name as a string.
    Result result = query(*session_, joinLines(label::sql::Q_ParametoCodigoBarras),
                          {{"campo_chave", c.length}, {"coluna_relacionada", std::string(c.segment)}});
    std::vector<std::string> segments;
    // One segment name per returned layout row.
    for (std::size_t i = 0; i < result.rows.size(); ++i) segments.push_back(show(result.at(i, "COLUNA_RELACIONADA")));
    // Sorting makes the check independent of the statement's row order.
    std::sort(segments.begin(), segments.end());
    EXPECT_EQ(segments, c.segments);
}

INSTANTIATE_TEST_SUITE_P(Server, BarcodeLayout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelStatements, LayoutGivesPositionAndLength)
{
    Result result = query(*session_, joinLines(label::sql::Q_ParametoCodigoBarras),
                          {{"campo_chave", 13.0}, {"coluna_relacionada", std::string("NUMERO_CAIXA")}});
    ASSERT_EQ(result.rows.size(), 1u);
    // For length 13 the label number segment starts at 4 and has 6 digits.
    expectCells(result, 0, {{"POSICAO", "4"}, {"QTD_DIGITOS", "6"}, {"ID_PARAMETRO_CODIGO_BARRAS", "1"}});
}

TEST_F(LabelStatements, CompanyFlagOfLabelNumbering)
{
    const std::string sql = joinLines(label::sql::ImprimeEmpresa);
    Result printing = query(*session_, sql, {{"codigo_empresa", 2.0}});
    // Checked before at(0) so the row exists.
    ASSERT_EQ(printing.rows.size(), 1u);
    EXPECT_EQ(show(printing.at(0, "IMPRIME_EMPRESA")), "1");
    EXPECT_EQ(show(query(*session_, sql, {{"codigo_empresa", 1.0}}).at(0, "IMPRIME_EMPRESA")), "0");
    // Company 2 prints the company, company 1 does not, and company 3 has no row at all.
    EXPECT_TRUE(query(*session_, sql, {{"codigo_empresa", 3.0}}).rows.empty());
}

// Label record --------------------------------------------------------------

struct LabelCase {
    const char* name;
    const char* number;
    // Expected cells per row, in the order the statement returns rows; an empty list means no row.
    std::vector<Cells> rows;  // in result order
};

// A number given with a leading zero still finds label 100001, and an unknown number gives no
// rows; the two-row cases check both the live and the reversed or deleted row of the same label.
const LabelCase kLabelCases[] = {
    {"ProducedLabel",
     "100001",
     {{{"NUMERO_CAIXA", "100001"}, {"DATA_PRODUCAO", "2024-09-30 00:00:00"}, {"DATA_ETIQUETA", "01/10/2024 08:00:00"},
       {"NUMERO_LOTE", "L240 - Lote outubro"}, {"DATA_VALIDADE", "2025-01-01 00:00:00"}, {"QUANTIDADE", "1"},
       {"TARA_TOTAL", "0.5"}, {"DESCRICAO", "1001 - Contrafilé resfriado"}, {"PESO_BRUTO", "13"},
       {"PESO_LIQUIDO", "12.5"}, {"SEGUNDA_VIA", "<null>"}, {"ID_PALLET", "50"}, {"ENDERECO", "Rua B - 07"},
       {"CAMARA", "Câmara 02"}, {"ENTIDADE_RECEPCAO", " - "}, {"ID_LOTE_ENTRADA", "1"},
       {"SITUACAO_PALLET", "COMPLETO"}, {"ID_TABELA_PCP", "900"}, {"CODIGO_SIF", "1234"},
       {"ALMOXARIFADO", "10 - Câmara Fria Central"}, {"ID_DESTINO_ABATE", "1"}, {"SIGLA", "UE"},
       {"DATA_ESTORNO", "<null>"}, {"MOTIVO_ESTORNO", "<null>"}}}},
    {"LiveAndReversedRowsSortedByEmissionText",
     "100003",
     {{{"ID_LOTE_ENTRADA", "33"}, {"DATA_ETIQUETA", "15/09/2024 07:00:00"}, {"DATA_ESTORNO", "2024-09-16 00:00:00"},
       {"USUARIO_ESTORNO", "CARLOS"}, {"MOTIVO_ESTORNO", "1 - Peso incorreto"}, {"PESO_BRUTO", "161"},
       {"ID_TABELA_PCP", "<null>"}, {"SIGLA", "<null>"}, {"DATA_ABATE", "<null>"}},
      {{"ID_LOTE_ENTRADA", "3"}, {"DATA_ETIQUETA", "02/10/2024 08:00:00"}, {"ID_DESTINO_ABATE", "2"},
       {"SIGLA", "CHN"}, {"DATA_ABATE", "2024-10-02 00:00:00"}, {"USUARIO_ESTORNO", "<null>"}}}},
    {"ReceivedLabelAndItsDeletionFromTheReception",
     "100005",
     {{{"ID_LOTE_ENTRADA", "5"}, {"ID_RECEPCAO_PRODUTO", "1"}, {"NOTA_RECEPCAO", "4455"}, {"SERIE_RECEPCAO", "1"},
       {"ENTIDADE_RECEPCAO", "301 - Fazendas Reunidas Ltda"}, {"DATA_RECEPCAO", "2024-10-01 00:00:00"},
       {"SIGLA", "<null>"}},
      {{"ID_LOTE_ENTRADA", "45"}, {"ID_RECEPCAO_PRODUTO", "<null>"}, {"ENTIDADE_RECEPCAO", " - "}}}},
    {"ReturnedLabel",
     "100013",
     {{{"ID_LOTE_ENTRADA", "13"}, {"DATA_DEVOLUCAO", "2024-10-09 00:00:00"}, {"ID_BOLETIM_OCORRENCIA_DEV", "1"},
       {"NOTA_ENTRADA", "5566"}},
      {{"ID_LOTE_ENTRADA", "43"}, {"DATA_DEVOLUCAO", "<null>"}, {"NOTA_ENTRADA", "<null>"}}}},
    {"RequisitionedLabel", "100004", {{{"NUMERO_REQUISICAO", "1"}, {"USUARIO_REQUISICAO", "LUCIA"},
                                       {"DATA_REQUISICAO", "<null>"}, {"PESO_BRUTO", "<null>"}}}},
    {"NumberWithLeadingZero", "0100001", {{{"ID_LOTE_ENTRADA", "1"}}}},
    {"UnknownNumber", "999999", {}},
};

class LabelRecord : public LabelStatements, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelRecord, ReturnsLiveAndReversedRows)
{
    const LabelCase& c = GetParam();
    // Bound as text, so a leading zero reaches the statement as given.
    Result result = query(*session_, joinLines(label::sql::Q_LoteEntrada), {{"numero_caixa", std::string(c.number)}});
    // Row count first, so the cell checks never index past the result.
    ASSERT_EQ(result.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) expectCells(result, i, c.rows[i]);
}

INSTANTIATE_TEST_SUITE_P(Server, LabelRecord, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelStatements, LabelRecordColumnsAreNamedAndTypedAsOracleReportsThem)
{
    Result result = query(*session_, joinLines(label::sql::Q_LoteEntrada), {{"numero_caixa", std::string("100001")}});
    // 44 columns from NUMERO_CAIXA to SIGLA; the production date comes back as a date-time while
    // the label's emission date is text, which is why rows sort by its text.
    ASSERT_EQ(result.columns.size(), 44u);
    EXPECT_EQ(result.columns.front().name, "NUMERO_CAIXA");
    EXPECT_EQ(result.columns.back().name, "SIGLA");
    EXPECT_EQ(result.columns[result.column("DATA_PRODUCAO")].type, data::ColumnType::DateTime);
    EXPECT_EQ(result.columns[result.column("DATA_ETIQUETA")].type, data::ColumnType::String);
}

// Traceability --------------------------------------------------------------

struct OriginRow {
    const char* date;
    const char* lot;
    const char* origin;
    // Values one origin row must show: date, reception lot, origin text and weight.
    const char* weight;
};

struct DetailCase {
    const char* name;
    // ID_LOTE_ENTRADA of the label row, bound as a double.
    double labelRow;
    // Bound as Data_Abate through dateTime().
    const char* day;
    std::vector<OriginRow> rows;
};

// Each case lists rows in the expected sorted order; label row 1 has no origin and returns none.
const DetailCase kDetailCases[] = {
    {"ReceivedQuartersPerReceptionAndOrigin",
     7,
     "2024-10-06",
     {{"2024-09-25 00:00:00", "1", "301 - Fazendas Reunidas Ltda - SIF: 4321", "20.5"},
      {"2024-09-26 00:00:00", "2", "302 - Frigo Parceiro", "30"}}},
    {"BoneInFromTwoSlaughterLots",
     3,
     "2024-10-02",
     {{"2024-09-28 00:00:00", "5", "Fazenda Boa Vista - Uberaba/MG", "60"},
      {"2024-09-29 00:00:00", "2", "Fazenda Santa Rita", "105"}}},
    {"BonelessOfThePrintingDay", 11, "2024-10-08", {{"2024-09-28 00:00:00", "5", "Fazenda Boa Vista - Uberaba/MG", "65"}}},
    {"BonelessLabelOfOwnBoningListsItsQuarters", 9, "2024-10-08", {{"2024-09-28 00:00:00", "5", "Fazenda Boa Vista - Uberaba/MG", "65"}}},
    {"OffalOfTheCompanysLotsOnce", 12, "2024-09-28", {{"2024-09-28 00:00:00", "5", "Fazenda Boa Vista - Uberaba/MG", "8.25"}}},
    {"NoOrigin", 1, "2024-09-30", {}},
};

class Traceability : public LabelStatements, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(Traceability, ListsTheOriginsSorted)
{
    const DetailCase& c = GetParam();
    Result result = query(*session_, joinLines(label::sql::Q_LoteEntradaDetalhe),
                          {{"ID_LOTE_ENTRADA", c.labelRow}, {"Data_Abate", dateTime(c.day)}});
    ASSERT_EQ(result.rows.size(), c.rows.size());
    // Each origin row is checked on the same four columns.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        expectCells(result, i,
                    {{"DATA_ABATE", c.rows[i].date}, {"LOTE_RECEPCAO", c.rows[i].lot},
                     {"PROCEDENCIA", c.rows[i].origin}, {"PESO", c.rows[i].weight}});
}

INSTANTIATE_TEST_SUITE_P(Server, Traceability, ::testing::ValuesIn(kDetailCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Storage movements ---------------------------------------------------------

TEST_F(LabelStatements, StorageMovementsOldestFirstWithFallbacks)
{
    // Movements of label row 1 come oldest first, each ending when the next begins; the first has
    // no chamber description but still an address, and the last has no exit yet, while label row 2
    // has no movements.
    const std::string sql = joinLines(label::sql::Q_Enderecamento);
    Result result = query(*session_, sql, {{"id_lote_entrada", 1.0}});
    ASSERT_EQ(result.rows.size(), 3u);
    expectCells(result, 0,
                {{"DATA_ENTRADA", "2024-10-01 08:30:00"}, {"DATA_SAIDA", "2024-10-01 09:00:00"},
                 {"DESCRICAO_CAMARA", "<null>"}, {"DESCRICAO_ENDERECO", "Rua B - 07"}, {"USUARIO", "ANA"}});
    expectCells(result, 1,
                {{"DATA_ENTRADA", "2024-10-01 09:00:00"}, {"DATA_SAIDA", "2024-10-03 10:00:00"},
                 {"DESCRICAO_CAMARA", "Câmara 01"}, {"DESCRICAO_ENDERECO", "Rua A - 01"}, {"USUARIO", "JOAO"}});
    expectCells(result, 2,
                {{"DATA_ENTRADA", "2024-10-03 10:00:00"}, {"DATA_SAIDA", "<null>"}, {"DESCRICAO_CAMARA", "Câmara 02"},
                 {"DESCRICAO_ENDERECO", "Rua B - 07"}, {"USUARIO", "MARIA"}});
    EXPECT_TRUE(query(*session_, sql, {{"id_lote_entrada", 2.0}}).rows.empty());
}

// History -------------------------------------------------------------------

struct Card {
    // Sequence, operation, status, colour code and weight as shown text, checked on every card.
    const char* sequence;
    const char* operation;
    const char* status;
    const char* colour;
    const char* weight;
    // Further cells of the card, checked after the five fixed ones; an empty list checks nothing
    // more.
    Cells lines;
};

struct HistoryCase {
    const char* name;
    const char* number;
    std::vector<Card> cards;  // newest first
};

// Weights show with two decimals and Kg; label 100002 expects ######## for a weight too wide for
// that format, and label 100004, whose record has no gross weight, expects only the unit; sequence
// numbers run down from the card count to 1.
const HistoryCase kHistoryCases[] = {
    {"ProducedShippedInvoiced",
     "100001",
     {{"3", "Faturamento", "Vendida", "2", "12.40 Kg",
       {{"DATA_OPERACAO", "2024-10-06 09:00:00"}, {"LINHA_1", "Nota Fiscal: NFE - 9000 - Série: 1"},
        {"LINHA_3", "Cliente: 1 - Atacadão Central"}, {"LINHA_4", "Pedido Nro: 800"}}},
      {"2", "Expedição", "Expedida", "0", "12.40 Kg",
       {{"DATA_OPERACAO", "2024-10-05 10:00:00"}, {"LINHA_2", "Categoria: 1 - Venda mercado interno"},
        {"LINHA_5", "Usuário: PEDRO"}}},
      {"1", "Produção", "Produzida", "0", "12.50 Kg",
       {{"DATA_OPERACAO", "2024-10-01 08:00:00"}, {"LINHA_1", "O.P.: 900"},
        {"LINHA_2", "Linha de Produção: 1 - Desossa 1"}, {"LINHA_4", "Família: 11 - Cortes traseiros"},
        {"ID_LOTE_ENTRADA", "1"}}}}},
    {"BlockedThenUnblockedWithOverflowingWeight",
     "100002",
     {{"3", "Produção Desbloqueada", "Desbloqueada", "0", "######## Kg",
       {{"LINHA_1", "<null>"}, {"LINHA_3", "Usuário: RITA"},
        {"LINHA_6", "Motivo Desbloqueio: 72 - Liberado pela qualidade"}}},
      {"2", "Produção Bloqueada", "Bloqueada", "1", "######## Kg",
       {{"LINHA_5", "Setor Responsável: 7 - Qualidade"},
        {"LINHA_6", "Motivo Bloqueio: 71 - Temperatura fora do padrão"}}},
      {"1", "Produção", "Produzida", "0", "######## Kg", {}}}},
    {"ReversedRowAndQuarterDowngrades",
     "100003",
     {{"3", "Produção", "Produzida", "0", "165.00 Kg", {{"LINHA_4", "Família:  - "}}},
      {"2", "Desclassificação Quartos", "Quarto Desclassificado", "2", "165.00 Kg",
       {{"DATA_OPERACAO", "2024-10-02 00:00:00"}, {"ID_LOTE_ENTRADA", "3"}}},
      {"1", "Estorno Produção", "Estornada", "1", "160.00 Kg",
       {{"DATA_OPERACAO", "2024-09-16 10:00:00"}, {"ID_LOTE_ENTRADA", "33"}, {"LINHA_1", "Usuário: CARLOS"},
        {"LINHA_2", "Motivo: 1 - Peso incorreto"}, {"LINHA_3", "Almoxarifado: 10 - Câmara Fria Central"},
        {"LINHA_5", "OP: 903 - Quartos com osso"}}}}},
    {"UndatedOperationIsNewestAndDuplicatesCountOnce",
     "100004",
     {{"3", "Requisição", "Requisitada", "2", " Kg",
       {{"DATA_OPERACAO", "<null>"}, {"LINHA_1", "Nro Requisição: 1"}, {"LINHA_2", "Usuário: LUCIA"}}},
      {"2", "Cancelada em Inventário", "Cancelada", "1", " Kg",
       {{"LINHA_1", "Nro Inventário: 1"}, {"LINHA_2", "Almoxarifado: 10 - Câmara Fria Central"}}},
      {"1", "Produção", "Produzida", "0", " Kg", {}}}},
    {"ReceivedWithInvoiceConsumedAndDeleted",
     "100005",
     {{"3", "Excluída - Recepção de Produtos", "Excluída", "1", "20.50 Kg",
       {{"LINHA_3", "Recepção Nro.: 1"}, {"LINHA_4", "Fornecedor: 1-Fazendas Reunidas"}, {"ID_LOTE_ENTRADA", "45"}}},
      {"2", "Consumo em O.P.", "Consumida Produção", "2", "20.50 Kg",
       {{"LINHA_1", "O.P.: 907"}, {"LINHA_5", "Usuário: JOSE"}, {"LINHA_6", "Data Movimentação: "}}},
      {"1", "Recepção", "Recepcionada", "0", "20.50 Kg",
       {{"LINHA_1", "Nota Fiscal: NFE - 4455 - Série: 1"}, {"LINHA_2", "Categoria: 1 - Compra de carne"},
        {"LINHA_3", "Fornecedor: 301 - Fazendas Reunidas Ltda"}, {"LINHA_4", "Recepção Nro: 1"}}}}},
    {"ReceivedWithoutInvoice",
     "100006",
     {{"2", "Consumo em O.P.", "Consumida Produção", "2", "30.00 Kg", {}},
      {"1", "Recepção", "Recepcionada", "0", "30.00 Kg",
       {{"LINHA_1", "Nota Fiscal: "}, {"LINHA_2", "Categoria: "}, {"LINHA_3", "Fornecedor: 302 - Frigo Parceiro"}}}}},
    {"Reclassified",
     "100007",
     {{"2", "Reclassificação", "Reclassificado", "0", "18.00 Kg",
       {{"DATA_OPERACAO", "2024-10-08 17:00:00"}, {"LINHA_1", "Transformação Loja: 1"},
        {"LINHA_2", "Almoxarifado Destino: 20 - Expedição"},
        {"LINHA_3", "Produto Destino: 2002 - Coxão mole sem osso"}, {"LINHA_5", "Quantidade de Peças: 3"}}},
      {"1", "Produção", "Produzida", "0", "18.00 Kg", {}}}},
    {"ReceivedAgainstCancelledInvoice",
     "100008",
     {{"1", "Recepção - NFe Cancelada", "Recepcionada", "0", "11.00 Kg",
       {{"LINHA_1", "Nota Fiscal: 9001 Série: 1"}, {"LINHA_3", "Cliente: 303 - Atacadão Central"},
        {"LINHA_5", "Data Cancelamento: 07/10/2024"}}}}},
    {"ReturnedThenDeletedFromTheReturnReport",
     "100013",
     {{"2", "Excluída - Devolução Física", "Excluída", "1", "14.00 Kg",
       {{"LINHA_3", "B.O.: 1"}, {"LINHA_4", "Cliente: 1-Atacadão Central"}}},
      {"1", "Devolução", "Devolvida", "0", "14.00 Kg",
       {{"LINHA_1", "Nota Fiscal: NFE - 5566 - Série: 1"}, {"LINHA_2", "Categoria: 2 - Devolução de venda"},
        {"LINHA_3", "Cliente: 1 - Atacadão Central"}, {"LINHA_4", "B.O.: 1"}}}}},
    {"NoOperation", "999999", {}},
};

class History : public LabelStatements, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(History, GivesOneCardPerOperationNewestFirst)
{
    const HistoryCase& c = GetParam();
    Result result = query(*session_, joinLines(label::sql::Q_Operacoes), {{"NUMERO_CAIXA", std::string(c.number)}});
    // One row per card, so a missing or extra operation fails before cells are compared.
    ASSERT_EQ(result.rows.size(), c.cards.size());
    for (std::size_t i = 0; i < c.cards.size(); ++i) {
        const Card& card = c.cards[i];
        expectCells(result, i,
                    {{"SEQUENCIA_OPERACAO", card.sequence}, {"OPERACAO", card.operation}, {"STATUS", card.status},
                     {"COR", card.colour}, {"PESO_OPERACAO", card.weight}});
        expectCells(result, i, card.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Server, History, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelStatements, MoreThanSixDowngradeMotivesFillSixLines)
{
    // Label 100003 has a downgrade card with more motives than its six lines can show.
    Result result = query(*session_, joinLines(label::sql::Q_Operacoes), {{"NUMERO_CAIXA", std::string("100003")}});
    std::vector<std::string> motives;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        if (show(result.at(i, "OPERACAO")) != "Desclassificação Quartos") continue;
        for (const char* line : {"LINHA_1", "LINHA_2", "LINHA_3", "LINHA_4", "LINHA_5", "LINHA_6"})
            motives.push_back(show(result.at(i, line)));
    }
    // Exactly six lines, from the downgrade card alone, since other cards are skipped.
    ASSERT_EQ(motives.size(), 6u);
    // rfind from position 0 returns 0 only for a prefix match.
    for (const auto& motive : motives) EXPECT_EQ(motive.rfind("Motivo - ", 0), 0u) << motive;
    std::sort(motives.begin(), motives.end());
    // After sorting, unique returns end() only when no two adjacent motives are equal, so none
    // repeats.
    EXPECT_EQ(std::unique(motives.begin(), motives.end()), motives.end()) << "a motive twice";
}

TEST_F(LabelStatements, HistoryColumnsAsOracleNamesThem)
{
    Result result = query(*session_, joinLines(label::sql::Q_Operacoes), {{"NUMERO_CAIXA", std::string("100001")}});
    std::vector<std::string> names;
    for (const auto& column : result.columns) names.push_back(column.name);
    // Column names and order as the statement returns them.
    EXPECT_EQ(names, (std::vector<std::string>{"OPERACAO", "DATA_OPERACAO", "LINHA_1", "LINHA_2", "LINHA_3", "LINHA_4",
                                               "LINHA_5", "LINHA_6", "ID_LOTE_ENTRADA", "STATUS", "COR",
                                               "PESO_OPERACAO", "SEQUENCIA_OPERACAO"}));
    // DATA_OPERACAO, the second column, comes back as a date-time.
    EXPECT_EQ(result.columns[1].type, data::ColumnType::DateTime);
}

}  // namespace
