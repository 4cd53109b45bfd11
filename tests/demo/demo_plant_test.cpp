// The demo plant seen through the label lookup's own statements: every story's
// label has the history, traceability and storage movements it should, every
// barcode to try resolves to its label through its layout, and a seed always
// gives the same plant.
#include "demo_test_support.h"

#include "label/label_statements.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace demo_test {
namespace {

// A story's name as a test's name ('-' is not allowed there).
std::string storyTestName(std::string story)
{
    std::replace(story.begin(), story.end(), '-', '_');
    return story;
}

std::string historySql()
{
    return joinLines(label::sql::Q_Operacoes);
}

// Operations of a label number, newest first.
std::vector<std::string> operations(const Result& history)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < history.rows.size(); ++i) names.push_back(text(history, i, "OPERACAO"));
    return names;
}

Result history(engine::Session& session, std::int64_t numeroCaixa)
{
    return query(session, historySql(), {{"NUMERO_CAIXA", std::to_string(numeroCaixa)}});
}

Result labelRecord(engine::Session& session, const std::string& numeroCaixa)
{
    return query(session, joinLines(label::sql::Q_LoteEntrada), {{"numero_caixa", numeroCaixa}});
}

struct HistoryCase {
    const char* story;
    std::vector<std::string> operations;  // newest first
    const char* status;                   // of the newest
};

std::ostream& operator<<(std::ostream& out, const HistoryCase& c)
{
    return out << c.story;
}

const HistoryCase historyCases[] = {
    {"produzida", {"Produção"}, "Produzida"},
    {"movimentada", {"Produção"}, "Produzida"},
    {"expedida", {"Expedição", "Produção"}, "Expedida"},
    {"vendida", {"Faturamento", "Expedição", "Produção"}, "Vendida"},
    {"bloqueada", {"Produção Bloqueada", "Produção"}, "Bloqueada"},
    {"desbloqueada", {"Produção Desbloqueada", "Produção Bloqueada", "Produção"}, "Desbloqueada"},
    {"estornada", {"Estorno Produção"}, "Estornada"},
    {"reemitida", {"Produção", "Estorno Produção"}, "Produzida"},
    {"requisitada", {"Requisição", "Produção"}, "Requisitada"},
    {"cancelada-inventario", {"Cancelada em Inventário", "Produção"}, "Cancelada"},
    {"reclassificada", {"Reclassificação", "Produção"}, "Reclassificado"},
    {"quarto-consumido", {"Consumo em O.P.", "Produção"}, "Consumida Produção"},
    // The downgrade card is dated by its day alone, so it precedes the emission.
    {"quarto-desclassificado", {"Produção", "Desclassificação Quartos"}, "Produzida"},
    {"quarto-oito-motivos", {"Produção", "Desclassificação Quartos"}, "Produzida"},
    {"miudo", {"Produção"}, "Produzida"},
    {"corte", {"Produção"}, "Produzida"},
    {"recebida-com-nota", {"Recepção"}, "Recepcionada"},
    {"recebida-sem-nota", {"Recepção"}, "Recepcionada"},
    {"recebida-nfe-cancelada", {"Recepção - NFe Cancelada"}, "Recepcionada"},
    {"quarto-recebido", {"Consumo em O.P.", "Recepção"}, "Consumida Produção"},
    {"desossa-recebidos", {"Produção"}, "Produzida"},
    {"devolvida", {"Devolução"}, "Devolvida"},
    {"excluida-devolucao", {"Excluída - Devolução Física"}, "Excluída"},
    {"excluida-recepcao", {"Excluída - Recepção de Produtos"}, "Excluída"},
};

class StoryHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(StoryHistory, ShowsTheStorysOperationsNewestFirst)
{
    const HistoryCase& c = GetParam();
    auto session = librarySession(smallDemo().path);
    const Result rows = history(*session, smallDemo().label(c.story).numeroCaixa);
    ASSERT_FALSE(rows.rows.empty());
    EXPECT_EQ(operations(rows), c.operations);
    EXPECT_EQ(text(rows, 0, "STATUS"), c.status);
    EXPECT_EQ(text(rows, 0, "SEQUENCIA_OPERACAO"), std::to_string(rows.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryStory, StoryHistory, ::testing::ValuesIn(historyCases),
                         [](const auto& info) { return storyTestName(info.param.story); });

// Every story the generator tells has a row in `cases`.
template <class Case, std::size_t N>
void expectEveryStory(const Case (&cases)[N])
{
    std::set<std::string> tested;
    for (const Case& c : cases) tested.insert(c.story);
    for (const auto& kind : plantdb::demo::storyKinds()) EXPECT_TRUE(tested.count(kind.name)) << kind.name;
}

TEST(DemoHistories, TheStoriesCoverEveryStoryTheGeneratorTells)
{
    expectEveryStory(historyCases);
}

TEST(DemoHistories, ReceptionsWithAndWithoutAnEnteredInvoiceReadDifferently)
{
    auto session = librarySession(smallDemo().path);
    const Result entered = history(*session, smallDemo().label("recebida-com-nota").numeroCaixa);
    const Result pending = history(*session, smallDemo().label("recebida-sem-nota").numeroCaixa);
    EXPECT_EQ(text(entered, 0, "LINHA_1").rfind("Nota Fiscal: NF-E - ", 0), 0u) << text(entered, 0, "LINHA_1");
    EXPECT_EQ(text(pending, 0, "LINHA_1"), "Nota Fiscal: ");
}

TEST(DemoHistories, EightDowngradeMotivesFillSixLines)
{
    auto session = librarySession(smallDemo().path);
    const Result rows = history(*session, smallDemo().label("quarto-oito-motivos").numeroCaixa);
    ASSERT_EQ(rows.rows.size(), 2u);
    for (const char* line : {"LINHA_1", "LINHA_2", "LINHA_3", "LINHA_4", "LINHA_5", "LINHA_6"})
        EXPECT_EQ(text(rows, 1, line).rfind("Motivo - ", 0), 0u) << line << ": " << text(rows, 1, line);
}

TEST(DemoHistories, EveryLabelOfThePlantHasAHistoryAndEveryOperationOccurs)
{
    auto session = librarySession(smallDemo().path);
    const Result numbers = query(*session, "select numero_caixa from kelmo_pcp.lote_entrada union "
                                           "select numero_caixa from kelmo_pcp.lote_entrada_estorno");
    EXPECT_EQ(static_cast<std::int64_t>(numbers.rows.size()), kSmallDemoLabels);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < numbers.rows.size(); ++i) {
        const Result rows = query(*session, historySql(), {{"NUMERO_CAIXA", text(numbers, i, "NUMERO_CAIXA")}});
        ASSERT_FALSE(rows.rows.empty()) << "label " << text(numbers, i, "NUMERO_CAIXA");
        for (const std::string& name : operations(rows)) seen.insert(name);
    }
    const std::set<std::string> all = {"Estorno Produção", "Excluída - Devolução Física",
                                       "Excluída - Recepção de Produtos", "Produção Bloqueada",
                                       "Produção Desbloqueada", "Recepção", "Recepção - NFe Cancelada", "Expedição",
                                       "Faturamento", "Devolução", "Requisição", "Cancelada em Inventário",
                                       "Consumo em O.P.", "Desclassificação Quartos", "Produção", "Reclassificação"};
    EXPECT_EQ(seen, all);
}

// ---- traceability and storage movements ----

double number(const Result& result, std::size_t row, const std::string& column)
{
    const data::Value& value = result.at(row, column);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
    return 0;
}

// The details window of a story's label as the screen opens it: for the label
// record's row on screen, with its production (or slaughter) date.
Result traceability(engine::Session& session, const std::string& story)
{
    const auto& label = smallDemo().label(story);
    const Result record = labelRecord(session, std::to_string(label.numeroCaixa));
    if (record.rows.empty()) throw std::runtime_error("no label record for " + story);
    const auto produced = std::get<data::DateTimeValue>(record.at(0, "DATA_PRODUCAO"));
    return query(session, joinLines(label::sql::Q_LoteEntradaDetalhe),
                 {{"id_lote_entrada", number(record, 0, "ID_LOTE_ENTRADA")},
                  {"data_abate", data::DateTimeValue{static_cast<double>(static_cast<std::int64_t>(produced.days))}}});
}

// Where the window says a story's meat came from.
enum class Origins {
    None,           // "Etiqueta informada não possui detalhes!"
    Receptions,     // the receptions of the bought quarters it was boned from
    SlaughterLots,  // the plant's own slaughter lots
};

// What the window's rows weigh together, worked out here from the plant's rows.
enum class Weighs {
    Nothing,
    TheQuarter,      // a quarter: its own weighing into boning, else its own weight
    TheLabelPerLot,  // offal: the label's weight on each slaughter lot of its day
    ItsBoningOrder,  // a boning box: what its production's boning order weighed
    TheDaysBoning,   // a cut-room box: the boning of its printing day, once
};

struct StoryTraceability {
    const char* story;
    Origins origins;
    Weighs weighs;
};

std::ostream& operator<<(std::ostream& out, const StoryTraceability& c)
{
    return out << c.story;
}

using enum Origins;
using enum Weighs;

const StoryTraceability storyTraceability[] = {
    {"produzida", SlaughterLots, ItsBoningOrder},
    {"movimentada", SlaughterLots, ItsBoningOrder},
    {"expedida", SlaughterLots, ItsBoningOrder},
    {"vendida", SlaughterLots, ItsBoningOrder},
    {"bloqueada", SlaughterLots, TheDaysBoning},
    {"desbloqueada", SlaughterLots, TheDaysBoning},
    {"estornada", None, Nothing},  // a reversed label row is no box any more
    {"reemitida", SlaughterLots, ItsBoningOrder},
    {"requisitada", SlaughterLots, TheLabelPerLot},
    {"cancelada-inventario", SlaughterLots, TheLabelPerLot},
    {"reclassificada", SlaughterLots, TheDaysBoning},
    {"quarto-consumido", SlaughterLots, TheQuarter},
    {"quarto-desclassificado", SlaughterLots, TheQuarter},
    {"quarto-oito-motivos", SlaughterLots, TheQuarter},
    {"miudo", SlaughterLots, TheLabelPerLot},
    {"corte", SlaughterLots, TheDaysBoning},
    // Fault: bought boxes were traced to the plant's own farms with the day's boning.
    {"recebida-com-nota", None, Nothing},
    {"recebida-sem-nota", None, Nothing},
    {"recebida-nfe-cancelada", None, Nothing},
    {"quarto-recebido", None, Nothing},
    {"desossa-recebidos", Receptions, ItsBoningOrder},
    // Fault: a box returned and printed again on another day had no details.
    {"devolvida", SlaughterLots, ItsBoningOrder},
    {"excluida-devolucao", None, Nothing},
    {"excluida-recepcao", None, Nothing},
};

// The weight the window's rows must add up to, from the plant's own rows.
double expectedTotal(engine::Session& session, Weighs weighs, double labelId, const Result& record, std::size_t rows)
{
    const data::Parameters label = {{"id", labelId}};
    switch (weighs) {
    case Nothing: return 0;
    case TheQuarter:
        return number(query(session,
                            "select nvl((select sum(pd.peso) from kelmo_pec.pesagem_desossa pd"
                            " where pd.id_lote_entrada = l.id_lote_entrada), l.peso) peso"
                            " from kelmo_pcp.lote_entrada l where l.id_lote_entrada = :id",
                            label),
                      0, "PESO");
    case TheLabelPerLot: return number(record, 0, "PESO_LIQUIDO") * static_cast<double>(rows);
    case ItsBoningOrder:
        return number(query(session,
                            "select sum(pd.peso) peso from kelmo_pcp.lote_entrada l, kelmo_pcp.ordem_producao o,"
                            " kelmo_pec.pesagem_desossa pd where l.id_lote_entrada = :id"
                            " and o.id_tabela_pcp = l.id_tabela_pcp and pd.id_ordem_producao = o.id_ordem_producao",
                            label),
                      0, "PESO");
    case TheDaysBoning:
        return number(query(session,
                            "select sum(pd.peso) peso from kelmo_pec.pesagem_desossa pd, kelmo_pcp.ordem_producao o"
                            " where pd.id_ordem_producao = o.id_ordem_producao"
                            " and o.id_tabela_pcp in (select d.id_tabela_pcp from kelmo_pcp.lote_entrada d,"
                            " kelmo_pcp.lote_entrada l where l.id_lote_entrada = :id"
                            " and d.data_impressa = l.data_impressa)"
                            " and exists (select 1 from kelmo_pcp.quarteio q where q.id_lote_entrada = pd.id_lote_entrada)",
                            label),
                      0, "PESO");
    }
    return 0;
}

class StoryTraceabilityTest : public ::testing::TestWithParam<StoryTraceability> {};

// Story, label weight, what the window lists and its total, one line per story
// in the test's output; then what each must be.
TEST_P(StoryTraceabilityTest, ListsWhereTheBoxCameFromAndWhatItWeighs)
{
    const StoryTraceability& c = GetParam();
    auto session = librarySession(smallDemo().path);
    const Result record = labelRecord(*session, std::to_string(smallDemo().label(c.story).numeroCaixa));
    ASSERT_FALSE(record.rows.empty());
    const Result rows = traceability(*session, c.story);

    double total = 0;
    std::set<std::string> origins;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        total += number(rows, i, "PESO");
        origins.insert(text(rows, i, "LOTE_RECEPCAO") + " " + text(rows, i, "PROCEDENCIA"));
    }
    std::string listed = rows.rows.empty() ? "no details" : "";
    for (const std::string& origin : origins) listed += (listed.empty() ? "" : "; ") + origin;
    std::printf("%-24s %10.3f kg | %-60s | %12.3f kg\n", c.story, number(record, 0, "PESO_LIQUIDO"), listed.c_str(),
                total);

    if (c.origins == None) {
        EXPECT_TRUE(rows.rows.empty()) << listed;
        return;
    }
    ASSERT_FALSE(rows.rows.empty());
    // A reception row: a reception's number and its supplier, "code - name".
    const Result receptions = query(*session,
                                    "select r.id_recepcao_produto, e.codigo_entidade || ' - ' || e.nome supplier"
                                    " from kelmo_ven.recepcao_produto r, kelmo_ven.entidade e"
                                    " where e.id_entidade = r.id_entidade");
    std::set<std::pair<std::string, std::string>> suppliers;
    for (std::size_t i = 0; i < receptions.rows.size(); ++i)
        suppliers.emplace(text(receptions, i, "ID_RECEPCAO_PRODUTO"), text(receptions, i, "SUPPLIER"));
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        const std::string origin = text(rows, i, "PROCEDENCIA");
        const bool reception = std::any_of(suppliers.begin(), suppliers.end(), [&](const auto& supplier) {
            return supplier.first == text(rows, i, "LOTE_RECEPCAO") && origin.rfind(supplier.second, 0) == 0;
        });
        EXPECT_EQ(reception, c.origins == Receptions) << origin;
        EXPECT_GT(number(rows, i, "PESO"), 0);
        if (c.weighs == TheLabelPerLot) {
            EXPECT_NEAR(number(rows, i, "PESO"), number(record, 0, "PESO_LIQUIDO"), 0.0005);
        }
    }
    EXPECT_NEAR(total, expectedTotal(*session, c.weighs, number(record, 0, "ID_LOTE_ENTRADA"), record,
                                     rows.rows.size()),
                0.0005);
}

INSTANTIATE_TEST_SUITE_P(EveryStory, StoryTraceabilityTest, ::testing::ValuesIn(storyTraceability),
                         [](const auto& info) { return storyTestName(info.param.story); });

TEST(DemoTraceability, TheTableCoversEveryStoryTheGeneratorTells)
{
    expectEveryStory(storyTraceability);
}

struct MovementCase {
    const char* story;
    std::size_t movements;
    bool stillStored;  // the last movement has no exit date
};

std::ostream& operator<<(std::ostream& out, const MovementCase& c)
{
    return out << c.story;
}

const MovementCase movementCases[] = {
    {"produzida", 1, true},
    {"movimentada", 2, true},
    {"vendida", 1, false},
    {"quarto-consumido", 0, false},
};

class StorageMovements : public ::testing::TestWithParam<MovementCase> {};

TEST_P(StorageMovements, FollowTheLabelOldestFirst)
{
    const MovementCase& c = GetParam();
    auto session = librarySession(smallDemo().path);
    const Result rows =
        query(*session, joinLines(label::sql::Q_Enderecamento),
              {{"id_lote_entrada", static_cast<double>(smallDemo().label(c.story).idLoteEntrada)}});
    ASSERT_EQ(rows.rows.size(), c.movements);
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        EXPECT_FALSE(text(rows, i, "DESCRICAO_ENDERECO").empty());
        const bool last = i + 1 == rows.rows.size();
        const bool left = !std::holds_alternative<std::monostate>(rows.at(i, "DATA_SAIDA"));
        EXPECT_EQ(left, !(last && c.stillStored)) << "movement " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, StorageMovements, ::testing::ValuesIn(movementCases),
                         [](const auto& info) { return storyTestName(info.param.story); });

// ---- barcodes ----

// The label number as the lookup screen cuts it out of a code: the layout of
// the code's length, the label-number segment, lengthened by the factory code
// when the current company prints it.
std::string labelNumber(engine::Session& session, const std::string& code)
{
    const std::string layoutSql = joinLines(label::sql::Q_ParametoCodigoBarras);
    auto segment = [&](const char* column) {
        return query(session, layoutSql,
                     {{"campo_chave", static_cast<double>(code.size())}, {"coluna_relacionada", std::string(column)}});
    };
    const Result number = segment("NUMERO_CAIXA");
    const Result factory = segment("CODIGO_FABRICA");
    if (number.rows.empty()) return {};
    auto count = static_cast<std::size_t>(std::get<double>(number.at(0, "QTD_DIGITOS")));
    const auto start = std::max<std::size_t>(1, static_cast<std::size_t>(std::get<double>(number.at(0, "POSICAO"))));
    const Result flag = query(session, joinLines(label::sql::ImprimeEmpresa), {{"codigo_empresa", 1.0}});
    if (!flag.rows.empty() && std::get<double>(flag.at(0, "IMPRIME_EMPRESA")) == 1 && !factory.rows.empty())
        count += static_cast<std::size_t>(std::get<double>(factory.at(0, "QTD_DIGITOS")));
    return code.substr(start - 1, count);
}

TEST(DemoBarcodes, EveryBarcodeToTryResolvesToItsLabelThroughItsLayout)
{
    auto session = librarySession(smallDemo().path);
    std::set<std::size_t> lengths;
    for (const auto& label : smallDemo().summary.labelsToTry) {
        SCOPED_TRACE(std::string(label.story->name) + " " + label.barcode);
        lengths.insert(label.barcode.size());
        const Result record = labelRecord(*session, labelNumber(*session, label.barcode));
        ASSERT_FALSE(record.rows.empty());
        EXPECT_EQ(text(record, 0, "NUMERO_CAIXA"), std::to_string(label.numeroCaixa));
        EXPECT_EQ(text(record, 0, "ID_LOTE_ENTRADA"), std::to_string(label.idLoteEntrada));
    }
    EXPECT_EQ(lengths, (std::set<std::size_t>{13, 44}));
}

TEST(DemoBarcodes, TheListNamesEveryBarcodeAndTheTerminals)
{
    const std::string text = plantdb::demo::labelsToTryText(smallDemo().summary);
    for (const auto& label : smallDemo().summary.labelsToTry) EXPECT_NE(text.find(label.barcode), std::string::npos);
    EXPECT_NE(text.find("EXPEDICAO-01"), std::string::npos);
}

TEST(DemoPeripherals, TerminalsHaveAReaderAndSeveralScaleItems)
{
    auto session = librarySession(smallDemo().path);
    const Result reader = query(*session, "select tipo_leitor, porta_leitor from kelmo_pcp.parametro_balanca "
                                          "where estacao = 'EXPEDICAO-01'");
    ASSERT_EQ(reader.rows.size(), 1u);
    EXPECT_EQ(text(reader, 0, "TIPO_LEITOR"), "S");
    const Result items = query(*session, "select i.padrao from kelmo_pcp.parametro_balanca_item i, "
                                         "kelmo_pcp.parametro_balanca p where p.id_parametro_balanca = "
                                         "i.id_parametro_balanca and p.estacao = 'DESOSSA-BALANCA-02'");
    EXPECT_EQ(items.rows.size(), 3u);
    const Result bare = query(*session, "select 1 from kelmo_pcp.parametro_balanca where estacao = 'ESCRITORIO-03'");
    EXPECT_TRUE(bare.rows.empty());
}

TEST(DemoAccounting, PostingErrorsArePending)
{
    auto session = librarySession(smallDemo().path);
    const Result pending =
        query(*session, "select count(*) n from kelmo_fis.contabilizacao_pendente where gravada = 0");
    EXPECT_GE(std::get<double>(pending.at(0, "N")), 5);
}

// ---- the file as a whole ----

TEST(DemoFile, KeepsEveryReferenceBetweenTables)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(smallDemo().path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &check, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(check), SQLITE_DONE) << "a row refers to a missing parent";
    sqlite3_finalize(check);
    sqlite3_close(db);
}

TEST(DemoFile, TheSameSeedGivesTheSamePlantAndAnotherSeedAnother)
{
    QTemporaryDir dir;
    std::string dumps[3];
    const std::uint64_t seeds[3] = {11, 11, 12};
    for (int i = 0; i < 3; ++i) {
        const std::string path = newPlantFile(dir, "plant" + std::to_string(i) + ".db");
        plantdb::demo::generateDemoPlant({path, 120, seeds[i], {}});
        dumps[i] = dump(path);
    }
    EXPECT_TRUE(dumps[0] == dumps[1]) << "seed 11 gave two different plants";
    EXPECT_FALSE(dumps[0] == dumps[2]) << "seeds 11 and 12 gave the same plant";
}

TEST(DemoFile, AFilledPlantIsRefusedAndKeptAsItWas)
{
    QTemporaryDir dir;
    const std::string path = newPlantFile(dir, "plant.db");
    plantdb::demo::generateDemoPlant({path, 50, 1, {}});
    const std::string before = dump(path);
    EXPECT_THROW(plantdb::demo::generateDemoPlant({path, 50, 2, {}}), std::runtime_error);
    EXPECT_TRUE(dump(path) == before);
}

TEST(DemoFile, ALabelCountBelowOnePerStoryIsRefusedBeforeTouchingTheFile)
{
    QTemporaryDir dir;
    const std::string path = newPlantFile(dir, "plant.db");
    const std::string before = dump(path);
    EXPECT_THROW(plantdb::demo::generateDemoPlant({path, plantdb::demo::minimumDemoLabels() - 1, 1, {}}),
                 std::invalid_argument);
    EXPECT_TRUE(dump(path) == before);
}

TEST(DemoFile, AFileThatIsNotAPlantIsRefusedAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database, only notes\n");
    }
    EXPECT_THROW(plantdb::demo::generateDemoPlant({path.toStdString(), 100, 1, {}}), std::exception);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a database, only notes\n"));
}

}  // namespace
}  // namespace demo_test
