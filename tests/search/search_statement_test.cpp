// The generated text itself: predicates, quoting and case folding.
#include "search/search_statement.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct PredicateCase {
    const char* name;
    const char* comparison;
    const char* value;
    const char* predicate;
};

const PredicateCase kPredicates[] = {
    {"Contains", "Contendo", " abc ", "LIKE '%abc%'"},
    {"StartsWith", "Iniciado", "abc", "LIKE 'abc%'"},
    {"EndsWith", "Finalizado", "abc", "LIKE '%abc'"},
    {"Equal", "=", "abc", "= 'abc'"},
    {"Different", "<>", "", "<> ''"},
    {"AtMost", "<=", "10", "<= '10'"},
    {"QuotesDoubled", "=", "it's 'x'", "= 'it''s ''x'''"},
    {"WildcardsKept", "Contendo", "a_b%", "LIKE '%a_b%%'"},
};

class Predicate : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(Predicate, WritesTheValueAsALiteral)
{
    const PredicateCase& c = GetParam();
    EXPECT_EQ(search::predicate(QString::fromUtf8(c.comparison), QString::fromUtf8(c.value)),
              QString::fromUtf8(c.predicate));
}

INSTANTIATE_TEST_SUITE_P(Comparisons, Predicate, ::testing::ValuesIn(kPredicates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PredicateText, RefusesAnOperatorOutsideTheList)
{
    EXPECT_THROW(search::predicate("= 1 OR 1 =", "x"), std::invalid_argument);
    EXPECT_THROW(search::predicate("", "x"), std::invalid_argument);
}

TEST(WhereLine, FoldsOnlyAsciiLettersAndQuotesTheColumn)
{
    EXPECT_EQ(search::whereLine("NOME", "Iniciado", "são", search::CaseMode::Upper),
              "WHERE Upper(\"NOME\") LIKE 'SãO%'");
    EXPECT_EQ(search::whereLine("NOME", "=", "ÁGUA Azul", search::CaseMode::Lower),
              "WHERE Lower(\"NOME\") = 'Água azul'");
    EXPECT_EQ(search::whereLine("a\"b", "=", "X", search::CaseMode::Identical), "WHERE \"a\"\"b\" = 'X'");
}

TEST(WhereLine, PlainFoldsAccentsAndCaseOnBothSides)
{
    EXPECT_EQ(search::plainCapitals("São João d'Ávila, Niterói ç Ñ ø"), "SAO JOAO D'AVILA, NITEROI C N ø");
    const QString line = search::whereLine("NOME", "Contendo", "são", search::CaseMode::Plain);
    EXPECT_TRUE(line.startsWith("WHERE Translate(\"NOME\", 'abc")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("') LIKE '%SAO%'")) << line.toStdString();
}

}  // namespace
