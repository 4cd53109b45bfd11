// The connection and result rendering behind the case tables.
#include "sql_case.h"

#include "platform/engine/functions/stored_number.h"

#include <sqlite3.h>

#include <cstdio>

namespace engine::testing {

namespace {

std::string shortNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

}  // namespace

OracleFunctionsTest::OracleFunctionsTest() : settings_(std::make_shared<FunctionSettings>())
{
    settings_->now = [] { return kFrozenNow; };
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    registerOracleFunctions(db_, settings_);
}

OracleFunctionsTest::~OracleFunctionsTest()
{
    sqlite3_close(db_);
}

std::string OracleFunctionsTest::evaluate(const std::string& expression)
{
    const std::string sql = "SELECT " + expression;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return std::string("prepare failed: ") + sqlite3_errmsg(db_);
    std::string result;
    if (sqlite3_step(statement) != SQLITE_ROW) {
        result = sqlite3_errmsg(db_);
    } else {
        switch (sqlite3_column_type(statement, 0)) {
        case SQLITE_NULL: result = "NULL"; break;
        case SQLITE_INTEGER: result = std::to_string(sqlite3_column_int64(statement, 0)); break;
        case SQLITE_FLOAT:
            result = shortNumber(sqlite3_column_double(statement, 0));
            break;
        case SQLITE_BLOB: {
            const Decimal number = numberValue(sqlite3_column_value(statement, 0));
            result = number.significantDigitCount() <= 15 ? shortNumber(number.toDouble()) : number.text();
            break;
        }
        default:
            result = "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + "'";
        }
    }
    sqlite3_finalize(statement);
    return result;
}

}  // namespace engine::testing
