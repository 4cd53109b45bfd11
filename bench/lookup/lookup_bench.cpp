// The label lookups' cost as the plant grows: the label record query and the
// history query for one label, on demo plants of different sizes, and the
// demo generator's rows per second.
//
//   lookup_bench [--plant=FILE|postgresql://... ...] [--plans] [--empty-server-plant=postgresql://...]
//                [benchmark options]
//
// Each --plant is a plant file or a plant server's address filled by plantdb
// demo; without one, a plant of 100,000 labels is made in a temporary folder.
// --empty-server-plant names a plant made by plantdb create and left empty
// (postgresql://owner:password@host:port/plant): the generator fills copies of
// it, made and dropped on that server beside it, with 100,000 labels each.
// Every lookup is timed on its own: the counters median_us and p99_us are its
// median and 99th percentile. --plans prints the two lookup statements'
// translations and each plant's plans (SQLite's or PostgreSQL's).
#include "query_plans.h"

#include "demo/barcodes.h"
#include "demo/demo_plant.h"
#include "label/label_statements.h"
#include "platform/engine/dialect.h"
#include "platform/engine/engine.h"
#include "platform/engine/postgres/connection.h"
#include "server/plant_server.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kDefaultPlantLabels = 100'000;
constexpr std::int64_t kGeneratorLabels = 20'000;
constexpr std::int64_t kServerGeneratorLabels = 100'000;
constexpr int kLookedUpLabels = 64;

std::string joined(std::span<const char* const> lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

// A throwaway plant file: its passwords are random and never shown.
void createEmptyPlant(const std::string& path)
{
    std::random_device device;
    const std::string secret = "P" + std::to_string(device()) + std::to_string(device());
    server::createPlantDatabase(path, {secret, secret}, 1000);
}

struct Plant {
    std::string path;
    std::shared_ptr<engine::Database> database;
    std::unique_ptr<engine::Session> session;
    std::vector<std::string> numbers;  // label numbers spread over the whole plant
    std::int64_t labels = 0;
};

Plant openPlant(const std::string& path)
{
    Plant plant;
    plant.path = path;
    plant.database = server::openPlantDatabase(path);
    plant.session = plant.database->connectAsOwner();
    std::vector<data::Value> row;
    auto count = plant.session->execute("select count(*), min(numero_caixa), max(numero_caixa) "
                                        "from kelmo_pcp.lote_entrada");
    count->fetch(row);
    plant.labels = static_cast<std::int64_t>(std::get<double>(row[0]));
    const auto first = static_cast<std::int64_t>(std::get<double>(row[1])) / 1000;
    const auto last = static_cast<std::int64_t>(std::get<double>(row[2])) / 1000;
    for (int i = 0; i < kLookedUpLabels; ++i)
        plant.numbers.push_back(std::to_string((first + (last - first) * i / (kLookedUpLabels - 1)) * 1000 +
                                               plantdb::demo::kFactoryCode));
    return plant;
}

// The value below which `fraction` of the sorted `microseconds` lie.
double percentile(const std::vector<double>& microseconds, double fraction)
{
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(microseconds.size() - 1));
    return microseconds[index];
}

// One lookup per iteration, cycling through labels spread over the plant.
void lookUp(benchmark::State& state, Plant* plant, const std::string* sql, const char* parameter)
{
    std::size_t next = 0;
    std::int64_t rows = 0;
    std::vector<data::Value> row;
    std::vector<double> microseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string& number = plant->numbers[next++ % plant->numbers.size()];
        auto cursor = plant->session->execute(*sql, {{parameter, number}});
        while (cursor->fetch(row)) ++rows;
        microseconds.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["rows_per_lookup"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
    state.counters["median_us"] = percentile(microseconds, 0.5);
    state.counters["p99_us"] = percentile(microseconds, 0.99);
}

void generate(benchmark::State& state, const std::string* emptyPlant)
{
    QTemporaryDir dir;
    std::int64_t rows = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = dir.filePath(QString::number(++run) + ".db").toStdString();
        std::filesystem::copy_file(*emptyPlant, path);
        state.ResumeTiming();
        rows += plantdb::demo::generateDemoPlant({path, kGeneratorLabels, 1, {}}).rows;
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(rows);
    state.SetLabel("items are rows");
}

// The generator on copies of an empty plant on a server, made with the
// server's CREATE DATABASE ... TEMPLATE (no session may be on the empty plant).
void generateOnServer(benchmark::State& state, const std::string* emptyPlant)
{
    const std::string empty = emptyPlant->substr(emptyPlant->rfind('/') + 1);
    const auto server = engine::postgres::Connection::open(*emptyPlant, {}, {}, "postgres");
    std::int64_t rows = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string copy = empty + "_bench_" + std::to_string(getpid()) + "_" + std::to_string(++run);
        server->run("CREATE DATABASE " + engine::quoteIdentifier(copy) + " TEMPLATE " + engine::quoteIdentifier(empty));
        const std::string address = emptyPlant->substr(0, emptyPlant->rfind('/') + 1) + copy;
        state.ResumeTiming();
        rows += plantdb::demo::generateDemoPlant({address, kServerGeneratorLabels, 1, {}}).rows;
        state.PauseTiming();
        server->run("DROP DATABASE " + engine::quoteIdentifier(copy) + " WITH (FORCE)");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(rows);
    state.SetLabel("items are rows");
}

// A plant as the output names it: a server without its user or password.
std::string shownName(const std::string& location)
{
    return engine::postgres::isServerAddress(location) ? engine::postgres::serverName(location) : location;
}

struct Lookup {
    const char* name;
    std::string sql;
    const char* parameter;
};

void printPlans(const Plant& plant, const std::string& emptyPlant, std::span<const Lookup> lookups)
{
    const std::string& number = plant.numbers[plant.numbers.size() / 2];
    for (const Lookup& lookup : lookups) {
        const lookup_bench::QueryPlan plan =
            lookup_bench::explain(plant.path, emptyPlant, lookup.sql, lookup.parameter, number);
        std::printf("==== %s on %s (%lld labels, label %s)\n-- translated:\n%s\n-- plan:\n", lookup.name,
                    shownName(plant.path).c_str(), static_cast<long long>(plant.labels), number.c_str(),
                    plan.translatedSql.c_str());
        for (const std::string& step : plan.steps) std::printf("%s\n", step.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> plantPaths;
    std::string emptyServerPlant;
    bool plans = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--plant=", 0) == 0)
            plantPaths.push_back(argument.substr(8));
        else if (argument.rfind("--empty-server-plant=", 0) == 0)
            emptyServerPlant = argument.substr(21);
        else if (argument == "--plans")
            plans = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    QTemporaryDir dir;
    const std::string emptyPlant = dir.filePath(QStringLiteral("empty.db")).toStdString();
    createEmptyPlant(emptyPlant);
    if (plantPaths.empty()) {
        const std::string path = dir.filePath(QStringLiteral("demo.db")).toStdString();
        std::filesystem::copy_file(emptyPlant, path);
        plantdb::demo::generateDemoPlant({path, kDefaultPlantLabels, 1, {}});
        plantPaths.push_back(path);
    }

    static const Lookup lookups[] = {
        {"LabelRecord", joined(label::sql::Q_LoteEntrada), "numero_caixa"},
        {"History", joined(label::sql::Q_Operacoes), "NUMERO_CAIXA"},
    };
    std::vector<Plant> plants;
    plants.reserve(plantPaths.size());
    for (const std::string& path : plantPaths) plants.push_back(openPlant(path));
    for (Plant& plant : plants) {
        if (plans) printPlans(plant, emptyPlant, lookups);
        const std::string backEnd = engine::postgres::isServerAddress(plant.path) ? "server" : "file";
        const std::string name = "/" + backEnd + "/" + std::to_string(plant.labels) + "_labels";
        // Wall time: on a server the bench's own CPU is a small part of a lookup.
        for (const Lookup& lookup : lookups)
            benchmark::RegisterBenchmark((lookup.name + name).c_str(), lookUp, &plant, &lookup.sql, lookup.parameter)
                ->UseRealTime();
    }
    benchmark::RegisterBenchmark("GenerateDemo/20000_labels", generate, &emptyPlant)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    if (!emptyServerPlant.empty())
        benchmark::RegisterBenchmark("GenerateDemo/server/100000_labels", generateOnServer, &emptyServerPlant)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
