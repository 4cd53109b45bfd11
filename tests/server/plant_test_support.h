// Test support for the plant server: temporary plant databases, sessions logged
// in as the library logs in, and results read into memory.
#pragma once

#include "platform/data/driver.h"
#include "platform/engine/engine.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plant_test {

inline constexpr const char* kAdminPassword = "Adm1n-secret!";
inline constexpr const char* kRolePassword = "KELMO2024ROLEPASSWORDXYZ12345";
// Few rounds keep the tests quick; the count is stored with each hash.
inline constexpr int kTestHashIterations = 1000;

// A new plant database file in its own temporary folder; with `smallPlant`
// also the rows of fixtures/small_plant.sql.
class PlantFile {
public:
    explicit PlantFile(bool smallPlant = false);
    const std::string& path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

// A session of kelmo$admin set up as the library's own connection is: role
// KELMO_USER, NLS settings, company `company`.
std::unique_ptr<engine::Session> librarySession(engine::Database& database, double company = 1);

struct Result {
    std::vector<data::Column> columns;
    std::vector<std::vector<data::Value>> rows;

    int column(const std::string& name) const;  // index, or throws
    const data::Value& at(std::size_t row, const std::string& name) const { return rows.at(row).at(column(name)); }
};

Result query(engine::Session& session, const std::string& sql, const data::Parameters& parameters = {});

// Statement lines joined as the data layer joins them: each followed by a line break.
template <typename Lines>
std::string joinLines(const Lines& lines)
{
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

// "2024-10-01 08:00:00" (or "2024-10-01") as a date-time value.
data::DateTimeValue dateTime(const std::string& text);

// A value as text for comparisons: NULL is "<null>", numbers in shortest form,
// date-times "YYYY-MM-DD HH:MM:SS".
std::string show(const data::Value& value);

std::string fixturesDir();

}  // namespace plant_test

namespace data {
void PrintTo(const Value& value, std::ostream* out);
}
