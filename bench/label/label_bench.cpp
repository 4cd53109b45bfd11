// Scan to screen on the real lookup screen: from the last byte of a code
// written to the reader's pseudo-terminal until the details panel and the
// history show that label.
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
#include "session/installation_settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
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

void scanToScreen(benchmark::State& state, const Plant* plant)
{
    QTemporaryDir folder;
    serial::testing::PseudoTerminal reader;
    QFile ini(folder.filePath(QStringLiteral("PORT.INI")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[ComPort2]\r\nPort=" + reader.devicePath().toUtf8() + "\r\nFlowControl=None\r\n");
    ini.close();
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());

    data::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setDriverName(QStringLiteral("ORACLE"));
    database.setParameters({QStringLiteral("SERVER NAME=") + QString::fromStdString(plant->path),
                            QStringLiteral("USER NAME=kelmo$admin"),
                            QStringLiteral("PASSWORD=") + QString::fromStdString(plant->password)});
    {
        data::Query company;
        company.setDatabaseName(QStringLiteral("Data_Base"));
        company.sql().add(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(%1); END;")
                              .arg(plantdb::demo::kLabelCompany));
        company.execSql();
    }
    qputenv("ClientName", QByteArray(plantdb::demo::kReaderTerminal.data(),
                                     qsizetype(plantdb::demo::kReaderTerminal.size())));
    std::unique_ptr<TF_ConsultaEtiqueta> screen(toolkit::Form::create<TF_ConsultaEtiqueta>());
    screen->resize(1600, 1000);
    screen->show();
    QCoreApplication::processEvents();
    auto* description = screen->findChild<QLabel*>(QStringLiteral("dbtDESCRICAO"));

    std::vector<double> milliseconds;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::int64_t sequence = plant->sequences[next++ % plant->sequences.size()];
        const std::string code = plantdb::demo::barcode13(sequence) + "\r\n";
        // The 13-character layout: "2", the 8-digit sequence and the 3-digit
        // factory code make the label number, then a check digit.
        const QString shown = QString::fromStdString(code.substr(1, 11));
        screen->edtCodBar->clear();
        description->clear();
        reader.write(QByteArray::fromStdString(code));
        QElapsedTimer clock;
        clock.start();
        while (!showsLabel(*screen, *description, shown, plantdb::demo::numeroCaixa(sequence))) {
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
        state.counters["cards"] = screen->ctrlgrdOperacao->cardCount();
    }
    screen.reset();
    QDir::setCurrent(previousFolder);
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
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
