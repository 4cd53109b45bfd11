// plantdb sql FILE [--user U --password P] [--csv]: runs the statements of
// standard input on one connection and prints each result.
#include "commands.h"
#include "options.h"
#include "result_printer.h"
#include "secrets.h"

#include "platform/engine/engine.h"
#include "server/plant_server.h"

#include <iostream>
#include <iterator>

namespace plantdb {
namespace {

std::unique_ptr<engine::Session> openSession(engine::Database& database, const Options& options)
{
    auto user = options.value("--user");
    if (!user) return database.connectAsOwner();
    std::string password = obtainSecret({options.value("--password"), kPasswordVariable, {}, {}, "the password of " + *user, false});
    return database.connect(*user, password);
}

}  // namespace

int runSql(const std::vector<std::string>& arguments)
{
    Options options(arguments, {"--user", "--password"}, {"--csv"});
    const bool csv = options.flag("--csv");
    if (options.value("--password") && !options.value("--user")) throw UsageError("--password needs --user");
    auto database = server::openPlantDatabase(options.file());
    auto session = openSession(*database, options);

    std::string script(std::istreambuf_iterator<char>(std::cin), {});
    bool failed = false;
    bool printedResult = false;
    for (const std::string& statement : engine::splitScript(script)) {
        try {
            auto cursor = session->execute(statement);
            if (cursor->columns().empty() && csv) continue;
            if (printedResult) std::cout << (csv ? "\r\n" : "\n");
            printedResult = true;
            if (cursor->columns().empty())
                std::cout << session->rowsAffected() << (session->rowsAffected() == 1 ? " row" : " rows")
                          << " affected\n";
            else if (csv)
                printCsv(*cursor, std::cout);
            else
                printTable(*cursor, std::cout);
        } catch (const data::DatabaseError& error) {
            failed = true;
            std::cout.flush();
            std::cerr << error.what() << '\n';
        }
    }
    std::cout.flush();
    return failed ? kExitFailure : 0;
}

}  // namespace plantdb
