// Scan to screen on the real lookup screen: from the last byte of a code
// written to the reader's pseudo-terminal until the details panel and the
// history show that label. Then 100 codes back to back, paced as a 9600-baud
// line delivers them and all in one write: every code must be looked up, in
// the order sent (counters looked_up and in_order), each from its last byte to
// its lookup (median and p99).
//
//   label_bench [--labels=N ...] [--plant=FILE ...] [benchmark options]
//
// Each --labels makes a demo plant of N labels in a temporary folder; each
// --plant is a database filled by plantdb demo, logged into with the
// installation settings' password (as plantdb made it). With neither, a plant
// of 100,000 labels is made. Per plant it reports the median
// and the 99th percentile of the scans as counters (milliseconds).
#include "demo/barcodes.h"
#include "demo/demo_plant.h"
#include "demo/reference_data.h"
#include "label/U_ConsultaEtiqueta.h"
#include "platform/data/database.h"
#include "platform/data/driver_registry.h"
#include "platform/data/query.h"
#include "platform/engine/engine.h"
#include "platform/grid/control_grid.h"
#include "platform/toolkit/application.h"
#include "pseudo_terminal.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"
#include "platform/settings/installation_settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t kDefaultPlantLabels = 100'000;
constexpr int kScannedLabels = 97;

struct Plant {
    std::string path;
    std::string password;
    std::int64_t labels = 0;
    std::vector<std::int64_t> sequences;  // spread over the whole plant
};

std::string randomSecret()
{
    std::random_device device;
    return "P" + std::to_string(device()) + std::to_string(device());
}

// Counts the labels and picks sequences across the plant.
Plant describePlant(const std::string& path, const std::string& password)
{
    Plant plant{path, password, 0, {}};
    auto session = server::openPlantDatabase(path)->connectAsOwner();
    auto cursor = session->execute("select count(*), min(numero_caixa), max(numero_caixa) from kelmo_pcp.lote_entrada");
    std::vector<data::Value> row;
    cursor->fetch(row);
    plant.labels = static_cast<std::int64_t>(std::get<double>(row[0]));
    const auto first = static_cast<std::int64_t>(std::get<double>(row[1])) / 1000;
    const auto last = static_cast<std::int64_t>(std::get<double>(row[2])) / 1000;
    for (int i = 0; i < kScannedLabels; ++i)
        plant.sequences.push_back(first + (last - first) * i / (kScannedLabels - 1));
    return plant;
}

// The details panel shows the label and the history is the one of its number
// (bound as the record's NUMERO_CAIXA reads as text: no leading zeros).
bool showsLabel(TF_ConsultaEtiqueta& screen, const QLabel& description, const QString& shown, std::int64_t number)
{
    if (screen.edtCodBar->text() != shown || description.text().isEmpty() || !screen.Q_Operacoes->isActive())
        return false;
    const data::Value bound = screen.Q_Operacoes->paramByName(QStringLiteral("NUMERO_CAIXA")).value();
    return bound == data::Value(std::to_string(number));
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The lookup screen on a plant, logged in, its reader a pseudo-terminal named in
// PORT.INI of a temporary current folder.
class ReaderScreen {
public:
    explicit ReaderScreen(const Plant& plant)
    {
        QFile ini(folder_.filePath(QStringLiteral("PORT.INI")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[ComPort2]\r\nPort=" + reader.devicePath().toUtf8() + "\r\nFlowControl=None\r\n");
        ini.close();
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());

        database_.setDatabaseName(QStringLiteral("Data_Base"));
        database_.setDriverName(QStringLiteral("ORACLE"));
        database_.setParameters({QStringLiteral("SERVER NAME=") + QString::fromStdString(plant.path),
                                 QStringLiteral("USER NAME=kelmo$admin"),
                                 QStringLiteral("PASSWORD=") + QString::fromStdString(plant.password)});
        // As the host prepares its connection (the role's password is the login's here).
        database_.setAfterConnect([role = plant.password](data::Database& connected) {
            connected.connection().execute("SET ROLE KELMO_USER IDENTIFIED BY " + role, {});
        });
        data::Query company;
        company.setDatabaseName(QStringLiteral("Data_Base"));
        company.sql().add(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(%1); END;")
                              .arg(plantdb::demo::kLabelCompany));
        company.execSql();
        qputenv("ClientName", QByteArray(plantdb::demo::kReaderTerminal.data(),
                                         qsizetype(plantdb::demo::kReaderTerminal.size())));
        screen.reset(toolkit::Form::create<TF_ConsultaEtiqueta>());
        screen->resize(1600, 1000);
        screen->show();
        QCoreApplication::processEvents();
    }

    ~ReaderScreen()
    {
        screen.reset();
        QDir::setCurrent(previousFolder_);
    }

    serial::testing::PseudoTerminal reader;
    std::unique_ptr<TF_ConsultaEtiqueta> screen;

private:
    QTemporaryDir folder_;
    QString previousFolder_;
    data::Database database_;
};

// The 13-character layout: "2", the 8-digit sequence and the 3-digit factory code
// make the label number, then a check digit.
QString labelNumberIn(const std::string& code)
{
    return QString::fromStdString(code.substr(1, 11));
}

void scanToScreen(benchmark::State& state, const Plant* plant)
{
    ReaderScreen bench(*plant);
    TF_ConsultaEtiqueta& screen = *bench.screen;
    auto* description = screen.findChild<QLabel*>(QStringLiteral("dbtDESCRICAO"));

    std::vector<double> milliseconds;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::int64_t sequence = plant->sequences[next++ % plant->sequences.size()];
        const std::string code = plantdb::demo::barcode13(sequence) + "\r\n";
        const QString shown = labelNumberIn(code);
        screen.edtCodBar->clear();
        description->clear();
        bench.reader.write(QByteArray::fromStdString(code));
        QElapsedTimer clock;
        clock.start();
        while (!showsLabel(screen, *description, shown, plantdb::demo::numeroCaixa(sequence))) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (clock.elapsed() > 10'000) {
                state.SkipWithError("the screen did not show the scanned label");
                break;
            }
        }
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        milliseconds.push_back(elapsed);
    }
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = percentile(milliseconds, 0.5);
        state.counters["p99_ms"] = percentile(milliseconds, 0.99);
        state.counters["cards"] = screen.ctrlgrdOperacao->cardCount();
    }
}

constexpr int kBackToBackCodes = 100;

// 100 codes written back to back by another thread, as a line at `baudRate`
// delivers them (10 bits a byte), or all in one write when `baudRate` is 0. Each
// iteration waits until the screen has looked up as many labels as were sent.
void hundredBackToBack(benchmark::State& state, const Plant* plant, int baudRate)
{
    ReaderScreen bench(*plant);
    TF_ConsultaEtiqueta& screen = *bench.screen;
    std::vector<std::string> codes;
    QStringList sent;
    for (int i = 0; i < kBackToBackCodes; ++i) {
        codes.push_back(plantdb::demo::barcode13(plant->sequences[std::size_t(i) % plant->sequences.size()]) + "\r\n");
        sent << labelNumberIn(codes.back());
    }

    QElapsedTimer clock;
    clock.start();
    std::array<std::atomic<qint64>, kBackToBackCodes> writtenAt{};
    QStringList lookedUp;
    std::vector<double> milliseconds;
    QObject::connect(screen.Q_LoteEntrada, &data::Query::opened, [&] {
        const auto index = std::size_t(lookedUp.size());
        const data::Value bound = screen.Q_LoteEntrada->paramByName(QStringLiteral("NUMERO_CAIXA")).value();
        lookedUp << QString::fromStdString(std::get<std::string>(bound));
        if (index < writtenAt.size())
            milliseconds.push_back(double(clock.nsecsElapsed() - writtenAt[index].load()) / 1e6);
    });

    bool allInOrder = true;
    qsizetype fewestLookedUp = kBackToBackCodes;
    for (auto _ : state) {
        lookedUp.clear();
        const qint64 start = clock.nsecsElapsed();
        std::thread reader([&] {
            if (baudRate == 0) {
                std::string all;
                for (const std::string& code : codes)
                    all += code;
                const qint64 now = clock.nsecsElapsed();
                for (auto& at : writtenAt)
                    at = now;
                bench.reader.write(QByteArray::fromStdString(all));
                return;
            }
            qint64 due = start;
            for (std::size_t i = 0; i < codes.size(); ++i) {
                due += qint64(codes[i].size()) * 10 * 1'000'000'000 / baudRate;  // its last byte is in
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<qint64>(0, due - clock.nsecsElapsed())));
                writtenAt[i] = clock.nsecsElapsed();
                bench.reader.write(QByteArray::fromStdString(codes[i]));
            }
        });
        QElapsedTimer waited;
        waited.start();
        while (lookedUp.size() < sent.size() && !waited.hasExpired(30'000))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        reader.join();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);  // anything extra would show up here
        state.SetIterationTime(double(clock.nsecsElapsed() - start) / 1e9);
        fewestLookedUp = std::min(fewestLookedUp, lookedUp.size());
        allInOrder = allInOrder && lookedUp == sent;
    }
    state.counters["looked_up"] = double(fewestLookedUp);
    state.counters["in_order"] = allInOrder ? 1 : 0;
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = percentile(milliseconds, 0.5);
        state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    }
    if (!allInOrder)
        state.SkipWithError("codes were lost, repeated or looked up out of order");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    toolkit::Application application;
    data::registerDriver(server::makePlantDriver());

    std::vector<std::string> plantPaths;
    std::vector<std::int64_t> labelCounts;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--plant=", 0) == 0)
            plantPaths.push_back(argument.substr(8));
        else if (argument.rfind("--labels=", 0) == 0)
            labelCounts.push_back(std::stoll(argument.substr(9)));
        else
            rest.push_back(argv[i]);
    }
    if (plantPaths.empty() && labelCounts.empty())
        labelCounts.push_back(kDefaultPlantLabels);
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    QTemporaryDir dir;
    std::vector<Plant> plants;
    const std::string password = randomSecret();
    for (std::int64_t labels : labelCounts) {
        const std::string path = dir.filePath(QStringLiteral("demo-%1.db").arg(labels)).toStdString();
        server::createPlantDatabase(path, {password, password}, 1000);
        plantdb::demo::generateDemoPlant({path, labels, 1, {}});
        plants.push_back(describePlant(path, password));
    }
    // Plants made by plantdb create log in with the installation's password.
    const std::string installationPassword = InstallationSettings::read().password.toStdString();
    for (const std::string& path : plantPaths)
        plants.push_back(describePlant(path, installationPassword));
    for (const Plant& plant : plants) {
        benchmark::RegisterBenchmark(("ScanToScreen/" + std::to_string(plant.labels) + "_labels").c_str(),
                                     scanToScreen, &plant)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(300);
        for (const int baudRate : {9600, 0}) {
            const std::string speed = baudRate ? std::to_string(baudRate) + "_baud" : "full_speed";
            benchmark::RegisterBenchmark(
                ("HundredBackToBack/" + speed + "/" + std::to_string(plant.labels) + "_labels").c_str(),
                [&plant, baudRate](benchmark::State& state) { hundredBackToBack(state, &plant, baudRate); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
