// A plant server restarted (an administrator's fast shutdown, then a start on
// the same port) under a reading and a writing terminal, each a process of its
// own (restarted_terminal): each reports the error, its next scan after the
// server is back succeeds, and every write a terminal saw committed is in the
// plant, none half-written.
#include "demo/barcodes.h"
#include "demo/demo_plant.h"
#include "server/plant_server.h"
#include "support/plant_database.h"
#include "support/postgres_cluster.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Errors a terminal may meet while its server restarts: the connection ended
// under a statement, a statement on the ended connection, the server not
// answering yet, the server starting.
const std::set<int> restartErrors = {3113, 3114, 12541, 1033};

class Terminal {
public:
    Terminal(const std::string& plant, const QStringList& work)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PLANT_PASSWORD", test_plant::adminPassword());
        environment.insert("PLANT_ROLE_PASSWORD", test_plant::rolePassword());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(RESTARTED_TERMINAL), QStringList{QString::fromStdString(plant)} + work);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Terminal() { stop(); }

    // Reads its lines until `done` holds for them; false after `limit`.
    bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                   std::chrono::milliseconds limit = 60s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done(lines_)) {
            if (std::chrono::steady_clock::now() > end || process_.state() != QProcess::Running) return false;
            process_.waitForReadyRead(100);
            readLines();
        }
        return true;
    }

    // Its lines so far, for messages.
    std::string shown() const
    {
        std::string text;
        for (const std::string& line : lines_) text += line + "\n";
        return text;
    }

    // Ends it after its scan under way; every line it printed.
    const std::vector<std::string>& stop()
    {
        if (process_.state() == QProcess::Running) {
            process_.terminate();
            if (!process_.waitForFinished(30'000)) ADD_FAILURE() << "the terminal did not stop";
            EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process_.exitCode(), 0);
        }
        readLines();
        return lines_;
    }

private:
    void readLines()
    {
        while (process_.canReadLine()) lines_.push_back(process_.readLine().trimmed().toStdString());
    }

    QProcess process_;
    std::vector<std::string> lines_;
};

bool isError(const std::string& line) { return line.rfind("ORA-", 0) == 0; }

std::size_t successes(const std::vector<std::string>& lines)
{
    std::size_t count = 0;
    for (const std::string& line : lines) count += isError(line) ? 0 : 1;
    return count;
}

// An error, then a scan that worked.
bool recovered(const std::vector<std::string>& lines)
{
    bool failed = false;
    for (const std::string& line : lines) {
        if (isError(line)) failed = true;
        else if (failed) return true;
    }
    return false;
}

std::vector<std::string> column(engine::Session& session, const std::string& sql)
{
    std::vector<std::string> values;
    for (const auto& row : test_plant::query(session, sql).rows)
        values.push_back(std::visit(
            [](const auto& v) -> std::string {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, double>) return std::to_string(static_cast<long long>(v));
                else if constexpr (std::is_same_v<V, std::int64_t>) return std::to_string(v);
                else if constexpr (std::is_same_v<V, std::string>) return v;
                else return "?";
            },
            row.at(0)));
    return values;
}

TEST(ServerRestart, TerminalsReportItReconnectOnTheNextScanAndLoseNoCommittedWrite)
{
    test_plant::PostgresCluster& cluster = test_plant::postgresCluster();
    const std::string plant =
        test_plant::newServerPlant({}, {test_plant::adminPassword(), test_plant::rolePassword()});
    const auto demo = plantdb::demo::generateDemoPlant({plant, 60, 7, {}});
    const plantdb::demo::LabelToTry& label = demo.labelsToTry.front();
    const long long firstNumber = plantdb::demo::numeroCaixa(90'000'000);

    Terminal reader(plant, {"read", QString::fromStdString(label.barcode)});
    Terminal writer(plant, {"write", QString::number(label.idLoteEntrada), QString::number(firstNumber)});
    auto working = [](const std::vector<std::string>& lines) { return successes(lines) >= 3; };
    ASSERT_TRUE(reader.waitUntil(working)) << "the reader does not scan:\n" << reader.shown();
    ASSERT_TRUE(writer.waitUntil(working)) << "the writer does not write:\n" << writer.shown();

    cluster.restart(500ms);
    EXPECT_TRUE(reader.waitUntil(recovered)) << "the reader did not come back:\n" << reader.shown();
    EXPECT_TRUE(writer.waitUntil(recovered)) << "the writer did not come back:\n" << writer.shown();

    const std::string server = "127.0.0.1:" + std::to_string(cluster.port());
    std::set<std::string> committed;
    for (Terminal* terminal : {&reader, &writer}) {
        const std::vector<std::string>& lines = terminal->stop();
        for (const std::string& line : lines) {
            if (line.rfind("committed ", 0) == 0) committed.insert(line.substr(10));
            else if (line != "ok") {
                EXPECT_TRUE(restartErrors.count(engine::oraCodeOf(line))) << line;
                EXPECT_NE(line.find(server), std::string::npos) << "names no server: " << line;
                EXPECT_EQ(line.find(cluster.superuserPassword()), std::string::npos) << line;
            }
        }
    }

    auto database = server::openPlantDatabase(plant);
    auto session = test_plant::librarySession(*database);
    const std::string received = " from kelmo_pcp.lote_entrada where numero_caixa >= " + std::to_string(firstNumber);
    const std::vector<std::string> stored = column(*session, "select numero_caixa" + received + " order by 1");
    for (const std::string& number : committed)
        EXPECT_NE(std::find(stored.begin(), stored.end(), number), stored.end()) << "lost: " << number;
    // At most the write under way when the server went: committed, but not seen so.
    EXPECT_LE(stored.size(), committed.size() + 1);
    EXPECT_EQ(column(*session, "select numero_caixa" + received +
                                   " and 1 <> (select count(*) from kelmo_pcp.enderecamento_caixa e"
                                   "           where e.id_lote_entrada = lote_entrada.id_lote_entrada"
                                   "             and e.data_saida is null)"),
              std::vector<std::string>())
        << "labels without their one open movement";
}

}  // namespace
