// The search dialogs over a caller's statement of a million cities.
// TF_PesquisaGlobal5: opening the dialog until its first screen is shown, and a
// search that narrows the rows to a few; both must stay well under a second
// whatever the table's size: the grid fetches only what it shows, and a search
// counts no further than two rows. Its CSV export of every row, written as the
// rows are read.
// TF_PesquisaGlobal5Report in multi-selection mode: a title click that sorts
// every row (reading them first), one tick, and "Todos" over every row.
// Each benchmark reports the rows fetched and the process's peak resident size;
// run one benchmark per process (--benchmark_filter) to read its own peak.
//
//   search_bench [--plant=postgresql://owner:password@host:port/plant] [benchmark flags]
//
// Without --plant the cities go into a new plant file; with it, into a plant on
// a server made empty by `plantdb create` with the passwords bench_admin (of
// kelmo$admin) and bench_role (of KELMO_USER).
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "search/query_grid.h"
#include "search/search_widgets.h"

#include "platform/data/database.h"
#include "platform/data/driver_registry.h"
#include "platform/data/query.h"
#include "platform/engine/engine.h"
#include "platform/engine/postgres/connection.h"
#include "server/plant_driver.h"
#include "server/plant_server.h"
#include "platform/toolkit/application.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCities = 1'000'000;
const QString kStatement = QStringLiteral("select codigo_cidade, nome, uf from kelmo.cidade");

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A plant with a million cities, filled once per run and served as Data_Base:
// a new plant file, or the empty server plant at `serverPlant`.
class MillionCities {
public:
    explicit MillionCities(const std::string& serverPlant)
    {
        const bool onServer = !serverPlant.empty();
        const std::string path =
            onServer ? serverPlant : dir_.filePath(QStringLiteral("plant.db")).toStdString();
        if (!onServer)
            server::createPlantDatabase(path, {"bench_admin", "bench_role"}, 1000);
        auto owner = server::openPlantDatabase(path)->connectAsOwner();
        owner->setAutoCommit(false);
        owner->execute("insert into kelmo.cidade (codigo_cidade, nome, uf)"
                       " select level, 'Cidade ' || level,"
                       " decode(mod(level, 8), 0, 'SP', 1, 'RJ', 2, 'MG', 3, 'PR', 4, 'SC', 5, 'RS', 6, 'BA', 'GO')"
                       " from dual connect by level <= " + std::to_string(kCities),
                       {});
        owner->execute("commit", {});
        data::registerDriver(server::makePlantDriver());
        database_.setDatabaseName(QStringLiteral("Data_Base"));
        database_.setDriverName(QStringLiteral("ORACLE"));
        // The terminal's address holds no owner: it logs in as kelmo$admin.
        const QString address = onServer ? QString::fromStdString("postgresql://" + engine::postgres::serverName(path))
                                         : QString::fromStdString(path);
        database_.setParameters({QStringLiteral("SERVER NAME=") + address, QStringLiteral("USER NAME=kelmo$admin"),
                                 QStringLiteral("PASSWORD=bench_admin")});
        // As the host prepares its connection: the plant's tables need the role.
        database_.setAfterConnect([](data::Database& connected) {
            connected.connection().execute("SET ROLE KELMO_USER IDENTIFIED BY bench_role", {});
        });
        database_.open();
    }

private:
    QTemporaryDir dir_;
    data::Database database_;
};

struct Dialog {
    explicit Dialog(const std::string& serverPlant) : cities(serverPlant) {}
    MillionCities cities;
    std::unique_ptr<TF_PesquisaGlobal5> form{toolkit::Form::create<TF_PesquisaGlobal5>()};
    std::unique_ptr<TF_PesquisaGlobal5Report> multiple{toolkit::Form::create<TF_PesquisaGlobal5Report>()};
};

// Made and freed by main(), inside the QApplication's lifetime.
Dialog* theDialog = nullptr;

Dialog& dialog()
{
    return *theDialog;
}

int cityCount()
{
    data::Query count;
    count.setDatabaseName(QStringLiteral("Data_Base"));
    count.sql().add(QStringLiteral("select count(*) from kelmo.cidade"));
    count.open();
    return int(count.field(0).asInteger());
}

// Runs `inside` once the dialog shows, then cancels it.
template <class Inside>
void useDialog(TF_PesquisaGlobal5& form, Inside inside)
{
    QTimer::singleShot(0, &form, [&] {
        QApplication::processEvents();  // lays out and paints the first screen
        inside();
        form.B_Cancela->click();
    });
    form.Open(kStatement, 1, 2, 3, pgWordSearch, {});
}

void BM_OpenShowsFirstScreen(benchmark::State& state)
{
    TF_PesquisaGlobal5& form = *dialog().form;
    form.Panel1->Word_Search->clear();
    int rowsShown = 0;
    for (auto _ : state)
        useDialog(form, [&] { rowsShown = form.Query->fetchedRowCount(); });
    state.counters["rows_fetched"] = rowsShown;
    state.counters["table_rows"] = cityCount();
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_OpenShowsFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// A search, typed as the operator would, for a value that leaves a few rows.
void searchBenchmark(benchmark::State& state, const char* comparison, const char* caseRadio, const char* typed)
{
    TF_PesquisaGlobal5& form = *dialog().form;
    int rowsFetched = 0;
    for (auto _ : state) {
        useDialog(form, [&] {
            form.Panel1->ComboBox1->setCurrentText(QStringLiteral("NOME"));
            form.Panel1->ComboBox2->setCurrentText(QString::fromUtf8(comparison));
            form.findChild<QWidget*>(QString::fromLatin1(caseRadio))->setProperty("checked", true);
            form.Panel1->Word_Search->setText(QString::fromUtf8(typed));
            const auto start = std::chrono::steady_clock::now();
            form.B_Localiza->click();
            QApplication::processEvents();  // the narrowed grid on screen
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            rowsFetched = form.Query->fetchedRowCount();
        });
    }
    state.counters["rows_fetched"] = rowsFetched;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// Eleven rows: "Cidade 99999" and "Cidade 999990" to "Cidade 999999".
BENCHMARK_CAPTURE(searchBenchmark, ContainsUpperCased, "Contendo", "RadioMaiuscula", "cidade 99999")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(searchBenchmark, StartsWithAsTyped, "Iniciado", "RadioIdentico", "Cidade 99999")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(searchBenchmark, EqualAsTyped, "=", "RadioIdentico", "Cidade 99999")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The time `step` takes.
template <class Step>
double seconds(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ExportEveryRowToCsv(benchmark::State& state)
{
    TF_PesquisaGlobal5& form = *dialog().form;
    form.Panel1->Word_Search->clear();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cidades.csv"));
    const double peakBefore = peakResidentMegabytes();
    for (auto _ : state) {
        useDialog(form, [&] {
            state.SetIterationTime(seconds([&] { form.exportCsv(file); }));
        });
    }
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["peak_rss_growth_MB"] = peakResidentMegabytes() - peakBefore;
}
BENCHMARK(BM_ExportEveryRowToCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// One use of the multi-select dialog over every city; `inside` runs once it shows.
template <class Inside>
void useMultiSelect(Inside inside)
{
    TF_PesquisaGlobal5Report& form = *dialog().multiple;
    form.parametrosPesquisa.Sql = QStringLiteral("select 0 SEL, codigo_cidade, nome, uf from kelmo.cidade");
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    QTimer::singleShot(0, &form, [&] {
        QApplication::processEvents();
        inside(form);
        form.B_Cancela->click();
    });
    form.Open();
}

// A title click over a result of which only the first screen has been read:
// every row is read, then sorted. Also reported apart: reading every row into
// the grid, and the sort over rows already read.
void BM_MultiSelectSortsEveryRow(benchmark::State& state)
{
    int rows = 0;
    double readAll = 0;
    double sortRead = 0;
    for (auto _ : state) {
        useMultiSelect([&](TF_PesquisaGlobal5Report& form) {
            state.SetIterationTime(seconds([&] {
                form.cxGrid1->sortByColumn(2, Qt::DescendingOrder);
                QApplication::processEvents();
            }));
            rows = form.cxGrid1->model()->rowCount();
            sortRead = seconds([&] {
                form.cxGrid1->sortByColumn(3, Qt::AscendingOrder);
                QApplication::processEvents();
            });
        });
        useMultiSelect([&](TF_PesquisaGlobal5Report& form) {
            readAll = seconds([&] {
                form.Query->recordCount();
                QApplication::processEvents();
            });
        });
    }
    state.counters["rows_sorted"] = rows;
    state.counters["read_every_row_ms"] = readAll * 1000;
    state.counters["sort_rows_read_ms"] = sortRead * 1000;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_MultiSelectSortsEveryRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One tick, and "Todos", once every row has been read and sorted.
void BM_MultiSelectTicks(benchmark::State& state)
{
    double oneTick = 0;
    double tickAll = 0;
    QString count;
    for (auto _ : state) {
        useMultiSelect([&](TF_PesquisaGlobal5Report& form) {
            form.cxGrid1->sortByColumn(2, Qt::AscendingOrder);
            QAbstractItemModel* grid = form.cxGrid1->model();
            oneTick = seconds([&] {
                grid->setData(grid->index(5, 0), Qt::Checked, Qt::CheckStateRole);
                QApplication::processEvents();
            });
            tickAll = seconds([&] {
                form.b_SelecionarTodos->click();
                QApplication::processEvents();
            });
            state.SetIterationTime(oneTick + tickAll);
            count = form.lblLinhas->text();
        });
    }
    state.counters["one_tick_ms"] = oneTick * 1000;
    state.counters["tick_all_ms"] = tickAll * 1000;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.SetLabel(count.toStdString());
}
BENCHMARK(BM_MultiSelectTicks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// "Contendo" in the multi-select dialog: the narrowed grid on screen.
void BM_MultiSelectContains(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        useMultiSelect([&](TF_PesquisaGlobal5Report& form) {
            form.Panel1->ComboBox1->setCurrentText(QStringLiteral("NOME"));
            form.Panel1->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            form.Panel1->Word_Search->setText(QStringLiteral("cidade 99999"));
            state.SetIterationTime(seconds([&] {
                form.B_Localiza->click();
                QApplication::processEvents();
            }));
            rows = form.Query->fetchedRowCount();
        });
    }
    state.counters["rows_fetched"] = rows;
}
BENCHMARK(BM_MultiSelectContains)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    toolkit::Application application;
    // A failing statement would make the figures meaningless: say so.
    application.setExceptionHandler(
        [](QObject*, const std::exception& e) { std::fprintf(stderr, "search failed: %s\n", e.what()); });
    std::string serverPlant;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--plant=", 0) == 0)
            serverPlant = argument.substr(8);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    Dialog made(serverPlant);
    theDialog = &made;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theDialog = nullptr;
    return 0;
}
