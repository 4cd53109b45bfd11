// Terminals coming back after their plant server restarted: a throwaway
// server holds a new plant, each terminal (a thread with its own connection,
// as each terminal has its own) logs in and enables the role, the server
// restarts as an administrator's fast shutdown and start do, and then every
// terminal scans at once. Its scan connects again, enables the role again
// (the deliberate cost of the role password's check) and reads. Reports one
// terminal's reconnecting scan alone, then the p50, p90 and slowest of all
// terminals' together, and the server's own time in enabling the role (a
// wait for another terminal would show there).
//
//   restart_bench [--terminals=50] [--iterations=600000] [--down-ms=1000]
//
// --iterations is the role password's PBKDF2 rounds (the plant's default).
// The terminals share this computer's cores for their part of the check,
// where on the shop floor each terminal has its own.
#include "platform/engine/postgres/connection.h"
#include "server/plant_server.h"
#include "support/postgres_cluster.h"

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kAdminPassword = "Restart-admin1";
constexpr const char* kRolePassword = "RESTARTROLE1";
constexpr const char* kScan = "select count(*) from kelmo.mensagem_erro";

struct Options {
    int terminals = 50;
    int iterations = server::kDefaultHashIterations;
    int downMs = 1000;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&](const std::string& option) {
            return argument.rfind(option + "=", 0) == 0 ? std::stoi(argument.substr(option.size() + 1)) : -1;
        };
        if (const int v = value("--terminals"); v > 0)
            options.terminals = v;
        else if (const int v = value("--iterations"); v > 0)
            options.iterations = v;
        else if (const int v = value("--down-ms"); v >= 0)
            options.downMs = v;
        else
            throw std::invalid_argument("unknown argument " + argument);
    }
    return options;
}

class Terminal {
public:
    explicit Terminal(const std::string& plant)
        : database_(server::openPlantDatabase(plant)), session_(database_->connect(server::kAdminUser, kAdminPassword))
    {
        session_->execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + kRolePassword);
        scan();
    }

    // Milliseconds of one scan; a failure is thrown.
    double scan()
    {
        const auto start = Clock::now();
        std::vector<data::Value> row;
        session_->execute(kScan)->fetch(row);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    // The scan after the server came back: the first may still meet the ended
    // connection (ORA-03113), as a terminal's scan does once.
    double scanAfterRestart()
    {
        const auto start = Clock::now();
        try {
            scan();
        } catch (const data::DatabaseError& e) {
            if (e.code() != 3113 && e.code() != 3114)
                throw;
            scan();
        }
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

private:
    std::shared_ptr<engine::Database> database_;
    std::unique_ptr<engine::Session> session_;
};

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parse(argc, argv);
        test_plant::PostgresCluster cluster;
        const std::string plant = cluster.createOwnedDatabase();
        const auto superuser = [&] {
            return engine::postgres::Connection::open(plant, test_plant::PostgresCluster::superuser(),
                                                      cluster.superuserPassword());
        };
        superuser()->run("ALTER SYSTEM SET track_functions = 'pl'");  // kept across the restarts
        server::createPlantDatabase(plant, {kAdminPassword, kRolePassword}, options.iterations);

        // One terminal alone: what its own reconnect costs.
        double alone = 0;
        {
            Terminal terminal(plant);
            cluster.restart(std::chrono::milliseconds(options.downMs));
            alone = terminal.scanAfterRestart();
        }

        std::vector<std::unique_ptr<Terminal>> terminals;
        for (int i = 0; i < options.terminals; ++i)
            terminals.push_back(std::make_unique<Terminal>(plant));
        cluster.restart(std::chrono::milliseconds(options.downMs));
        std::vector<double> times(terminals.size());
        std::vector<std::string> errors;
        std::mutex errorsMutex;
        std::barrier start(static_cast<std::ptrdiff_t>(terminals.size()));
        std::vector<std::thread> threads;
        for (size_t i = 0; i < terminals.size(); ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                try {
                    times[i] = terminals[i]->scanAfterRestart();
                } catch (const std::exception& e) {
                    std::lock_guard lock(errorsMutex);
                    errors.push_back(e.what());
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        terminals.clear();  // a session's statistics reach the server when it ends
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto enabling = superuser()->execute(
            "SELECT calls, total_time / calls, (SELECT total_time / calls FROM pg_stat_user_functions"
            " WHERE funcname = 'role_challenge') FROM pg_stat_user_functions WHERE funcname = 'enable_role'");
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());

        std::printf("| terminals | role password rounds | one terminal alone (ms) | p50 (ms) | p90 (ms) | slowest (ms) "
                    "| errors | server: role enabled (calls, mean ms) | server: challenge (mean ms) |\n"
                    "|---|---|---|---|---|---|---|---|---|\n");
        std::printf("| %d | %d | %.0f | %.0f | %.0f | %.0f | %zu | %s, %.2f | %.2f |\n", options.terminals,
                    options.iterations, alone, percentile(times, 0.5), percentile(times, 0.9), percentile(times, 1.0),
                    errors.size(), std::string(enabling.text(0, 0)).c_str(),
                    std::stod(std::string(enabling.text(0, 1))), std::stod(std::string(enabling.text(0, 2))));
        return errors.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
