// The demo plant on a PostgreSQL server, filled through COPY: the same rows
// as in a file from the same seed, readable by a terminal with the role, and
// a filled plant refused as it was.
#include "demo_test_support.h"

#include "platform/engine/postgres/connection.h"
#include "server/plant_server.h"
#include "platform/engine/postgres/connection.h"
#include "support/postgres_cluster.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace demo_test {
namespace {

using test_plant::postgresCluster;

std::string firstValue(const std::string& address, const std::string& sql)
{
    return std::string(engine::postgres::Connection::open(address)->execute(sql).text(0, 0));
}

// Every index, key and foreign key of the plant's schemas, as the server would make it again.
std::string keysAndIndexes(const std::string& address)
{
    return firstValue(address, "SELECT string_agg(d, E'\\n' ORDER BY d) FROM ("
                               " SELECT indexdef d FROM pg_indexes WHERE schemaname LIKE 'KELMO%'"
                               " UNION ALL SELECT conrelid::regclass || ' ' || conname || ' ' ||"
                               " pg_get_constraintdef(oid) || ' ' || convalidated FROM pg_constraint"
                               " WHERE connamespace::regnamespace::text LIKE '\"KELMO%') defs");
}

// A fill of many batches of rows: the keys and indexes, set aside while the
// rows came in, are built again as they were.
TEST(DemoServer, ManyBatchesLeaveTheKeysAndIndexesAsTheyWere)
{
    const std::string address = postgresCluster().createOwnedDatabase();
    server::createPlantDatabase(address, {test_plant::adminPassword(), test_plant::rolePassword()},
                                test_plant::kHashIterations);
    const std::string labelIndexes =
        "SELECT string_agg(indexrelid::text, ',' ORDER BY indexrelid) FROM pg_index"
        " WHERE indrelid = '\"KELMO_PCP\".\"LOTE_ENTRADA\"'::regclass";
    const std::string made = keysAndIndexes(address);
    ASSERT_NE(made.find("FOREIGN KEY"), std::string::npos);
    const std::string madeLabelIndexes = firstValue(address, labelIndexes);
    plantdb::demo::generateDemoPlant({address, 40000, 5, {}});
    EXPECT_NE(firstValue(address, labelIndexes), madeLabelIndexes);  // built again, so set aside
    EXPECT_EQ(keysAndIndexes(address), made);
}

TEST(DemoServer, HoldsTheRowsAFileHoldsFromTheSameSeed)
{
    const std::string address = postgresCluster().createOwnedDatabase();
    server::createPlantDatabase(address, {test_plant::adminPassword(), test_plant::rolePassword()},
                                test_plant::kHashIterations);
    const auto summary = plantdb::demo::generateDemoPlant({address, 120, 11, {}});
    QTemporaryDir dir;
    const std::string file = newPlantFile(dir, "plant.db");
    EXPECT_EQ(plantdb::demo::generateDemoPlant({file, 120, 11, {}}).rows, summary.rows);

    auto onServer = librarySession(address);
    auto onFile = librarySession(file);
    for (const char* table : {"kelmo_pcp.lote_entrada", "kelmo_pcp.enderecamento_caixa", "kelmo_fis.empresa",
                              "kelmo_ven.item_pedido", "kelmo_mat.nota_entrada"}) {
        const std::string count = std::string("select count(*) n from ") + table;
        EXPECT_EQ(text(query(*onServer, count), 0, "N"), text(query(*onFile, count), 0, "N")) << table;
    }
    // The planner knows the new rows at once: the tables were vacuumed and
    // analyzed, not left to autovacuum.
    const engine::postgres::Result unanalyzed = engine::postgres::Connection::open(address)->execute(
        "SELECT relname FROM pg_stat_user_tables WHERE schemaname LIKE 'KELMO%'"
        " AND (last_analyze IS NULL OR last_vacuum IS NULL)");
    EXPECT_EQ(unanalyzed.rows(), 0) << unanalyzed.text(0, 0);
    // Every storage movement at the same second: a DATE holds whole seconds on both.
    const std::string movements = "select to_char(sum((data - date '2000-01-01') * 86400)) s,"
                                  " to_char(sum((data_saida - date '2000-01-01') * 86400)) o"
                                  " from kelmo_pcp.enderecamento_caixa";
    EXPECT_EQ(text(query(*onServer, movements), 0, "S"), text(query(*onFile, movements), 0, "S"));
    EXPECT_EQ(text(query(*onServer, movements), 0, "O"), text(query(*onFile, movements), 0, "O"));
    const std::string label = "select max(data_producao) d, sum(peso) p from kelmo_pcp.lote_entrada";
    EXPECT_EQ(text(query(*onServer, label), 0, "D"), text(query(*onFile, label), 0, "D"));
    EXPECT_EQ(text(query(*onServer, label), 0, "P"), text(query(*onFile, label), 0, "P"));

    try {
        plantdb::demo::generateDemoPlant({address, 120, 12, {}});
        ADD_FAILURE() << "filled twice";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("already holds plant data"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find(postgresCluster().superuserPassword()), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace demo_test
