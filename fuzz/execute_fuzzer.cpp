// libFuzzer target: any text run as a script of statements on a small plant
// file, so that the Oracle functions' format parsing, LIKE, DDL, sequences and
// the error mapping run too. Every refusal must be an Oracle error, and
// ORA-00600 (an internal error: SQLite's failure passed through) is a finding.
#include "platform/engine/engine.h"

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

// The pristine plant, made once; every input runs on a fresh copy of it.
struct Plant {
    std::filesystem::path folder;
    std::string pristine;
    std::string working;

    Plant()
    {
        char pattern[] = "/tmp/execute-fuzzer-XXXXXX";
        folder = mkdtemp(pattern);
        pristine = (folder / "pristine.db").string();
        working = (folder / "plant.db").string();
        auto database = engine::Database::open(pristine, {.create = true});
        database->connectAsOwner()->runScript(kSchema);
    }
    ~Plant() { std::filesystem::remove_all(folder); }

    std::shared_ptr<engine::Database> fresh() const
    {
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::remove(working + suffix);
        std::filesystem::copy_file(pristine, working, std::filesystem::copy_options::overwrite_existing);
        auto database = engine::Database::open(working);
        database->setClock([] { return 45366.4375; });
        return database;
    }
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
    static const Plant plant;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> statements;
    try {
        statements = engine::splitScript(text);
    } catch (const data::DatabaseError& error) {
        checkRefusal(text, error);
        return 0;
    }
    auto database = plant.fresh();
    auto session = database->connectAsOwner();
    for (const std::string& statement : statements) {
        try {
            auto cursor = session->execute(statement);
            std::vector<data::Value> row;
            for (int rows = 0; rows < 1000 && cursor->fetch(row); ++rows) {
            }
        } catch (const data::DatabaseError& error) {
            checkRefusal(statement, error);
        }
    }
    return 0;
}
