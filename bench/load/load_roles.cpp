#include "load_roles.h"

#include "terminal_work.h"

#include "demo/barcodes.h"
#include "host/host_session_rows.h"
#include "host/loaded_label_library.h"
#include "platform/data/session.h"
#include "platform/engine/engine.h"
#include "server/plant_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace load {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kCompany = plantdb::demo::kLabelCompany;
constexpr auto kLockPatience = std::chrono::seconds(5);

std::string secret(const char* name)
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) throw std::runtime_error(std::string(name) + " is not set");
    return value.toStdString();
}

void waitForStart()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

// Ticks `perSecond` times a second from a random phase, so that processes
// started together do not all work at the same instant; a late tick is not
// made up.
class Pace {
public:
    Pace(double perSecond, std::mt19937& random)
        : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / perSecond))),
          next_(Clock::now() + Clock::duration(std::uniform_int_distribution<Clock::rep>(0, period_.count())(random)))
    {}

    void wait()
    {
        std::this_thread::sleep_until(next_);
        next_ = std::max(next_ + period_, Clock::now());
    }

private:
    Clock::duration period_;
    Clock::time_point next_;
};

// What a plant host does with every connection: the role, the formats, the company.
void prepareSession(data::Connection& connection)
{
    connection.execute(std::string("SET ROLE ") + server::kUserRole + " IDENTIFIED BY " + secret("LOAD_ROLE_PASSWORD"),
                       {});
    connection.execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;", {});
    connection.execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", kCompany}});
}

double single(data::Connection& connection, const std::string& sql)
{
    auto cursor = connection.execute(sql, {});
    std::vector<data::Value> row;
    if (!cursor->fetch(row) || row.empty()) throw std::runtime_error("no row: " + sql);
    if (const auto* d = std::get_if<double>(&row[0])) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&row[0])) return double(*i);
    return 0;
}

// A process's first error tells what failed; the others are only counted.
void reportFirstError(const std::string& who, const data::DatabaseError& error)
{
    std::fprintf(stderr, "%s: %s\n  in: %.160s\n", who.c_str(), error.what(), error.statement().c_str());
}

struct LockWaits {
    int count = 0;  // attempts that met a lock another held
    double ms = 0;  // time they waited, all together
};

// Runs `attempt` again while it meets a lock another holds, as the engine's own
// wait would, but counted. A lock not had within the patience is thrown.
template <class Attempt>
void patiently(Attempt attempt, LockWaits& waits)
{
    const auto start = Clock::now();
    for (bool waited = false;; waited = true) {
        try {
            attempt();
            if (waited) waits.ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            return;
        } catch (const data::DatabaseError& e) {
            if (e.code() != 54 || Clock::now() - start > kLockPatience) throw;
            if (!waited) ++waits.count;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace

long long firstReceivedSequence(int run, int index)
{
    return 90'000'000LL + run * 1'000'000LL + index * 100'000LL;
}

int runTerminal(const RoleOptions& options, const std::string& library, long long maxSequence)
{
    data::Session& session = data::Session::defaultSession();
    const data::DatabaseHandle handle = session.openConnection(
        QStringLiteral("ORACLE"), {QStringLiteral("SERVER NAME=") + QString::fromStdString(options.plant),
                                   QStringLiteral("USER NAME=") + server::kAdminUser,
                                   QStringLiteral("PASSWORD=") + QString::fromStdString(secret("LOAD_PLANT_PASSWORD"))});
    data::Connection& connection = session.connection(handle);
    prepareSession(connection);
    const std::string terminal = "LOAD-" + std::to_string(options.index);
    host::writeSessionRows(connection, {QStringLiteral("TERMINAL=") + QString::fromStdString(terminal),
                                        QStringLiteral("LANGUAGE=") + QString::number(options.index % 3 + 1)});
    host::LoadedLabelLibrary labelLibrary(library);
    labelLibrary.DBSync(0, static_cast<std::uintptr_t>(handle), 0);
    int errors = 0;
    if (single(connection, "select count(*) from kelmo.kelmo_session") != 0) {
        std::fprintf(stderr, "%s: DBSync left its session rows\n", terminal.c_str());
        ++errors;
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> sequences(1, maxSequence);
    // The shift's first scan prepares the statements: it is not one of the shift's.
    load::scan(connection, plantdb::demo::barcode13(sequences(random)));
    waitForStart();
    Pace pace(options.perSecond, random);
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    int scans = 0, found = 0;
    std::string milliseconds;
    for (pace.wait(); Clock::now() < end; pace.wait()) {
        const std::string code = plantdb::demo::barcode13(sequences(random));
        const auto start = Clock::now();
        try {
            found += load::scan(connection, code).found ? 1 : 0;
        } catch (const data::DatabaseError& e) {
            if (errors++ == 0) reportFirstError(terminal, e);
        }
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        milliseconds += (scans++ ? "," : "") + std::to_string(took.count());
    }
    std::printf("scans=%d found=%d errors=%d ms=%s\n", scans, found, errors, milliseconds.c_str());
    std::fflush(stdout);
    return 0;
}

int runReceiver(const RoleOptions& options)
{
    // Hardly any wait inside the engine (a server takes 0 as no limit): each
    // refused lock is counted, then tried again.
    std::shared_ptr<engine::Database> database;
    LockWaits openingWaits;
    patiently([&] { database = server::openPlantDatabase(options.plant, 1); }, openingWaits);
    auto session = database->connect(server::kAdminUser, secret("LOAD_PLANT_PASSWORD"));
    prepareSession(*session);
    const double modelLabel = single(*session, "select min(id_lote_entrada) from kelmo_pcp.lote_entrada");
    const long long pallets = static_cast<long long>(single(*session, "select max(id_pallet) from kelmo_pcp.pallet"));
    std::vector<double> addresses;
    {
        auto cursor = session->execute("select id_endereco_almoxarifado from kelmo_mat.endereco_almoxarifado", {});
        std::vector<data::Value> row;
        while (cursor->fetch(row)) addresses.push_back(std::get<double>(row[0]));
    }
    std::vector<long long> ownPallets;
    for (long long pallet = 1; pallet <= pallets; ++pallet)
        if (pallet % options.count == options.index) ownPallets.push_back(pallet);
    if (addresses.empty() || ownPallets.empty()) throw std::runtime_error("the plant has no addresses or pallets");

    const std::string user = "RECEBIMENTO-" + std::to_string(options.index);
    const std::string receive = oneBlock(receiveLabelSteps());
    const std::string move = oneBlock(movePalletSteps());
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> anyAddress(0, addresses.size() - 1);
    int writes = 0, errors = 0, received = 0;
    LockWaits lockWaits;
    std::map<long long, double> lastAddress;

    auto write = [&](const std::string& block, const data::Parameters& parameters) {
        try {
            patiently([&] { session->execute(block, parameters); }, lockWaits);
            ++writes;
            return true;
        } catch (const data::DatabaseError& e) {
            if (errors++ == 0) reportFirstError(user, e);
            return false;
        }
    };

    waitForStart();
    Pace pace(options.perSecond, random);
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    std::size_t nextPallet = 0;
    for (pace.wait(); Clock::now() < end; pace.wait()) {
        const double address = addresses[anyAddress(random)];
        if ((writes + errors) % 2 == 0) {
            const double number = double(plantdb::demo::numeroCaixa(firstReceivedSequence(options.run, options.index) + received));
            if (write(receive, {{"modelo", modelLabel}, {"numero_caixa", number}, {"endereco", address},
                                {"usuario", user}}))
                ++received;
        } else {
            const long long pallet = ownPallets[nextPallet++ % ownPallets.size()];
            if (write(move, {{"pallet", double(pallet)}, {"endereco", address}, {"usuario", user}}))
                lastAddress[pallet] = address;
        }
    }
    std::string moved;
    for (const auto& [pallet, address] : lastAddress)
        moved += (moved.empty() ? "" : ",") + std::to_string(pallet) + ":" + std::to_string(std::int64_t(address));
    std::printf("writes=%d errors=%d lockwaits=%d waitms=%.1f received=%d pallets=%s\n", writes, errors,
                lockWaits.count, lockWaits.ms, received, moved.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace load
