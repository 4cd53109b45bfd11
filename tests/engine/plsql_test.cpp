// PL/SQL blocks: declarations, control flow, SQL with variables, cursors,
// exceptions and DBMS_OUTPUT, each case with the answer Oracle documents.
#include "engine_test_support.h"

#include <chrono>
#include <thread>

namespace engine::test {
namespace {

constexpr const char* plantScript = R"(
    create table kelmo_pcp.caixa (id number(10) primary key, peso number(12,3), obs varchar2(20), criada date);
    create sequence kelmo_pcp.seq_caixa start with 100 increment by 10;
    insert into kelmo_pcp.caixa values (1, 10.5, 'um', date '2024-03-01');
    insert into kelmo_pcp.caixa values (2, 20, 'dois', null);
    insert into kelmo_pcp.caixa values (3, null, 'tres', date '2024-03-03');
)";

// What the block printed, one line each; after a failure, "error: " and its message.
std::string outputOf(Session& session, const std::string& block)
{
    std::string out;
    try {
        session.execute(block);
    } catch (const DatabaseError& e) {
        out = std::string("error: ") + e.what();
    }
    std::string lines;
    for (const std::string& line : session.takeServerOutput())
        lines += line + "\n";
    return lines + out;
}

class PlSql : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script(plantScript);
        session_->enableServerOutput(true);
    }

    std::string outputOf(const std::string& block) { return test::outputOf(*session_, block); }

    std::string ids() { return show(query("select id from kelmo_pcp.caixa order by id")); }
};

struct BlockCase {
    const char* name;
    const char* block;
    const char* output;  // lines printed, then "error: …" for a block that fails
};

std::ostream& operator<<(std::ostream& out, const BlockCase& c) { return out << c.name; }

// One plant for every case, each case in a transaction undone after it.
class Blocks : public ::testing::TestWithParam<BlockCase> {
protected:
    static void SetUpTestSuite()
    {
        directory_ = new TempDirectory;
        database_ = Database::open(onServer() ? test_plant::postgresCluster().createOwnedDatabase()
                                              : directory_->file("plant.db"),
                                   OpenOptions{true});
        database_->setClock([] { return frozenNow; });
        database_->connectAsOwner()->runScript(plantScript);
    }
    static void TearDownTestSuite()
    {
        database_.reset();
        delete directory_;
    }
    void SetUp() override
    {
        session_ = database_->connectAsOwner();
        session_->setAutoCommit(false);
        session_->enableServerOutput(true);
    }
    void TearDown() override { session_->execute("rollback"); }

    static inline TempDirectory* directory_ = nullptr;
    static inline std::shared_ptr<Database> database_;
    std::unique_ptr<Session> session_;
};

TEST_P(Blocks, PrintWhatOracleDocuments)
{
    EXPECT_EQ(outputOf(*session_, GetParam().block), GetParam().output) << GetParam().block;
}

const BlockCase declarationCases[] = {
    {"number_rounds_to_its_scale", "DECLARE n NUMBER(5,2) := 3.14159; BEGIN DBMS_OUTPUT.PUT_LINE(n); END;", "3.14\n"},
    {"number_past_its_precision",
     "DECLARE n NUMBER(3) := 999; BEGIN n := n + 1; END;",
     "error: ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 1"},
    {"integer_rounds", "DECLARE i PLS_INTEGER := 2.5; BEGIN DBMS_OUTPUT.PUT_LINE(i); END;", "3\n"},
    {"text_past_its_length",
     "DECLARE\n  s VARCHAR2(3);\nBEGIN\n  s := 'abcd';\nEND;",
     "error: ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 4"},
    {"constant_and_default",
     "DECLARE c CONSTANT NUMBER := 10; d NUMBER DEFAULT 5; BEGIN DBMS_OUTPUT.PUT_LINE(c * d); END;", "50\n"},
    {"unset_variable_is_null",
     "DECLARE n NUMBER; BEGIN IF n IS NULL THEN DBMS_OUTPUT.PUT_LINE('null'); END IF; END;", "null\n"},
    {"column_type_keeps_the_length",
     "DECLARE o kelmo_pcp.caixa.obs%TYPE; BEGIN o := 'abcdefghijklmnopqrstuvwxyz'; END;",
     "error: ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: at line 1"},
    {"variable_type_of_another", "DECLARE a NUMBER(4,1) := 1; b a%TYPE := 2.25; BEGIN DBMS_OUTPUT.PUT_LINE(b); END;",
     "2.3\n"},
    {"date_arithmetic_and_implicit_text",
     "DECLARE d DATE := TO_DATE('15/03/2024', 'DD/MM/YYYY'); BEGIN DBMS_OUTPUT.PUT_LINE(d + 1); END;", "16/03/2024\n"},
    {"text_read_as_number", "DECLARE n NUMBER := '12.5'; BEGIN DBMS_OUTPUT.PUT_LINE(n * 2); END;", "25\n"},
    {"text_that_is_no_number", "DECLARE n NUMBER; BEGIN n := 'abc'; END;",
     "error: ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"},
    {"to_number_of_no_number_in_an_expression", "DECLARE n NUMBER; BEGIN n := TO_NUMBER('x') + 1; END;",
     "error: ORA-06502: PL/SQL: numeric or value error: character to number conversion error\nORA-06512: at line 1"},
    {"null_concatenates_as_empty", "BEGIN DBMS_OUTPUT.PUT_LINE('a' || NULL || 'b'); END;", "ab\n"},
    {"not_null_refuses_null", "DECLARE n NUMBER NOT NULL := 1; BEGIN n := NULL; END;",
     "error: ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 1"},
    {"constant_is_no_target", "DECLARE c CONSTANT NUMBER := 1; BEGIN c := 2; END;",
     "error: ORA-06550: line 1, column 39:\nPLS-00363: expression 'C' cannot be used as an assignment target"},
    {"undeclared_type", "DECLARE x NUMBR; BEGIN NULL; END;",
     "error: ORA-06550: line 1, column 11:\nPLS-00201: identifier 'NUMBR' must be declared"},
};
INSTANTIATE_TEST_SUITE_P(Declarations, Blocks, ::testing::ValuesIn(declarationCases),
                         [](const auto& info) { return std::string(info.param.name); });

const BlockCase controlCases[] = {
    {"boolean_three_valued",
     "DECLARE b BOOLEAN; t BOOLEAN := 1 < 2; BEGIN\n"
     "  IF b THEN DBMS_OUTPUT.PUT_LINE('true'); ELSIF NOT b THEN DBMS_OUTPUT.PUT_LINE('false');\n"
     "  ELSE DBMS_OUTPUT.PUT_LINE('unknown'); END IF;\n"
     "  IF t AND NOT b IS NULL THEN NULL; ELSIF t THEN DBMS_OUTPUT.PUT_LINE('t'); END IF;\nEND;",
     "unknown\nt\n"},
    {"null_comparison_takes_else",
     "DECLARE n NUMBER; BEGIN IF n = n THEN DBMS_OUTPUT.PUT_LINE('equal'); ELSE DBMS_OUTPUT.PUT_LINE('else'); END IF; END;",
     "else\n"},
    {"text_and_date_conditions",
     "DECLARE s VARCHAR2(10) := 'caixa 7'; d DATE := DATE '2024-03-15'; BEGIN\n"
     "  IF s LIKE 'caixa%' AND s <> 'x' AND d > DATE '2024-01-01' AND d = TRUNC(SYSDATE) THEN DBMS_OUTPUT.PUT_LINE('ok'); END IF;\n"
     "  IF LENGTH(s) = 7 AND TO_CHAR(d, 'YYYY') = '2024' THEN DBMS_OUTPUT.PUT_LINE(UPPER(s)); END IF; END;",
     "ok\nCAIXA 7\n"},
    {"simple_case",
     "DECLARE g CHAR(1) := 'B'; BEGIN CASE g WHEN 'A' THEN DBMS_OUTPUT.PUT_LINE('Excellent');\n"
     "  WHEN 'B' THEN DBMS_OUTPUT.PUT_LINE('Very Good'); ELSE DBMS_OUTPUT.PUT_LINE('No such grade'); END CASE; END;",
     "Very Good\n"},
    {"searched_case_without_match",
     "DECLARE n NUMBER := 5; BEGIN CASE WHEN n > 10 THEN NULL; WHEN n IS NULL THEN NULL; END CASE; END;",
     "error: ORA-06592: CASE not found while executing CASE statement\nORA-06512: at line 1"},
    {"case_selector_null_matches_nothing",
     "DECLARE n NUMBER; BEGIN CASE n WHEN NULL THEN DBMS_OUTPUT.PUT_LINE('null'); ELSE DBMS_OUTPUT.PUT_LINE('else'); END CASE; END;",
     "else\n"},
    {"loop_exit_when",
     "DECLARE i NUMBER := 0; s NUMBER := 0; BEGIN LOOP i := i + 1; s := s + i; EXIT WHEN i >= 10; END LOOP;\n"
     "  DBMS_OUTPUT.PUT_LINE(s); END;",
     "55\n"},
    {"while_loop",
     "DECLARE i NUMBER := 1; BEGIN WHILE i < 100 LOOP i := i * 3; END LOOP; DBMS_OUTPUT.PUT_LINE(i); END;", "243\n"},
    {"while_null_condition_never_runs",
     "DECLARE i NUMBER; BEGIN WHILE i < 3 LOOP DBMS_OUTPUT.PUT_LINE('ran'); EXIT; END LOOP; DBMS_OUTPUT.PUT_LINE('done'); END;",
     "done\n"},
    {"for_reverse", "BEGIN FOR i IN REVERSE 1..3 LOOP DBMS_OUTPUT.PUT_LINE(i); END LOOP; END;", "3\n2\n1\n"},
    {"for_empty_range", "BEGIN FOR i IN 5..1 LOOP DBMS_OUTPUT.PUT_LINE(i); END LOOP; DBMS_OUTPUT.PUT_LINE('none'); END;",
     "none\n"},
    {"for_bounds_rounded_once",
     "DECLARE n NUMBER := 2.6; BEGIN FOR i IN 1 .. n LOOP n := 10; DBMS_OUTPUT.PUT(i || ' '); END LOOP;\n"
     "  DBMS_OUTPUT.NEW_LINE; END;",
     "1 2 3 \n"},
    {"for_null_bound", "DECLARE n NUMBER; BEGIN FOR i IN 1..n LOOP NULL; END LOOP; END;",
     "error: ORA-06502: PL/SQL: numeric or value error: NULL value in FOR loop bound\nORA-06512: at line 1"},
    {"loop_index_is_read_only", "BEGIN FOR i IN 1..2 LOOP i := 5; END LOOP; END;",
     "error: ORA-06550: line 1, column 26:\nPLS-00363: expression 'I' cannot be used as an assignment target"},
    {"labelled_exit_leaves_the_outer_loop",
     "BEGIN <<outer>> FOR i IN 1..3 LOOP FOR j IN 1..3 LOOP\n"
     "  EXIT outer WHEN i * j = 4; DBMS_OUTPUT.PUT(i * j || ' '); END LOOP; END LOOP outer; DBMS_OUTPUT.NEW_LINE; END;",
     "1 2 3 2 \n"},
    {"continue_when",
     "BEGIN FOR i IN 1..5 LOOP CONTINUE WHEN MOD(i, 2) = 0; DBMS_OUTPUT.PUT(i); END LOOP; DBMS_OUTPUT.NEW_LINE; END;",
     "135\n"},
    {"return_leaves_every_block_and_loop",
     "BEGIN FOR i IN 1..3 LOOP BEGIN DBMS_OUTPUT.PUT_LINE(i); RETURN; END; END LOOP; DBMS_OUTPUT.PUT_LINE('after'); END;",
     "1\n"},
    {"exit_outside_a_loop", "BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (8); EXIT; END;",
     "error: ORA-06550: PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop"},
    {"nested_block_shadows",
     "DECLARE x NUMBER := 1; BEGIN DECLARE x NUMBER := 2; BEGIN DBMS_OUTPUT.PUT_LINE(x); END;\n"
     "  DBMS_OUTPUT.PUT_LINE(x); END;",
     "2\n1\n"},
};
INSTANTIATE_TEST_SUITE_P(Control, Blocks, ::testing::ValuesIn(controlCases),
                         [](const auto& info) { return std::string(info.param.name); });

const BlockCase sqlCases[] = {
    {"select_into",
     "DECLARE p NUMBER; o VARCHAR2(20); BEGIN SELECT peso, obs INTO p, o FROM kelmo_pcp.caixa WHERE id = 1;\n"
     "  DBMS_OUTPUT.PUT_LINE(o || ' ' || p); END;",
     "um 10.5\n"},
    {"select_into_no_row",
     "DECLARE\n  p NUMBER;\nBEGIN\n  SELECT peso INTO p FROM kelmo_pcp.caixa WHERE id = 9;\nEND;",
     "error: ORA-01403: no data found\nORA-06512: at line 4"},
    {"select_into_many_rows", "DECLARE p NUMBER; BEGIN SELECT peso INTO p FROM kelmo_pcp.caixa; END;",
     "error: ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1"},
    {"variables_bind_in_where_and_rownum",
     "DECLARE n NUMBER := 2; c NUMBER; BEGIN SELECT COUNT(*) INTO c FROM kelmo_pcp.caixa WHERE ROWNUM <= n;\n"
     "  DBMS_OUTPUT.PUT_LINE(c); END;",
     "2\n"},
    {"nextval_into_variable",
     "DECLARE a NUMBER; b NUMBER; BEGIN SELECT kelmo_pcp.seq_caixa.NEXTVAL INTO a FROM dual;\n"
     "  b := kelmo_pcp.seq_caixa.NEXTVAL; DBMS_OUTPUT.PUT_LINE(a || ' ' || b); END;",
     "100 110\n"},
    {"sql_rowcount",
     "BEGIN UPDATE kelmo_pcp.caixa SET peso = peso + 1 WHERE id < 3; DBMS_OUTPUT.PUT_LINE(SQL%ROWCOUNT);\n"
     "  DELETE kelmo_pcp.caixa WHERE id = 9; IF SQL%NOTFOUND THEN DBMS_OUTPUT.PUT_LINE('none'); END IF; END;",
     "2\nnone\n"},
    {"column_wins_over_variable",
     "DECLARE id NUMBER := 1; c NUMBER; BEGIN SELECT COUNT(*) INTO c FROM kelmo_pcp.caixa WHERE id = id;\n"
     "  DBMS_OUTPUT.PUT_LINE(c); END;",
     "3\n"},
    {"insert_values_take_variables",
     "DECLARE id NUMBER := 7; obs VARCHAR2(20) := 'sete'; BEGIN INSERT INTO kelmo_pcp.caixa (id, obs) VALUES (id, obs);\n"
     "  SELECT obs INTO obs FROM kelmo_pcp.caixa WHERE id = 7; DBMS_OUTPUT.PUT_LINE(obs); END;",
     "sete\n"},
    {"cursor_for_loop_over_a_query",
     "BEGIN FOR r IN (SELECT id, obs FROM kelmo_pcp.caixa ORDER BY id DESC) LOOP\n"
     "  DBMS_OUTPUT.PUT_LINE(r.id || '=' || r.obs); END LOOP; END;",
     "3=tres\n2=dois\n1=um\n"},
    {"cursor_loop_sees_the_rows_of_its_start",
     "BEGIN FOR r IN (SELECT id FROM kelmo_pcp.caixa ORDER BY id) LOOP\n"
     "  INSERT INTO kelmo_pcp.caixa (id) VALUES (r.id + 10); END LOOP;\n"
     "  FOR r IN (SELECT COUNT(*) n FROM kelmo_pcp.caixa) LOOP DBMS_OUTPUT.PUT_LINE(r.n); END LOOP; END;",
     "6\n"},
    {"explicit_cursor_with_parameter_and_attributes",
     "DECLARE\n  CURSOR c (minimo NUMBER) IS SELECT id, peso FROM kelmo_pcp.caixa WHERE peso >= minimo ORDER BY id;\n"
     "  i NUMBER; p NUMBER;\nBEGIN\n  IF NOT c%ISOPEN THEN OPEN c(10); END IF;\n"
     "  LOOP FETCH c INTO i, p; EXIT WHEN c%NOTFOUND; DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT || ':' || i); END LOOP;\n"
     "  DBMS_OUTPUT.PUT_LINE(c%ROWCOUNT); CLOSE c;\nEND;",
     "1:1\n2:2\n2\n"},
    {"cursor_for_loop_over_a_declared_cursor",
     "DECLARE CURSOR c IS SELECT obs FROM kelmo_pcp.caixa WHERE criada IS NOT NULL ORDER BY id;\n"
     "BEGIN FOR r IN c LOOP DBMS_OUTPUT.PUT_LINE(r.obs); END LOOP; END;",
     "um\ntres\n"},
    {"rowtype_record",
     "DECLARE r kelmo_pcp.caixa%ROWTYPE; BEGIN SELECT * INTO r FROM kelmo_pcp.caixa WHERE id = 3;\n"
     "  r.peso := 1.23456; DBMS_OUTPUT.PUT_LINE(r.obs || ' ' || r.peso || ' ' || r.criada); END;",
     "tres 1.235 03/03/2024\n"},
    {"cursor_rowtype_record",
     "DECLARE CURSOR c IS SELECT id, obs FROM kelmo_pcp.caixa ORDER BY id; r c%ROWTYPE;\n"
     "BEGIN OPEN c; FETCH c INTO r; FETCH c INTO r; CLOSE c; DBMS_OUTPUT.PUT_LINE(r.id || r.obs); END;",
     "2dois\n"},
    {"into_list_of_another_length", "DECLARE n NUMBER; BEGIN SELECT id, obs INTO n FROM kelmo_pcp.caixa WHERE id = 1; END;",
     "error: ORA-06550: line 1, column 45:\nPLS-00394: wrong number of values in the INTO list of a FETCH statement"},
    {"fetch_from_a_closed_cursor",
     "DECLARE CURSOR c IS SELECT id FROM kelmo_pcp.caixa; i NUMBER; BEGIN FETCH c INTO i; END;",
     "error: ORA-01001: invalid cursor\nORA-06512: at line 1"},
    {"open_an_open_cursor",
     "DECLARE CURSOR c IS SELECT id FROM kelmo_pcp.caixa; BEGIN OPEN c; OPEN c; END;",
     "error: ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 1"},
};
INSTANTIATE_TEST_SUITE_P(Sql, Blocks, ::testing::ValuesIn(sqlCases),
                         [](const auto& info) { return std::string(info.param.name); });

const BlockCase exceptionCases[] = {
    {"zero_divide_handled",
     "DECLARE x NUMBER; BEGIN x := 1 / 0; EXCEPTION WHEN ZERO_DIVIDE THEN\n"
     "  DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     "-1476 ORA-01476: divisor is equal to zero\n"},
    {"no_data_found_code_is_100",
     "DECLARE p NUMBER; BEGIN SELECT peso INTO p FROM kelmo_pcp.caixa WHERE id = 9;\n"
     "EXCEPTION WHEN TOO_MANY_ROWS THEN NULL; WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     "100\n"},
    {"sqlcode_outside_a_handler", "BEGIN DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     "0 ORA-0000: normal, successful completion\n"},
    {"user_exception",
     "DECLARE falta EXCEPTION; BEGIN RAISE falta; EXCEPTION WHEN falta THEN\n"
     "  DBMS_OUTPUT.PUT_LINE(SQLCODE || ' ' || SQLERRM); END;",
     "1 User-Defined Exception\n"},
    {"user_exception_unhandled", "DECLARE\n  falta EXCEPTION;\nBEGIN\n  RAISE falta;\nEND;",
     "error: ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 4"},
    {"exception_init_names_an_oracle_error",
     "DECLARE duplicada EXCEPTION; PRAGMA EXCEPTION_INIT(duplicada, -1);\n"
     "BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (1); EXCEPTION WHEN duplicada THEN DBMS_OUTPUT.PUT_LINE(SQLCODE); END;",
     "-1\n"},
    {"dup_val_on_index",
     "BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (2); EXCEPTION WHEN DUP_VAL_ON_INDEX THEN DBMS_OUTPUT.PUT_LINE('dup'); END;",
     "dup\n"},
    {"invalid_number_in_sql",
     "BEGIN UPDATE kelmo_pcp.caixa SET peso = TO_NUMBER(obs); EXCEPTION WHEN INVALID_NUMBER THEN DBMS_OUTPUT.PUT_LINE('inv'); END;",
     "inv\n"},
    {"value_error_handled",
     "DECLARE s VARCHAR2(2); BEGIN s := 'abc'; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('value'); END;",
     "value\n"},
    {"raise_application_error",
     "BEGIN\n  RAISE_APPLICATION_ERROR(-20001, 'caixa ' || 7 || ' sem peso');\nEND;",
     "error: ORA-20001: caixa 7 sem peso\nORA-06512: at line 2"},
    {"raise_application_error_handled",
     "BEGIN RAISE_APPLICATION_ERROR(-20999, 'x'); EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE(SQLCODE || SQLERRM); END;",
     "-20999ORA-20999: x\n"},
    {"raise_application_error_out_of_range", "BEGIN RAISE_APPLICATION_ERROR(-1, 'x'); END;",
     "error: ORA-21000: error number argument to raise_application_error of -1 is out of range\nORA-06512: at line 1"},
    {"reraise_reaches_the_outer_handler",
     "BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('inner'); RAISE; END;\n"
     "EXCEPTION WHEN NO_DATA_FOUND THEN DBMS_OUTPUT.PUT_LINE('outer ' || SQLERRM); END;",
     "inner\nouter ORA-01403: no data found\n"},
    {"declaration_error_skips_its_own_handlers",
     "BEGIN DECLARE n NUMBER(1) := 10; BEGIN NULL; EXCEPTION WHEN OTHERS THEN DBMS_OUTPUT.PUT_LINE('inner'); END;\n"
     "EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('outer'); END;",
     "outer\n"},
    {"handler_error_goes_outward",
     "BEGIN BEGIN RAISE ZERO_DIVIDE; EXCEPTION WHEN ZERO_DIVIDE THEN RAISE VALUE_ERROR; WHEN VALUE_ERROR THEN\n"
     "  DBMS_OUTPUT.PUT_LINE('same block'); END; EXCEPTION WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE('outer'); END;",
     "outer\n"},
    {"reraise_outside_a_handler", "BEGIN RAISE; END;",
     "error: ORA-06550: PLS-00367: a RAISE statement with no exception name must be inside an exception handler"},
    {"undeclared_exception", "BEGIN NULL; EXCEPTION WHEN NO_SUCH THEN NULL; END;",
     "error: ORA-06550: line 1, column 28:\nPLS-00201: identifier 'NO_SUCH' must be declared"},
    {"output_kept_when_the_block_fails", "BEGIN DBMS_OUTPUT.PUT_LINE('before'); RAISE TOO_MANY_ROWS; END;",
     "before\nerror: ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1"},
};
INSTANTIATE_TEST_SUITE_P(Exceptions, Blocks, ::testing::ValuesIn(exceptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

const BlockCase syntaxCases[] = {
    {"missing_expression", "DECLARE\n  x NUMBER;\nBEGIN\n  x := ;\nEND;",
     "error: ORA-06550: line 4, column 8:\nPLS-00103: Encountered the symbol \";\" when expecting one of the following: "
     "an expression"},
    {"missing_end_if", "BEGIN\n  IF 1 = 1 THEN NULL;\nEND;",
     "error: ORA-06550: line 3, column 4:\nPLS-00103: Encountered the symbol \";\" when expecting one of the following: "
     "IF"},
    {"sql_error_names_its_place", "DECLARE n NUMBER;\nBEGIN\n  SELECT 1 INTO n FORM dual;\nEND;",
     "error: ORA-06550: line 3, column 24:\nPL/SQL: ORA-00923: FROM keyword not found where expected"},
    {"unknown_procedure", "BEGIN kelmo.nada(1); END;",
     "error: ORA-06550: PLS-00201: identifier 'KELMO.NADA' must be declared"},
    {"merge_error_names_its_place", "BEGIN\n  MERGE INTO kelmo_pcp.caixa c USING dual d\n    (c.id = 1) WHEN MATCHED THEN UPDATE SET obs = 'x';\nEND;",
     "error: ORA-06550: line 3, column 5:\nPL/SQL: ORA-00969: missing ON keyword"},
    {"select_without_into", "BEGIN SELECT 1 FROM dual; END;",
     "error: ORA-06550: line 1, column 7:\nPLS-00428: an INTO clause is expected in this SELECT statement"},
};
INSTANTIATE_TEST_SUITE_P(Syntax, Blocks, ::testing::ValuesIn(syntaxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlSql, UnhandledExceptionUndoesTheWholeBlock)
{
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (4); UPDATE kelmo_pcp.caixa SET obs = 'x';\n"
                       "  RAISE_APPLICATION_ERROR(-20000, 'stop'); END;"),
              "error: ORA-20000: stop\nORA-06512: at line 2");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n");
    EXPECT_EQ(show(query("select count(*) from kelmo_pcp.caixa where obs = 'x'")), "[0]\n");
}

TEST_F(PlSql, HandledExceptionKeepsWhatRanBeforeAndTheHandlersWork)
{
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (4);\n"
                       "  INSERT INTO kelmo_pcp.caixa (id) VALUES (1);\n"
                       "  INSERT INTO kelmo_pcp.caixa (id) VALUES (6);\n"
                       "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN INSERT INTO kelmo_pcp.caixa (id) VALUES (5); END;"),
              "");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n[4]\n[5]\n");
}

TEST_F(PlSql, BlockInsideATransactionIsUndoneAloneWhenItFails)
{
    session_->setAutoCommit(false);
    run("insert into kelmo_pcp.caixa (id) values (4)");
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (5); RAISE NO_DATA_FOUND; END;"),
              "error: ORA-01403: no data found\nORA-06512: at line 1");
    run("rollback");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n");
}

TEST_F(PlSql, CommitInsideKeepsWhatCameBeforeItWhenTheRestFails)
{
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (4); COMMIT;\n"
                       "  INSERT INTO kelmo_pcp.caixa (id) VALUES (5); RAISE_APPLICATION_ERROR(-20000, 'x'); END;"),
              "error: ORA-20000: x\nORA-06512: at line 2");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n[4]\n");
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (6); ROLLBACK WORK;\n"
                       "  INSERT INTO kelmo_pcp.caixa (id) VALUES (7); END;"),
              "");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n[4]\n[7]\n");
}

TEST_F(PlSql, CommitInsideEndsTheTransactionBeganBeforeTheBlock)
{
    session_->setAutoCommit(false);
    run("insert into kelmo_pcp.caixa (id) values (4)");
    EXPECT_EQ(outputOf("BEGIN INSERT INTO kelmo_pcp.caixa (id) VALUES (5); COMMIT; INSERT INTO kelmo_pcp.caixa (id) VALUES (6); END;"),
              "");
    run("rollback");
    EXPECT_EQ(ids(), "[1]\n[2]\n[3]\n[4]\n[5]\n");
    EXPECT_EQ(outputOf("BEGIN SAVEPOINT a; END;"),
              "error: ORA-06550: line 1, column 7:\nPLS-00999: implementation restriction: savepoints are not supported "
              "inside a block");
}

TEST_F(PlSql, OutputOnlyWhileEnabled)
{
    session_->enableServerOutput(false);
    EXPECT_EQ(outputOf("BEGIN DBMS_OUTPUT.PUT_LINE('lost'); DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT('a');\n"
                       "  DBMS_OUTPUT.PUT_LINE(NULL); DBMS_OUTPUT.PUT_LINE(SYSDATE); END;"),
              "a\n15/03/2024\n");
    EXPECT_EQ(outputOf("BEGIN NULL; END;"), "");
}

TEST_F(PlSql, EndlessLoopStopsAtTheTimeLimitWhateverItsHandlers)
{
    session_->setCallTimeLimit(std::chrono::milliseconds(50));
    EXPECT_EQ(outputOf("BEGIN LOOP BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END;"),
              "error: ORA-00040: active time limit exceeded - call aborted");
    session_->setCallTimeLimit(std::chrono::milliseconds(0));
    EXPECT_EQ(outputOf("BEGIN DBMS_OUTPUT.PUT_LINE('next runs'); END;"), "next runs\n");
}

TEST_F(PlSql, CancelFromAnotherThreadStopsTheBlock)
{
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        session_->cancel();
    });
    const std::string result = outputOf("DECLARE i NUMBER := 0; BEGIN WHILE TRUE LOOP i := i + 1; END LOOP; END;");
    canceller.join();
    EXPECT_EQ(result, "error: ORA-01013: user requested cancel of current operation");
}

TEST_F(PlSql, DeepNestingIsAClearError)
{
    std::string block;
    for (int i = 0; i < 300; ++i)
        block += "BEGIN ";
    block += "NULL;";
    for (int i = 0; i < 300; ++i)
        block += " END;";
    EXPECT_EQ(outputOf(block).substr(0, 49), "error: ORA-06550: line 1, column 1207:\nPLS-00123:");
}

TEST_F(PlSql, HostBindsStillReachTheBlock)
{
    EXPECT_EQ(errorCode("BEGIN UPDATE kelmo_pcp.caixa SET obs = :o WHERE id = :i; END;", {{"o", std::string("z")}, {"i", 2.0}}),
              0);
    EXPECT_EQ(session_->rowsAffected(), 1);
    EXPECT_EQ(show(query("select obs from kelmo_pcp.caixa where id = 2")), "['z']\n");
}

}  // namespace
}  // namespace engine::test
