// Bad statements give Oracle's error codes and a clear text, never a guess.
#include "engine_test_support.h"

namespace engine::test {
namespace {

struct ErrorCase {
    const char* name;
    const char* statement;
    int code;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.name; }

const ErrorCase errorCases[] = {
    {"unknown_statement", "selec 1 from dual", 900},
    {"missing_expression", "select 1 from dual where", 936},
    {"trailing_words", "select 1 from dual d extra", 933},
    {"missing_from", "select 1 dual x", 923},
    {"missing_parenthesis", "select (1 from dual", 907},
    {"unterminated_string", "select 'abc from dual", 1756},
    {"stray_character", "select 1 from dual where 1 = 1 ?", 911},
    {"unknown_table", "select * from kelmo.nope", 942},
    {"unknown_schema_table", "select * from nobody.item", 942},
    {"unknown_column", "select nope from kelmo.item", 904},
    {"unknown_qualified_column", "select i.nope from kelmo.item i", 904},
    {"unknown_function", "select nope(1) from dual", 904},
    {"ambiguous_column", "select id from kelmo.item a, kelmo.item b", 918},
    {"wrong_argument_count", "select substr('a') from dual", 909},
    {"text_not_a_number", "select to_number('abc') from dual", 1722},
    {"division_by_zero", "select 1 / (2 - 2) from dual", 1476},
    {"date_plus_date", "select sysdate + sysdate from dual", 932},
    {"date_compared_with_number", "select 1 from kelmo.item where dt = 5", 932},
    {"union_column_count", "select 1 from dual union all select 1, 2 from dual", 1789},
    {"union_types_differ", "select sysdate from dual union all select 1 from dual", 1790},
    {"order_by_position_out_of_range", "select 1 from dual order by 2", 1785},
    {"unbound_variable", "select :x from dual", 1008},
    {"scalar_subquery_two_columns", "select (select 1, 2 from dual) from dual", 913},
    {"procedure_in_plain_sql", "kelmo.pkg.proc(1)", 900},
    {"unknown_procedure", "BEGIN kelmo.pkg.nope(1); END;", 6550},
    {"block_without_end", "BEGIN null;", 6550},
    {"column_of_one_group_not_aggregated", "select id, count(*) from kelmo.item", 937},
    {"column_neither_grouped_nor_aggregated", "select id, dt, count(*) from kelmo.item group by id", 979},
    {"having_reads_a_column_not_grouped", "select id from kelmo.item group by id having dt > sysdate", 979},
    {"star_of_a_grouped_block", "select * from kelmo.item group by id", 979},
    {"set_role_password_not_identifier", "SET ROLE KELMO_USER IDENTIFIED BY 'x' or 1=1", 988},
};

class BadStatements : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        run("create table kelmo.item (id number, dt date)");
    }
};

TEST_P(BadStatements, RaiseOraclesError)
{
    const int code = errorCode(GetParam().statement);
    EXPECT_EQ(code, GetParam().code) << lastError_;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", GetParam().code);
    EXPECT_EQ(lastError_.rfind(prefix, 0), 0u) << lastError_;
}

INSTANTIATE_TEST_SUITE_P(Oracle, BadStatements, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, NulByteIsAnInvalidCharacter)
{
    // Found by fuzzing: a NUL inside a literal cut the translated text short.
    EXPECT_EQ(errorCode(std::string("select 'a\0b' from dual", 22)), 911);
}

TEST_F(EngineTest, LongOperatorChainsAreLimitedLikeParentheses)
{
    std::string sum = "1";
    for (int i = 0; i < 100; ++i)
        sum += " + 1";
    EXPECT_EQ(show(scalar("select " + sum + " from dual")), "101");
    for (int i = 0; i < 1000; ++i)
        sum += " || 'x'";
    EXPECT_EQ(errorCode("select " + sum + " from dual"), 900);
}

// What Oracle takes in ordinary statements runs; past the engine's limit the
// refusal names the limit reached.
TEST_F(EngineTest, DeepNestingRunsUpToTheLimitItNames)
{
    const auto parenthesised = [](int levels) {
        return "select " + std::string(static_cast<size_t>(levels), '(') + "1" + std::string(static_cast<size_t>(levels), ')') +
               " from dual";
    };
    EXPECT_EQ(show(scalar(parenthesised(170))), "1");
    std::string nvl = "x";
    for (int i = 0; i < 40; ++i)
        nvl = "nvl(" + nvl + ", " + std::to_string(i) + ")";
    EXPECT_EQ(show(scalar("select " + nvl + " from (select to_number(null) x from dual)")), "0");
    EXPECT_EQ(errorCode(parenthesised(501)), 900);
    EXPECT_NE(lastError_.find("more than 500 levels"), std::string::npos) << lastError_;
}

TEST_F(EngineTest, ListsAndLiteralsHaveOraclesLimits)
{
    std::string list = "1";
    for (int i = 2; i <= 1000; ++i)
        list += ", " + std::to_string(i);
    EXPECT_EQ(show(scalar("select count(*) from dual where 1000 in (" + list + ")")), "1");
    EXPECT_EQ(errorCode("select 1 from dual where 1 in (" + list + ", 1001)"), 1795) << lastError_;
    const std::string longest(4000, 'x');
    EXPECT_EQ(show(scalar("select length('" + longest + "') from dual")), "4000");
    EXPECT_EQ(errorCode("select '" + longest + "y' from dual"), 1704) << lastError_;
}

TEST(EngineErrors, CarryTheStatementAndPosition)
{
    TempDirectory directory;
    auto database = Database::open(directory.file("plant.db"), OpenOptions{true});
    auto session = database->connectAsOwner();
    try {
        session->execute("select 1 from dual where 1 = ", {});
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.statement(), "select 1 from dual where 1 = ");
        EXPECT_EQ(e.position(), 29);
    }
    try {
        session->execute("select \"Nope\" from dual", {});
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "ORA-00904: \"Nope\": invalid identifier");
    }
}

}  // namespace
}  // namespace engine::test
