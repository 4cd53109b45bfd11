// Opening a result and reading its first screen (50 rows) must cost the same for
// a thousand rows as for a million: rows are fetched only as they are reached.
// Each benchmark reports the rows fetched and the process's peak resident size;
// run one benchmark per process (--benchmark_filter) to read its own peak.
#include "platform/data/database.h"
#include "platform/data/query.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One database file per row count, created on first use and kept for the run.
class CartonFiles {
public:
    data::Database& database(int rows)
    {
        auto& entry = databases_[rows];
        if (!entry) {
            const QString path = dir_.filePath(QString("cartons_%1.db").arg(rows));
            create(path, rows);
            entry = std::make_unique<data::Database>();
            entry->setDatabaseName(QString("Bench%1").arg(rows));
            entry->setDriverName("SQLITE");
            entry->setParameters({"PATH=" + path});
        }
        return *entry;
    }

private:
    static void create(const QString& path, int rows)
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        const std::string sql =
            "create table carton (id INTEGER, label TEXT, weight REAL, packed DATE);"
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
            std::to_string(rows) +
            ") insert into carton select i, 'CARTON-' || i, i * 1.5, date('2024-03-01', '+' || (i % 365) || "
            "' days') from n;";
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error(error ? error : "cannot create the benchmark database");
    }

    QTemporaryDir dir_;
    std::map<int, std::unique_ptr<data::Database>> databases_;
};

CartonFiles& files()
{
    static CartonFiles instance;
    return instance;
}

void prepare(data::Query& query, data::Database& database)
{
    query.setDatabaseName(database.databaseName());
    query.sql().add("select id, label, weight, packed from carton");
}

void BM_OpenAndReadFirstScreen(benchmark::State& state)
{
    data::Database& database = files().database(int(state.range(0)));
    database.open();
    data::Query query;
    prepare(query, database);
    double checksum = 0;
    for (auto _ : state) {
        query.open();
        for (int row = 0; row < 50 && !query.eof(); ++row, query.next())
            checksum += query.field(2).asFloat() + double(query.field(1).asString().size());
        state.PauseTiming();
        state.counters["rows_fetched"] = query.fetchedRowCount();
        query.close();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_OpenAndReadFirstScreen)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The contrast: counting the records reads the whole result.
void BM_OpenAndCountRecords(benchmark::State& state)
{
    data::Database& database = files().database(int(state.range(0)));
    database.open();
    data::Query query;
    prepare(query, database);
    for (auto _ : state) {
        query.open();
        benchmark::DoNotOptimize(query.recordCount());
        query.close();
    }
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_OpenAndCountRecords)->Arg(1'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
