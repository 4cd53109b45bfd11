// The load of a busy shift on one plant: for each terminal count, that many
// lookup terminals and a few receiving terminals, each a process of its own
// with its own connection, start together; the terminals run DBSync and then
// scan at a steady 2 codes a second through the lookup's statements while the
// receiving terminals insert new labels and move pallets. Per terminal count:
// scans per second, p50 and p99 of a scan's database time, errors, lock waits,
// and, checked at the end, lost and half-written writes.
//
//   load_bench [--terminals=1,10,50] [--receivers=2] [--seconds=30] [--labels=100000]
//              [--plant=FILE|ADDRESS ...] [--report=FILE.md] [--plot=FILE.svg]
//
// Without --plant it makes a demo plant file of --labels labels. Each --plant is
// a plant filled by plantdb demo, a file or a plant server's postgresql://
// address, its passwords in PLANTDB_PASSWORD and PLANTDB_ROLE_PASSWORD; each
// is one back-end of the report. On a file each terminal count runs on a fresh
// copy; on a server one after the other. The markdown table goes to standard
// output and to --report; --plot writes the SVG of p99 against terminals.
#include "load_report.h"
#include "load_roles.h"

#include "demo/barcodes.h"
#include "demo/demo_plant.h"
#include "platform/engine/engine.h"
#include "platform/engine/postgres/connection.h"
#include "server/plant_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Options {
    std::vector<int> terminals = {1, 10, 50};
    int receivers = 2;
    double seconds = 30;
    long long labels = 100'000;
    std::vector<std::string> plants;
    std::string report;
    std::string plot;
};

std::string valueOf(const std::string& argument, const std::string& option)
{
    return argument.rfind(option + "=", 0) == 0 ? argument.substr(option.size() + 1) : std::string();
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (auto v = valueOf(argument, "--terminals"); !v.empty()) {
            options.terminals.clear();
            for (const QString& n : QString::fromStdString(v).split(u',')) options.terminals.push_back(n.toInt());
        } else if (auto v = valueOf(argument, "--receivers"); !v.empty()) {
            options.receivers = std::stoi(v);
        } else if (auto v = valueOf(argument, "--seconds"); !v.empty()) {
            options.seconds = std::stod(v);
        } else if (auto v = valueOf(argument, "--labels"); !v.empty()) {
            options.labels = std::stoll(v);
        } else if (auto v = valueOf(argument, "--plant"); !v.empty()) {
            options.plants.push_back(v);
        } else if (auto v = valueOf(argument, "--report"); !v.empty()) {
            options.report = v;
        } else if (auto v = valueOf(argument, "--plot"); !v.empty()) {
            options.plot = v;
        } else {
            throw std::invalid_argument("unknown argument " + argument);
        }
    }
    if (options.receivers < 1) throw std::invalid_argument("--receivers must be 1 or more");
    return options;
}

std::string randomSecret()
{
    std::random_device device;
    return "P" + std::to_string(device()) + std::to_string(device());
}

struct Plant {
    std::string path;  // a file or a server's address
    std::string password, rolePassword;

    bool onServer() const { return engine::postgres::isServerAddress(path); }
    std::string backEnd() const { return onServer() ? "PostgreSQL server" : "embedded file"; }
};

Plant demoPlant(const std::string& folder, long long labels)
{
    Plant plant{folder + "/demo.db", randomSecret(), randomSecret()};
    std::fprintf(stderr, "Making a demo plant of %lld labels\n", labels);
    server::createPlantDatabase(plant.path, {plant.password, plant.rolePassword}, 1000);
    plantdb::demo::generateDemoPlant({plant.path, labels, 1, {}});
    return plant;
}

std::map<std::string, std::string> fields(const QByteArray& line)
{
    std::map<std::string, std::string> values;
    for (const QByteArray& pair : line.trimmed().split(' ')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0) values[pair.left(equals).toStdString()] = pair.mid(equals + 1).toStdString();
    }
    return values;
}

// A child process of the load: this program in one of its roles.
class Worker {
public:
    Worker(const QStringList& arguments, const Plant& plant)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LOAD_PLANT_PASSWORD"), QString::fromStdString(plant.password));
        environment.insert(QStringLiteral("LOAD_ROLE_PASSWORD"), QString::fromStdString(plant.rolePassword));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), arguments);
    }

    void waitUntilReady()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(120'000))
                throw std::runtime_error(process_.state() == QProcess::NotRunning ? "a load process failed to set up"
                                                                                  : "a load process never got ready");
        if (process_.readLine() != "ready\n") throw std::runtime_error("a load process failed to set up");
    }

    void start()
    {
        // Without an event loop nothing is sent until asked for.
        process_.write("go\n");
        process_.waitForBytesWritten();
        process_.closeWriteChannel();
    }

    std::map<std::string, std::string> results(double seconds)
    {
        if (!process_.waitForFinished(int(seconds * 1000) + 120'000) || process_.exitCode() != 0)
            throw std::runtime_error("a load process did not finish cleanly");
        return fields(process_.readAllStandardOutput());
    }

private:
    QProcess process_;
};

std::vector<double> numbers(const std::string& list)
{
    std::vector<double> values;
    for (const QString& item : QString::fromStdString(list).split(u',', Qt::SkipEmptyParts))
        values.push_back(item.toDouble());
    return values;
}

long long count(engine::Session& session, const std::string& sql, const data::Parameters& parameters = {})
{
    auto cursor = session.execute(sql, parameters);
    std::vector<data::Value> row;
    cursor->fetch(row);
    return static_cast<long long>(std::get<double>(row.at(0)));
}

// What the receiving terminals said they wrote and the plant does not hold: a
// label missing, or a pallet's label at another address than its last move's.
long long lostWrites(engine::Session& session, int run, int receiver,
                     const std::map<std::string, std::string>& results)
{
    const long long received = std::stoll(results.at("received"));
    const double first = double(plantdb::demo::numeroCaixa(load::firstReceivedSequence(run, receiver)));
    long long lost = received - count(session,
                                      "select count(*) from kelmo_pcp.lote_entrada"
                                      " where numero_caixa >= :first and numero_caixa < :first + 1000 * :received",
                                      {{"first", first}, {"received", double(received)}});
    for (const QString& move : QString::fromStdString(results.at("pallets")).split(u',', Qt::SkipEmptyParts)) {
        const QStringList pallet = move.split(u':');
        lost += count(session,
                      "select count(*) from kelmo_pcp.lote_entrada where id_pallet = :pallet"
                      " and (id_endereco_almoxarifado is null or id_endereco_almoxarifado <> :endereco)",
                      {{"pallet", pallet[0].toDouble()}, {"endereco", pallet[1].toDouble()}});
    }
    return lost;
}

// Labels the receiving terminals wrote whose address and open storage movement
// disagree, or that have other than one open movement.
long long halfWritten(engine::Session& session)
{
    return count(session,
                 "select count(*) from kelmo_pcp.lote_entrada l"
                 " where exists (select 1 from kelmo_pcp.enderecamento_caixa m"
                 "                where m.id_lote_entrada = l.id_lote_entrada and m.usuario like 'RECEBIMENTO-%')"
                 "   and (select count(*) from kelmo_pcp.enderecamento_caixa e"
                 "         where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null) * 10"
                 "     + (select count(*) from kelmo_pcp.enderecamento_caixa e"
                 "         where e.id_lote_entrada = l.id_lote_entrada and e.data_saida is null"
                 "           and e.id_enderecamento_caixa = l.id_endereco_almoxarifado) <> 11");
}

// The plant's login with the role enabled, as the terminals log in.
std::unique_ptr<engine::Session> adminSession(const Plant& plant)
{
    auto session = server::openPlantDatabase(plant.path)->connect(server::kAdminUser, plant.password);
    session->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + plant.rolePassword);
    return session;
}

// The run's slot for new label numbers: after those of earlier runs on the same
// plant, since a server plant outlives the load program (a file run starts afresh).
int nextRun(const Plant& plant)
{
    const long long lastReceived =
        count(*adminSession(plant), "select nvl(max(numero_caixa), 0) from kelmo_pcp.lote_entrada"
                                    " where numero_caixa >= 9e10") / 1000;
    return lastReceived ? int((lastReceived - load::firstReceivedSequence(0, 0)) / 1'000'000) + 1 : 0;
}

load::RunFigures runLoad(const Plant& plant, int terminals, const Options& options)
{
    const int run = nextRun(plant);
    const long long maxSequence =
        count(*adminSession(plant), "select max(numero_caixa) from kelmo_pcp.lote_entrada where numero_caixa < 9e10") /
        1000;
    const QString seconds = QString::number(options.seconds);
    std::vector<std::unique_ptr<Worker>> receivers, scanners;
    for (int i = 0; i < options.receivers; ++i)
        receivers.push_back(std::make_unique<Worker>(
            QStringList{QStringLiteral("--role=receiver"), QString::fromStdString(plant.path), QString::number(i),
                        QString::number(options.receivers), seconds, QString::number(run)},
            plant));
    for (int i = 0; i < terminals; ++i)
        scanners.push_back(std::make_unique<Worker>(
            QStringList{QStringLiteral("--role=terminal"), QString::fromStdString(plant.path), QString::number(i),
                        QString::number(terminals), seconds, QString::number(maxSequence)},
            plant));
    for (auto* group : {&receivers, &scanners})
        for (auto& worker : *group) worker->waitUntilReady();
    for (auto* group : {&receivers, &scanners})
        for (auto& worker : *group) worker->start();

    load::RunFigures figures{plant.backEnd(), terminals, options.receivers, options.seconds};
    std::vector<double> scanMs;
    for (auto& scanner : scanners) {
        const auto results = scanner->results(options.seconds);
        figures.scans += std::stoll(results.at("scans"));
        figures.errors += std::stoll(results.at("errors"));
        for (double ms : numbers(results.at("ms"))) scanMs.push_back(ms);
    }
    auto session = adminSession(plant);
    for (int i = 0; i < options.receivers; ++i) {
        const auto results = receivers[i]->results(options.seconds);
        figures.writes += std::stoll(results.at("writes"));
        figures.errors += std::stoll(results.at("errors"));
        figures.lockWaits += std::stoll(results.at("lockwaits"));
        figures.lockWaitMs += std::stod(results.at("waitms"));
        figures.lostWrites += lostWrites(*session, run, i, results);
    }
    figures.halfWritten = halfWritten(*session);
    figures.scanP50Ms = load::percentile(scanMs, 0.50);
    figures.scanP99Ms = load::percentile(scanMs, 0.99);
    return figures;
}

void writeFile(const std::string& path, const std::string& text)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.data(), qint64(text.size())) < 0)
        throw std::runtime_error("cannot write " + path);
}

int coordinate(const Options& options)
{
    QTemporaryDir folder;
    std::vector<Plant> plants;
    for (const std::string& plant : options.plants)
        plants.push_back({plant, qEnvironmentVariable("PLANTDB_PASSWORD").toStdString(),
                          qEnvironmentVariable("PLANTDB_ROLE_PASSWORD").toStdString()});
    if (plants.empty()) plants.push_back(demoPlant(folder.path().toStdString(), options.labels));

    std::vector<load::RunFigures> runs;
    for (const Plant& base : plants) {
        for (int run = 0; run < int(options.terminals.size()); ++run) {
            const int terminals = options.terminals[run];
            // On a file each count runs on a fresh copy, so that the runs compare.
            Plant plant = base;
            if (!base.onServer()) {
                plant.path = folder.filePath(QStringLiteral("run-%1.db").arg(run)).toStdString();
                std::filesystem::copy_file(base.path, plant.path);
            }
            std::fprintf(stderr, "%s: %d terminals, %d receiving, %.0f s\n", plant.backEnd().c_str(), terminals,
                         options.receivers, options.seconds);
            runs.push_back(runLoad(plant, terminals, options));
            if (!base.onServer()) std::filesystem::remove(plant.path);
        }
    }
    const std::string table = load::markdownTable(runs);
    std::printf("%s", table.c_str());
    if (!options.report.empty()) writeFile(options.report, table);
    if (!options.plot.empty()) writeFile(options.plot, load::p99Plot(runs));
    return 0;
}

int runRole(const std::string& role, int argc, char** argv)
{
    if (argc < 6) throw std::invalid_argument("a role takes PLANT INDEX COUNT SECONDS");
    const load::RoleOptions options{argv[2], std::stoi(argv[3]), std::stoi(argv[4]), std::stod(argv[5])};
    if (role == "receiver" && argc == 7) {
        load::RoleOptions receiver = options;
        receiver.run = std::stoi(argv[6]);
        return load::runReceiver(receiver);
    }
    if (role == "terminal" && argc == 7) return load::runTerminal(options, LABELLOOKUP_LIBRARY, std::stoll(argv[6]));
    throw std::invalid_argument("unknown role " + role);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc > 1 && valueOf(argv[1], "--role").size())
            return runRole(valueOf(argv[1], "--role"), argc, argv);
        QCoreApplication app(argc, argv);
        return coordinate(parse(argc, argv));
    } catch (const data::DatabaseError& e) {
        std::fprintf(stderr, "load_bench: %s\n  in: %.160s\n", e.what(), e.statement().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_bench: %s\n", e.what());
        return 1;
    }
}
