// Queries: parameters, fields, navigation, fetching as needed, events, cached edits.
#include "platform/data/date_time.h"
#include "platform/data/query.h"
#include "test_database.h"

#include <memory>

namespace data::test {
namespace {

class QueryTest : public DataTest {
protected:
    QueryTest() { query_.setDatabaseName("Data_Base"); }

    Query& select(const QString& sql)
    {
        query_.sql().setLines({sql});
        query_.open();
        return query_;
    }

    Query query_;
};

// ---- parameter names read from the text ----

struct ParameterScan {
    const char* name;
    QString sql;
    QStringList parameters;
};

class ParameterScanTest : public testing::TestWithParam<ParameterScan> {};

TEST_P(ParameterScanTest, FindsEachNameOnce)
{
    Query q;
    q.sql().add(GetParam().sql);
    QStringList names;
    for (int i = 0; i < q.paramCount(); ++i)
        names << q.param(i).name();
    EXPECT_EQ(names, GetParam().parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterScanTest,
    testing::Values(
        ParameterScan{"NamedAndNumbered", "select :a, :1, :b_2 from dual", {"a", "1", "b_2"}},
        ParameterScan{"RepeatedInAnyCase", "x = :Numero_Caixa or y = :NUMERO_CAIXA", {"Numero_Caixa"}},
        ParameterScan{"NotInStringLiteral", "select ':no', 'it''s :no' , :yes from t", {"yes"}},
        ParameterScan{"NotInQuotedIdentifier", "select \":no\" from t where a = :yes", {"yes"}},
        ParameterScan{"NotInLineComment", "select 1 -- :no\n from t where a = :yes", {"yes"}},
        ParameterScan{"NotInBlockComment", "select /* :no \n :no */ :yes from t", {"yes"}},
        ParameterScan{"AssignmentIsNone", "begin x := :value; end;", {"value"}},
        ParameterScan{"LoneColon", "select 'a' || ':' || : from t", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, ParametersSpanLinesAndEntriesWithLineBreaks)
{
    query_.sql().add("select id from carton -- :ignored");
    query_.sql().add(" where label = :label\n   or id = :ID");
    query_.sql().add("   or weight = :id * 1.5");
    ASSERT_EQ(query_.paramCount(), 2);
    query_.paramByName("LABEL").setAsString("C1");
    query_.paramByName("id").setAsInteger(3);  // bound at both occurrences
    query_.open();
    EXPECT_EQ(query_.recordCount(), 2);
}

TEST_F(QueryTest, ChangingStatementKeepsValuesOfNamesThatStay)
{
    query_.sql().add("select * from carton where id = :id");
    query_.paramByName("id").setAsInteger(2);
    query_.open();
    query_.sql().add(" or label = :label");
    EXPECT_FALSE(query_.isActive());  // a changed statement closes the query
    query_.paramByName("label").setAsString("C4");
    query_.open();
    EXPECT_EQ(query_.recordCount(), 2);
}

// ---- typed parameter values ----

TEST_F(QueryTest, TypedParametersArriveAsTheirTypes)
{
    const DateTimeValue noon = toDateTimeValue(QDateTime(QDate(2024, 3, 5), QTime(12, 30)));
    query_.sql().add("select typeof(:s), :s, typeof(:f), :f, typeof(:i), :i, :d, :dt, :n is null");
    query_.paramByName("s").setAsString("texto");
    query_.paramByName("f").setAsFloat(2.5);
    query_.paramByName("i").setAsInteger(7);
    query_.paramByName("d").setAsDate(noon);
    query_.paramByName("dt").setAsDateTime(noon);
    query_.paramByName("n").setNull();
    query_.open();
    EXPECT_EQ(query_.field(0).asString(), "text");
    EXPECT_EQ(query_.field(1).asString(), "texto");
    EXPECT_EQ(query_.field(2).asString(), "real");
    EXPECT_EQ(query_.field(3).asFloat(), 2.5);
    EXPECT_EQ(query_.field(4).asString(), "integer");
    EXPECT_EQ(query_.field(5).asInteger(), 7);
    EXPECT_EQ(query_.field(6).asString(), "2024-03-05 00:00:00");  // the date drops its time
    EXPECT_EQ(query_.field(7).asString(), "2024-03-05 12:30:00");
    EXPECT_EQ(query_.field(8).asInteger(), 1);
    EXPECT_EQ(query_.paramByName("d").dataType(), ParamType::Date);
}

TEST_F(QueryTest, NumberedParameterBoundAtEveryOccurrence)
{
    query_.sql().add("select :1 + :1 * 10");
    query_.paramByName("1").setAsInteger(2);
    query_.open();
    EXPECT_EQ(query_.field(0).asInteger(), 22);
}

// ---- fields ----

TEST_F(QueryTest, FieldsByNameInAnyCaseAndByPosition)
{
    select("select id, label, weight, packed, null as nada from carton where id = 2");
    ASSERT_EQ(query_.fieldCount(), 5);
    EXPECT_EQ(&query_.fieldByName("LABEL"), &query_.field(1));
    EXPECT_EQ(query_.field(0).dataType(), ColumnType::Integer);
    EXPECT_EQ(query_.field(1).dataType(), ColumnType::String);
    EXPECT_EQ(query_.field(2).dataType(), ColumnType::Float);
    EXPECT_EQ(query_.field(3).dataType(), ColumnType::DateTime);

    EXPECT_EQ(query_.fieldByName("id").asString(), "2");
    EXPECT_EQ(query_.fieldByName("Label").asString(), "C2");
    EXPECT_EQ(query_.fieldByName("weight").asFloat(), 3.0);
    EXPECT_EQ(query_.fieldByName("weight").asInteger(), 3);
    EXPECT_EQ(toQDateTime(query_.fieldByName("packed").asDateTime()), QDateTime(QDate(2024, 3, 3), QTime(0, 0)));
    EXPECT_EQ(query_.fieldByName("packed").asString(), "03/03/2024");

    const Field& nothing = query_.fieldByName("NADA");
    EXPECT_TRUE(nothing.isNull());
    EXPECT_EQ(nothing.asString(), "");
    EXPECT_EQ(nothing.asFloat(), 0.0);
    EXPECT_EQ(nothing.asInteger(), 0);
}

TEST_F(QueryTest, TextReadAsNumberOrDateConvertsOrNamesTheField)
{
    select("select '12.5' as num, ' 42 ' as whole, 'abc' as word, '05/03/2024' as day");
    EXPECT_EQ(query_.fieldByName("num").asFloat(), 12.5);
    EXPECT_EQ(query_.fieldByName("whole").asInteger(), 42);
    EXPECT_EQ(toQDateTime(query_.fieldByName("day").asDateTime()).date(), QDate(2024, 3, 5));
    EXPECT_ERROR(query_.fieldByName("word").asFloat(), "'abc' is not a valid floating point value for field 'word'");
    EXPECT_ERROR(query_.fieldByName("word").asInteger(), "'abc' is not a valid integer value for field 'word'");
    EXPECT_ERROR(query_.fieldByName("word").asDateTime(), "'abc' is not a valid date and time for field 'word'");
}

TEST_F(QueryTest, DateColumnsReadStoredTextsAndRefuseOthers)
{
    file_.exec("update carton set packed = '2024-03-05 07:08:09.250' where id = 1;"
               "update carton set packed = '2024-03-05T07:08' where id = 2;"
               "update carton set packed = '2024-02-30' where id = 3");
    select("select packed from carton where id in (1, 2, 3) order by id");
    EXPECT_EQ(toQDateTime(query_.field(0).asDateTime()), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 250)));
    query_.next();
    EXPECT_EQ(toQDateTime(query_.field(0).asDateTime()), QDateTime(QDate(2024, 3, 5), QTime(7, 8)));
    EXPECT_ERROR(query_.next(), "Column packed holds '2024-02-30', which is not a date");
}

TEST_F(QueryTest, FloatReadAsIntegerRoundsHalfToEven)
{
    select("select 2.5 as a, 3.5 as b, -2.5 as c, 2.6 as d");
    EXPECT_EQ(query_.field(0).asInteger(), 2);
    EXPECT_EQ(query_.field(1).asInteger(), 4);
    EXPECT_EQ(query_.field(2).asInteger(), -2);
    EXPECT_EQ(query_.field(3).asInteger(), 3);
}

// ---- bad input ----

struct BadInput {
    const char* name;
    std::function<void(Query&)> act;
    const char* error;
    bool openAfter = false;  // the failure came after a successful open
};

class BadInputTest : public DataTest, public testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, ThrowsNamingWhatWasWrongAndLeavesQueryClosed)
{
    Query q;
    q.setObjectName("Q_LoteEntrada");
    q.setDatabaseName("Data_Base");
    q.sql().add("select id, label from carton where id > :min");
    EXPECT_ERROR(GetParam().act(q), GetParam().error);
    EXPECT_EQ(q.isActive(), GetParam().openAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    testing::Values(
        BadInput{"UnknownParameter", [](Query& q) { q.paramByName("numero_caixa"); },
                 "Q_LoteEntrada: Parameter 'numero_caixa' not found"},
        BadInput{"ParameterWithoutValue", [](Query& q) { q.open(); }, "No value for parameter 'min'"},
        BadInput{"UnknownField",
                 [](Query& q) {
                     q.paramByName("min").setAsInteger(0);
                     q.open();
                     q.fieldByName("PESO");
                 },
                 "Q_LoteEntrada: Field 'PESO' not found", true},
        BadInput{"FieldIndexOutOfRange",
                 [](Query& q) {
                     q.paramByName("min").setAsInteger(0);
                     q.open();
                     q.field(2);
                 },
                 "Field index 2 out of range (2 fields)", true},
        BadInput{"StatementRejected", [](Query& q) { q.setSql({"select * from no_such_table"}); q.open(); },
                 "no such table: no_such_table"},
        BadInput{"SyntaxError", [](Query& q) { q.setSql({"selec id from carton"}); q.open(); }, "syntax error"},
        BadInput{"NoStatement", [](Query& q) { q.sql().clear(); q.open(); }, "No SQL statement to run"},
        BadInput{"TwoStatements", [](Query& q) { q.setSql({"select 1; delete from carton"}); q.open(); },
                 "Only one statement can be run at a time"},
        BadInput{"OpenWithoutResult", [](Query& q) { q.setSql({"update carton set id = id"}); q.open(); },
                 "The statement returned no result set"},
        BadInput{"NoDatabaseName", [](Query& q) { q.setDatabaseName(""); q.open(); }, "No database name given"},
        BadInput{"NavigatingClosed", [](Query& q) { q.next(); }, "Cannot perform this operation on a closed dataset"},
        BadInput{"EditingReadOnly",
                 [](Query& q) {
                     q.paramByName("min").setAsInteger(0);
                     q.open();
                     q.edit();
                 },
                 "Cannot modify a read-only dataset", true},
        BadInput{"SettingFieldOutsideEdit",
                 [](Query& q) {
                     q.paramByName("min").setAsInteger(0);
                     q.open();
                     q.field(1).setAsString("x");
                 },
                 "Dataset not in edit mode", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RejectedStatementCarriesDriverDetails)
{
    query_.sql().add("select nope from carton");
    try {
        query_.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_NE(e.code(), 0);
        EXPECT_EQ(e.statement(), "select nope from carton\n");
        EXPECT_EQ(e.position(), 7);
    }
    EXPECT_FALSE(query_.isActive());
    EXPECT_EQ(query_.fieldCount(), 0);
}

// ---- navigation and fetching ----

TEST_F(QueryTest, WalksRowsWithFirstNextPriorAndEof)
{
    select("select id from carton order by id");
    EXPECT_FALSE(query_.isEmpty());
    EXPECT_TRUE(query_.bof());
    QList<int> ids;
    for (query_.first(); !query_.eof(); query_.next())
        ids << int(query_.field(0).asInteger());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(query_.field(0).asInteger(), 5);  // eof stays on the last row
    query_.prior();
    EXPECT_EQ(query_.field(0).asInteger(), 4);
    EXPECT_TRUE(query_.moveTo(1));
    EXPECT_EQ(query_.field(0).asInteger(), 2);
    EXPECT_FALSE(query_.moveTo(9));
    query_.last();
    EXPECT_EQ(query_.recNo(), 4);
    EXPECT_TRUE(query_.eof());
}

TEST_F(QueryTest, EmptyResultReadsAsNulls)
{
    select("select id from carton where id < 0");
    EXPECT_TRUE(query_.isEmpty());
    EXPECT_TRUE(query_.eof());
    EXPECT_EQ(query_.recordCount(), 0);
    EXPECT_EQ(query_.recNo(), -1);
    EXPECT_TRUE(query_.field(0).isNull());
    EXPECT_EQ(query_.field(0).asFloat(), 0.0);
}

TEST(LazyFetchTest, ReadsOnlyTheRowsReached)
{
    TestDatabaseFile file(10000);
    Database database;
    database.setDatabaseName("Lazy");
    database.setDriverName("SQLITE");
    database.setParameters(file.parameters());
    Query q;
    q.setDatabaseName("Lazy");
    q.sql().add("select id from carton");
    q.open();
    EXPECT_EQ(q.fetchedRowCount(), 1);
    for (int i = 0; i < 49; ++i)
        q.next();
    EXPECT_EQ(q.fetchedRowCount(), 50);
    EXPECT_FALSE(q.allRowsFetched());
    EXPECT_EQ(q.fetchMore(100), 100);
    EXPECT_EQ(q.recordCount(), 10000);
    EXPECT_TRUE(q.allRowsFetched());
    EXPECT_EQ(q.field(0).asInteger(), 50);  // counting did not move the current row
}

TEST_F(QueryTest, ExecSqlWritesAndReportsRowsAffected)
{
    query_.sql().add("update carton set label = :label where id <= :upTo");
    query_.paramByName("label").setAsString("X");
    query_.paramByName("upto").setAsInteger(3);
    query_.execSql();
    EXPECT_EQ(query_.rowsAffected(), 3);
    EXPECT_FALSE(query_.isActive());
    EXPECT_EQ(select("select count(*) from carton where label = 'X'").field(0).asInteger(), 3);
}

// ---- events ----

TEST_F(QueryTest, AfterOpenAndAfterCloseRunWithTheQuery)
{
    QStringList seen;
    query_.setAfterOpen([&](Query& q) {
        q.fieldByName("weight").setDisplayFormat("0.000");
        seen << "open " + q.fieldByName("weight").displayText();
    });
    query_.setAfterClose([&](Query& q) { seen << (q.isActive() ? "close active" : "close"); });
    select("select weight from carton where id = 1");
    query_.close();
    query_.close();  // closing a closed query runs nothing
    EXPECT_EQ(seen, (QStringList{"open 1.500", "close"}));
}

TEST_F(QueryTest, AfterCloseFailureStillLeavesEverythingClosed)
{
    query_.setAfterClose([](Query&) { throw DatabaseError("after close failed"); });
    select("select id from carton");
    EXPECT_ERROR(database_.close(), "after close failed");
    EXPECT_FALSE(query_.isActive());
    EXPECT_FALSE(database_.isConnected());
}

TEST_F(QueryTest, AfterOpenFailureReachesCallerWithQueryOpen)
{
    query_.setAfterOpen([](Query& q) { q.fieldByName("NO_SUCH"); });
    EXPECT_ERROR(select("select id from carton"), "Field 'NO_SUCH' not found");
    EXPECT_TRUE(query_.isActive());
}

// ---- cached updates ----

TEST_F(QueryTest, CachedEditsStayInMemory)
{
    query_.setCachedUpdates(true);
    select("select id, 0 as sel from carton order by id");
    query_.edit();
    query_.fieldByName("SEL").setAsInteger(1);
    query_.post();
    query_.next();
    query_.edit();
    query_.fieldByName("sel").setAsString("7");
    EXPECT_EQ(query_.fieldByName("sel").asInteger(), 7);
    query_.cancel();
    EXPECT_EQ(query_.fieldByName("sel").asInteger(), 0);
    query_.edit();
    query_.fieldByName("id").setNull();
    query_.first();  // moving posts the pending edit
    EXPECT_EQ(query_.state(), Query::State::Browse);
    EXPECT_EQ(query_.fieldByName("sel").asInteger(), 1);
    query_.next();
    EXPECT_TRUE(query_.fieldByName("id").isNull());

    EXPECT_EQ(file_.count("carton where id is null"), 0);  // nothing reached the file
    EXPECT_ERROR(query_.setCachedUpdates(false), "Cannot perform this operation on an open dataset");
}

TEST_F(QueryTest, CachedEditConvertsToTheFieldType)
{
    query_.setCachedUpdates(true);
    select("select id, weight from carton where id = 1");
    query_.edit();
    query_.fieldByName("weight").setAsString("2.25");
    EXPECT_EQ(query_.fieldByName("weight").value(), Value(2.25));
    EXPECT_ERROR(query_.fieldByName("id").setAsString("abc"), "'abc' is not a valid integer value for field 'id'");
}

// ---- a temporary query without owner ----

int labelCount(const QString& label)
{
    auto q = std::make_unique<Query>();  // freed on every path out, also when open() throws
    q->setDatabaseName("Data_Base");
    q->sql().add("select count(*) from carton where label = :label");
    q->paramByName("label").setAsString(label);
    q->open();
    return int(q->field(0).asInteger());
}

TEST_F(QueryTest, TemporaryQueryPattern)
{
    EXPECT_EQ(labelCount("C3"), 1);
    EXPECT_EQ(labelCount("none"), 0);
}

}  // namespace
}  // namespace data::test
