// libFuzzer target: any text run as a script of statements on a small plant
// file, so that the Oracle functions' format parsing, LIKE, DDL, sequences and
// the error mapping run too. Every refusal must be an Oracle error, and
// ORA-00600 (an internal error: SQLite's failure passed through) is a finding.
#include "platform/engine/engine.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kSchema = R"(
create table kelmo_pcp.lote_entrada (id_lote_entrada number primary key, numero_caixa number,
  peso number(12,3), data_etiqueta date, id_camara number, obs varchar2(20));
create table kelmo_mat.camara (id_camara number primary key, descricao varchar2(40));
create index kelmo_pcp.ix_caixa on kelmo_pcp.lote_entrada (numero_caixa);
create sequence kelmo_pcp.seq start with 1;
insert into kelmo_mat.camara values (1, 'Camara fria');
insert into kelmo_mat.camara values (2, NULL);
insert into kelmo_pcp.lote_entrada values (1, 1001, 12.5, to_date('15/03/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'), 1, 'a');
insert into kelmo_pcp.lote_entrada values (2, 1002, NULL, NULL, 2, NULL);
insert into kelmo_pcp.lote_entrada values (3, NULL, 0.001, to_date('01/01/2000', 'DD/MM/YYYY'), NULL, 'x%_y');
)";

// The plant, made once and kept open. Each input runs in a transaction rolled
// back at its end; only an input that committed (COMMIT, DDL) costs a fresh
// copy of the pristine file.
class Plant {
public:
    Plant()
    {
        char pattern[] = "/tmp/execute-fuzzer-XXXXXX";
        folder_ = mkdtemp(pattern);
        pristine_ = (folder_ / "pristine.db").string();
        working_ = (folder_ / "plant.db").string();
        engine::Database::open(pristine_, {.create = true})->connectAsOwner()->runScript(kSchema);
        restore();
    }
    ~Plant()
    {
        database_.reset();
        sqlite3_close_v2(watcher_);
        std::filesystem::remove_all(folder_);
    }

    std::unique_ptr<engine::Session> session()
    {
        auto session = database_->connectAsOwner();
        session->setAutoCommit(false);
        // A block's endless loop is a refusal (ORA-00040), not a hang.
        session->setCallTimeLimit(std::chrono::seconds(2));
        session->enableServerOutput(true);
        return session;
    }

    // Call once the input's session is gone.
    void undoCommits()
    {
        if (dataVersion() != cleanVersion_)
            restore();
    }

private:
    void restore()
    {
        database_.reset();
        sqlite3_close_v2(watcher_);
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::remove(working_ + suffix);
        std::filesystem::copy_file(pristine_, working_, std::filesystem::copy_options::overwrite_existing);
        database_ = engine::Database::open(working_);
        database_->setClock([] { return 45366.4375; });
        // Another connection's view of the file: its data version moves when any session commits.
        if (sqlite3_open_v2(working_.c_str(), &watcher_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        cleanVersion_ = dataVersion();
    }

    int dataVersion() const
    {
        sqlite3_stmt* statement = nullptr;
        int version = -1;
        if (sqlite3_prepare_v2(watcher_, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return version;
    }

    std::filesystem::path folder_;
    std::string pristine_;
    std::string working_;
    std::shared_ptr<engine::Database> database_;
    sqlite3* watcher_ = nullptr;
    int cleanVersion_ = 0;
};

void checkRefusal(const std::string& statement, const data::DatabaseError& error)
{
    const std::string message = error.what();
    if (error.code() != 0 && message.rfind("ORA-", 0) == 0 && error.code() != 600)
        return;
    std::fprintf(stderr, "statement: %s\nerror: %s\n", statement.c_str(), message.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Plant plant;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> statements;
    try {
        statements = engine::splitScript(text);
    } catch (const data::DatabaseError& error) {
        checkRefusal(text, error);
        return 0;
    }
    {
        auto session = plant.session();
        for (const std::string& statement : statements) {
            try {
                auto cursor = session->execute(statement);
                std::vector<data::Value> row;
                for (int rows = 0; rows < 1000 && cursor->fetch(row); ++rows) {
                }
            } catch (const data::DatabaseError& error) {
                checkRefusal(statement, error);
            }
            session->takeServerOutput();
        }
    }
    plant.undoCommits();
    return 0;
}
