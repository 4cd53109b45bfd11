// Runs one expression through an SQLite connection that has the ora_* functions,
// and renders its result as a short text to compare with a table of cases.
#pragma once

#include "platform/engine/functions/oracle_functions.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

struct sqlite3;

namespace engine::testing {

// One row of a case table: `SELECT <expression>` gives `expected`, rendered as
// NULL, 'text', a number (%.15g, or Oracle's text past 15 digits) or the error message.
struct SqlCase {
    const char* name;
    const char* expression;
    const char* expected;
};

inline std::ostream& operator<<(std::ostream& out, const SqlCase& c)
{
    return out << c.expression;
}

inline std::string caseName(const ::testing::TestParamInfo<SqlCase>& info)
{
    return info.param.name;
}

// 2024-06-15 10:30:00, the day TO_DATE fills missing fields from.
inline constexpr double kFrozenNow = 45458.4375;

class OracleFunctionsTest : public ::testing::Test {
protected:
    OracleFunctionsTest();
    ~OracleFunctionsTest() override;

    std::string evaluate(const std::string& expression);

    std::shared_ptr<FunctionSettings> settings_;
    sqlite3* db_ = nullptr;
};

class SqlCaseTest : public OracleFunctionsTest, public ::testing::WithParamInterface<SqlCase> {
protected:
    void check() { EXPECT_EQ(evaluate(GetParam().expression), GetParam().expected); }
};

}  // namespace engine::testing
