// Sessions on one file: a half-read result blocks no writer and hides nothing
// committed from the next statement; writers wait for each other's lock, and a
// lock not had in time is ORA-00054 naming what the statement wanted to change.
#include "engine_test_support.h"

#include <chrono>
#include <future>
#include <thread>

namespace engine::test {
namespace {

constexpr int kShortLockTimeoutMs = 300;

class Concurrency : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        script("create table kelmo.lote (id number primary key, peso number);"
               "insert into kelmo.lote values (1, 10);"
               "insert into kelmo.lote values (2, 20);"
               "insert into kelmo.lote values (3, 30);"
               "create sequence kelmo.seq_peso;");
    }

    // Another program on the same file, with its own lock timeout.
    std::unique_ptr<Session> otherSession(int lockTimeoutMs = 5000)
    {
        others_.push_back(Database::open(plantLocation(), {.lockTimeoutMs = lockTimeoutMs}));
        return others_.back()->connectAsOwner();
    }

    static Rows rest(data::Cursor& cursor)
    {
        Rows rows;
        std::vector<Value> row;
        while (cursor.fetch(row))
            rows.push_back(row);
        return rows;
    }

    std::vector<std::shared_ptr<Database>> others_;
};

TEST_F(Concurrency, AHalfReadResultBlocksNoWriterAndKeepsItsOwnView)
{
    auto screen = session_->execute("select id from kelmo.lote order by id");
    std::vector<Value> first;
    ASSERT_TRUE(screen->fetch(first));

    auto writer = otherSession(kShortLockTimeoutMs);
    writer->execute("insert into kelmo.lote values (4, 40)");

    // The session that holds the result writes too, after the other's commit.
    run("insert into kelmo.lote values (5, 50)");
    EXPECT_EQ(show(rest(*screen)), "[2]\n[3]\n");
    EXPECT_EQ(show(scalar("select count(*) from kelmo.lote")), "5");
    EXPECT_EQ(show(rest(*writer->execute("select count(*) from kelmo.lote"))), "[5]\n");
}

TEST_F(Concurrency, TheNextQuerySeesWhatOthersCommittedWhileAResultWasHalfRead)
{
    auto screen = session_->execute("select id from kelmo.lote order by id");
    std::vector<Value> first;
    ASSERT_TRUE(screen->fetch(first));
    otherSession()->execute("update kelmo.lote set peso = 99 where id = 1");
    EXPECT_EQ(show(scalar("select peso from kelmo.lote where id = 1")), "99");
    EXPECT_EQ(show(rest(*screen)), "[2]\n[3]\n");
}

TEST_F(Concurrency, AWriterWaitsForAnotherWritersCommit)
{
    session_->setAutoCommit(false);
    run("update kelmo.lote set peso = 11 where id = 1");
    auto other = otherSession();
    auto waiting = std::async(std::launch::async,
                              [&other] { other->execute("update kelmo.lote set peso = peso + 1 where id = 1"); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    run("commit");
    waiting.get();
    EXPECT_EQ(show(scalar("select peso from kelmo.lote where id = 1")), "12");
}

// NEXTVAL changes its sequence: a query that calls it writes, and waits as writers do.
TEST_F(Concurrency, AQueryAdvancingASequenceWaitsForAnotherWritersCommit)
{
    session_->setAutoCommit(false);
    run("update kelmo.lote set peso = 11 where id = 1");
    auto other = otherSession();
    auto waiting = std::async(std::launch::async, [&other] {
        return show(rest(*other->execute("select kelmo.seq_peso.nextval from dual")));
    });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    run("commit");
    EXPECT_EQ(waiting.get(), "[1]\n");
    EXPECT_EQ(show(scalar("select kelmo.seq_peso.nextval from dual")), "2");
}

// Ways a transaction's work is undone after it took numbers from a sequence.
struct UndoneCase {
    const char* name;
    bool autoCommit;
    std::vector<const char*> statements;  // run in turn; those that fail break the key
    int numbersTaken;
};

std::ostream& operator<<(std::ostream& out, const UndoneCase& c) { return out << c.name; }

const UndoneCase undoneCases[] = {
    {"explicit_rollback",
     false,
     {"select kelmo.seq_peso.nextval from dual", "insert into kelmo.lote values (kelmo.seq_peso.nextval + 10, 0)",
      "rollback"},
     2},
    {"failed_statement_in_a_committed_transaction",
     false,
     {"insert into kelmo.lote values (kelmo.seq_peso.nextval + 10, 0)",
      "insert into kelmo.lote values (3, kelmo.seq_peso.nextval)", "commit"},
     2},
    {"failed_statement_then_rollback",
     false,
     {"insert into kelmo.lote values (1, kelmo.seq_peso.nextval)", "rollback"},
     1},
    {"failed_statement_on_its_own", true, {"insert into kelmo.lote values (2, kelmo.seq_peso.nextval)"}, 1},
    {"failed_block",
     true,
     {"BEGIN insert into kelmo.lote values (kelmo.seq_peso.nextval + 10, 0);"
      " insert into kelmo.lote values (kelmo.seq_peso.nextval, 0); END;"},
     2},
};

class SequenceAfterUndo : public Concurrency, public ::testing::WithParamInterface<UndoneCase> {};

// A sequence's number is handed out once, whatever becomes of the transaction
// that took it.
TEST_P(SequenceAfterUndo, NeverHandsOutANumberTwice)
{
    session_->setAutoCommit(GetParam().autoCommit);
    for (const char* statement : GetParam().statements) {
        try {
            run(statement);
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), 1) << statement;  // the key already there
        }
    }
    const std::string next = std::to_string(GetParam().numbersTaken + 1);
    EXPECT_EQ(show(rest(*otherSession()->execute("select kelmo.seq_peso.nextval from dual"))), "[" + next + "]\n");
    session_->setAutoCommit(true);
    EXPECT_EQ(show(scalar("select kelmo.seq_peso.currval from dual")), std::to_string(GetParam().numbersTaken));
}

INSTANTIATE_TEST_SUITE_P(Engine, SequenceAfterUndo, ::testing::ValuesIn(undoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer waiting for the sequence while a transaction that took from it
// rolls back goes on after the numbers taken.
TEST_F(Concurrency, ARollbackGivesNoWaitingWriterANumberTakenBefore)
{
    session_->setAutoCommit(false);
    run("select kelmo.seq_peso.nextval from dual");
    run("select kelmo.seq_peso.nextval from dual");
    auto other = otherSession();
    auto waiting = std::async(std::launch::async, [&other] {
        return show(rest(*other->execute("select kelmo.seq_peso.nextval from dual")));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // lets it reach the lock
    run("rollback");
    EXPECT_EQ(waiting.get(), "[3]\n");
}

struct LockCase {
    const char* name;
    const char* statement;
    const char* object;
};

std::ostream& operator<<(std::ostream& out, const LockCase& c) { return out << c.name; }

const LockCase lockCases[] = {
    {"insert", "insert into kelmo.lote values (9, 90)", "KELMO.LOTE"},
    {"update", "update kelmo.lote set peso = 0", "KELMO.LOTE"},
    {"delete", "delete kelmo.lote where id = 1", "KELMO.LOTE"},
    {"block", "BEGIN update kelmo.lote set peso = 0; END;", "KELMO.LOTE"},
    {"create_index", "create index kelmo.lote_peso on kelmo.lote (peso)", "KELMO.LOTE"},
    {"create_sequence", "create sequence kelmo.seq_lote", "KELMO.SEQ_LOTE"},
    {"drop_table", "drop table kelmo.lote", "KELMO.LOTE"},
    {"nextval_query", "select kelmo.seq_peso.nextval from dual", "KELMO.SEQ_PESO"},
};

class LockNotHadInTime : public Concurrency, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockNotHadInTime, IsOra00054NamingTheObjectAndChangesNothing)
{
    session_->setAutoCommit(false);
    run("update kelmo.lote set peso = 11 where id = 1");
    auto other = otherSession(kShortLockTimeoutMs);
    try {
        other->execute(GetParam().statement);
        ADD_FAILURE() << "ran while another session held the lock";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), 54) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().object), std::string::npos) << error.what();
    }
    run("commit");
    EXPECT_EQ(show(query("select id, peso from kelmo.lote order by id")), "[1, 11]\n[2, 20]\n[3, 30]\n");
    other->execute(GetParam().statement);  // the lock is free again
}

INSTANTIATE_TEST_SUITE_P(Engine, LockNotHadInTime, ::testing::ValuesIn(lockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::test
