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
#include <optional>
#include <regex>
#include <sstream>

namespace plantdb {
namespace {

std::unique_ptr<engine::Session> openSession(engine::Database& database, const Options& options)
{
    auto user = options.value("--user");
    if (!user) return database.connectAsOwner();
    std::string password = obtainSecret({options.value("--password"), kPasswordVariable, {}, {}, "the password of " + *user, false});
    return database.connect(*user, password);
}

// SQL*Plus's SET SERVEROUTPUT ON|OFF [SIZE n] [FORMAT f], a command of the tool
// on a line of its own: whether it turns the output on, or nothing for another line.
std::optional<bool> serverOutputSwitch(const std::string& line)
{
    static const std::regex command(R"(^\s*SET\s+SERVEROUT(PUT)?\s+(ON|OFF)\b[^;]*;?\s*$)", std::regex::icase);
    std::smatch match;
    if (!std::regex_match(line, match, command))
        return std::nullopt;
    return match[2].str().size() == 2;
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
    const auto printOutput = [&] {
        for (const std::string& line : session->takeServerOutput())
            std::cout << line << '\n';
    };
    const auto runStatements = [&](const std::string& text) {
        for (const std::string& statement : engine::splitScript(text)) {
            try {
                auto cursor = session->execute(statement);
                printOutput();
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
                printOutput();
                std::cout.flush();
                std::cerr << error.what() << '\n';
            }
        }
    };
    // Statements run in their order around the SET SERVEROUTPUT lines.
    std::istringstream lines(script);
    std::string pending;
    for (std::string line; std::getline(lines, line);) {
        if (const std::optional<bool> on = serverOutputSwitch(line)) {
            runStatements(pending);
            pending.clear();
            session->enableServerOutput(*on);
        } else {
            pending += line + '\n';
        }
    }
    runStatements(pending);
    std::cout.flush();
    return failed ? kExitFailure : 0;
}

}  // namespace plantdb
