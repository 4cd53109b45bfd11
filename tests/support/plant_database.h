// Plant database files for the tests: the server's schema, the login and the
// role with passwords made up for each run, a suite's own rows; the library's
// "Data_Base" on such a file; sessions logged in as the library logs in.
#pragma once

#include "platform/data/database.h"
#include "platform/data/driver.h"
#include "platform/engine/engine.h"
#include "server/plant_server.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace test_plant {

// The passwords of kelmo$admin and of the role KELMO_USER in every test plant
// of this run.
const char* adminPassword();
const char* rolePassword();

// Few rounds keep the tests quick; the count is stored with each hash.
inline constexpr int kHashIterations = 1000;

// A new plant database file at `path`, with the rows of the SQL script
// `seedFile` when given. Each seed is built once per run (the schema takes
// seconds) and copied; a failing seed statement is named in the error.
void createPlantFile(const QString& path, const QString& seedFile = {});

// A new plant on this process's test server (see postgres_cluster.h), with
// the rows of `seedFile` when given and logins with `passwords`; returns the
// owner's address. Each seed's plant is made once and copied. Logins and roles
// belong to the whole server: a process keeps to one set of passwords.
std::string newServerPlant(const QString& seedFile, const server::PlantPasswords& passwords);

// What a create cut short leaves (as an older create did when killed): the
// first half of the schema, no login.
void createHalfMadePlantFile(const std::string& path);

// A plant database file (see createPlantFile) in its own temporary folder, or
// a plant on the test server when the tests run there (testsOnServer()).
class PlantFile {
public:
    explicit PlantFile(const QString& seedFile = {});
    const std::string& path() const { return path_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// The ORACLE driver of this process's engine (not the plugin's), unless registered already.
void ensurePlantDriver();

// The library's connection parameters for kelmo$admin on the file at `path`.
QStringList loginParameters(const QString& path);

// "Data_Base" on the file at `path` through the ORACLE driver, the role
// KELMO_USER enabled on connecting as the host enables it.
std::unique_ptr<data::Database> openDataBase(const QString& path);

// Runs a statement without result on Data_Base.
void runOnDataBase(const QString& statement);

// A session of kelmo$admin set up as the library's own connection is: role
// KELMO_USER, NLS settings, company `company`.
std::unique_ptr<engine::Session> librarySession(engine::Database& database, double company = 1);

// A query's columns and rows, read to the end.
struct Result {
    std::vector<data::Column> columns;
    std::vector<std::vector<data::Value>> rows;

    int column(const std::string& name) const;  // index, or throws
    const data::Value& at(std::size_t row, const std::string& name) const { return rows.at(row).at(column(name)); }
};

Result query(engine::Session& session, const std::string& sql, const data::Parameters& parameters = {});

// Statement lines joined as the data layer joins a query's lines: each followed
// by a line break.
template <typename Lines>
std::string joinLines(const Lines& lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

}  // namespace test_plant
