// Runs Oracle expressions through the engine, on a plant file or on the plant
// server (PLANT_TEST_BACKEND=postgres), and renders each result as a short text
// to compare with a table of cases: the function library and the server's
// support functions answer the same table.
#pragma once

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

namespace engine::testing {

// One row of a case table: `SELECT <expression> FROM DUAL` gives `expected`,
// rendered as NULL, 'text', a number or a date's day count (%.15g), or the
// error's message (without words the server adds after it in parentheses).
struct SqlCase {
    const char* name;
    const char* expression;
    const char* expected;
};

// 2024-06-15 10:30:00, the day TO_DATE fills missing fields from.
inline constexpr double kFrozenNow = 45458.4375;

// One plant per test process, its owner's session and a frozen clock.
class FunctionCases : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static Session& session();
    static std::string evaluate(const std::string& expression);
    // Every row of the table, each failure named.
    static void check(std::span<const SqlCase> cases);
};

}  // namespace engine::testing
