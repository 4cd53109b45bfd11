// Seeded random statements over NUMBER, VARCHAR2, DATE and NULL (functions,
// operators, conversions, GROUP BY, ROWNUM, joins) run on two plants, a file
// and a server, that hold the same rows: each statement must give both the
// same rows or the same Oracle error. Used by the engine's tests (a bounded
// run) and by the differential fuzz target (a long one).
#pragma once

#include "platform/engine/engine.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace test_plant {

// The table every statement reads: KELMO.T (ID, N1, N2, S, D, G).
std::string differentialSchema();

class RandomStatements {
public:
    explicit RandomStatements(std::uint64_t seed) : random_(seed) {}
    // A query, never a write.
    std::string next();

private:
    std::string number(int depth);
    std::string text(int depth);
    std::string date(int depth);
    std::string condition(int depth);
    std::string any(int depth);
    std::string numberLiteral();
    std::string textLiteral();
    std::string numericText();
    int pick(int count);
    bool chance(int percent);

    std::mt19937_64 random_;
};

// What a statement gives: its rows, each value written so that equal values
// read equal on both back-ends, or its error's message.
std::string outcome(engine::Session& session, const std::string& sql);

// Runs `statements` statements of the seed's sequence on both sessions; the
// first that gives them different rows, or rows on one and an error on the
// other, with both outcomes; or nothing.
std::optional<std::string> firstDifference(engine::Session& file, engine::Session& server, std::uint64_t seed,
                                           int statements);

}  // namespace test_plant
