// A receiving terminal killed (SIGKILL) in the middle of a write, a process of
// its own (killed_writer): the plant holds nothing half-written, and the other
// terminals read while it holds its write and write at once after it died.
#include "terminal_work.h"

#include "session/plant_test_database.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Pallet 7: three labels at address 1, each with its open movement.
constexpr const char* kSeed = R"(
INSERT INTO kelmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado,
                                    id_pallet, id_endereco_almoxarifado, peso)
  VALUES (101, 101101, 1, 1, 7, 1, 20.5);
INSERT INTO kelmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado,
                                    id_pallet, id_endereco_almoxarifado, peso)
  VALUES (102, 102101, 1, 1, 7, 1, 21.5);
INSERT INTO kelmo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, codigo_almoxarifado,
                                    id_pallet, id_endereco_almoxarifado, peso)
  VALUES (103, 103101, 1, 1, 7, 1, 22.5);
INSERT INTO kelmo_pcp.enderecamento_caixa (sequencial_enderecamento, id_lote_entrada, id_enderecamento_caixa, data)
  VALUES (kelmo_pcp.seq_enderecamento_caixa.NEXTVAL, 101, 1, SYSDATE);
INSERT INTO kelmo_pcp.enderecamento_caixa (sequencial_enderecamento, id_lote_entrada, id_enderecamento_caixa, data)
  VALUES (kelmo_pcp.seq_enderecamento_caixa.NEXTVAL, 102, 1, SYSDATE);
INSERT INTO kelmo_pcp.enderecamento_caixa (sequencial_enderecamento, id_lote_entrada, id_enderecamento_caixa, data)
  VALUES (kelmo_pcp.seq_enderecamento_caixa.NEXTVAL, 103, 1, SYSDATE);
)";

// Another terminal's connection, as a plant host prepares it.
std::unique_ptr<engine::Session> otherTerminal(const spine_test::PlantTestDatabase& plant)
{
    auto session = server::openPlantDatabase(plant.path().toStdString())
                       ->connect(server::kAdminUser, spine_test::adminPassword);
    session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + spine_test::rolePassword);
    return session;
}

std::string rowsOf(engine::Session& session, const std::string& sql)
{
    auto cursor = session.execute(sql);
    std::string text;
    std::vector<data::Value> row;
    while (cursor->fetch(row)) {
        for (const data::Value& value : row)
            text += std::visit(
                [](const auto& v) -> std::string {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::string>) return v;
                    else if constexpr (std::is_same_v<V, std::int64_t>) return std::to_string(v);
                    else if constexpr (std::is_same_v<V, double>) return QString::number(v, 'g', 17).toStdString();
                    else if constexpr (std::is_same_v<V, data::DateTimeValue>)
                        return QString::number(v.days, 'g', 17).toStdString();
                    else return "null";
                },
                value) + " ";
        text += "\n";
    }
    return text;
}

// Every label and storage movement of the plant.
std::string plantState(engine::Session& session)
{
    return rowsOf(session, "select id_lote_entrada, numero_caixa, id_endereco_almoxarifado"
                           " from kelmo_pcp.lote_entrada order by 1") +
           rowsOf(session, "select sequencial_enderecamento, id_lote_entrada, id_enderecamento_caixa, data_saida"
                           " from kelmo_pcp.enderecamento_caixa order by 1");
}

// Labels whose address is not that of their one open movement.
std::string halfWrittenLabels(engine::Session& session)
{
    return rowsOf(session, "select l.id_lote_entrada from kelmo_pcp.lote_entrada l"
                           " where 1 <> (select count(*) from kelmo_pcp.enderecamento_caixa e"
                           "              where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null)"
                           "    or not exists (select 1 from kelmo_pcp.enderecamento_caixa e"
                           "                    where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null"
                           "                      and e.id_enderecamento_caixa = l.id_endereco_almoxarifado)");
}

struct KillCase {
    const char* name;
    const char* write;  // receive | move
    const char* steps;  // statements run before the kill, or "endless"
};

void PrintTo(const KillCase& killCase, std::ostream* out)
{
    *out << killCase.name;
}

class KilledTerminalTest : public testing::TestWithParam<KillCase> {};

TEST_P(KilledTerminalTest, LeavesNothingHalfWrittenAndTheOthersGoOn)
{
    spine_test::PlantTestDatabase plant;
    plant.run(kSeed);
    auto other = otherTerminal(plant);
    const std::string before = plantState(*other);
    const bool endless = std::string(GetParam().steps) == "endless";

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(KILLED_WRITER), {plant.path(), GetParam().write, GetParam().steps});
    ASSERT_TRUE(writer.waitForReadyRead(60'000));
    ASSERT_EQ(writer.readLine(), endless ? "writing\n" : "holding\n");
    if (endless) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
        EXPECT_EQ(plantState(*other), before) << "a write held open must not show";
    }

    ::kill(pid_t(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(10'000));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(halfWrittenLabels(*other), "");
    if (!endless) {
        EXPECT_EQ(plantState(*other), before);
    }
    // The lock died with the writer: the other terminal writes at once.
    other->execute(load::oneBlock(load::movePalletSteps()),
                   {{"pallet", 7.0}, {"endereco", 3.0}, {"usuario", std::string("RECEBIMENTO-1")}});
    EXPECT_EQ(rowsOf(*other, "select distinct id_endereco_almoxarifado from kelmo_pcp.lote_entrada where id_pallet = 7"),
              "3 \n");
    EXPECT_EQ(halfWrittenLabels(*other), "");
}

const KillCase killCases[] = {
    {"ReceivingAfterTheLabelBeforeItsMovement", "receive", "1"},
    {"MovingAfterClosingTheMovements", "move", "1"},
    {"MovingAfterChangingTheAddresses", "move", "2"},
    {"MovingJustBeforeTheCommit", "move", "3"},
    {"MovingWithoutPause", "move", "endless"},
};

INSTANTIATE_TEST_SUITE_P(KilledTerminal, KilledTerminalTest, testing::ValuesIn(killCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
