// A lookup screen and another program on one plant file: the screen's query
// holds a half-read result (rows are fetched as the grid reaches them) while
// plantdb, in a process of its own, writes and commits.
#include "support/plant_database.h"

#include "platform/data/query.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace test_plant;

namespace {

struct Finished {
    int exitCode = -1;
    std::string err;
};

Finished plantdbSql(const std::string& path, const std::string& script)
{
    QProcess process;
    process.start(PLANTDB_EXECUTABLE, {"sql", QString::fromStdString(path)});
    EXPECT_TRUE(process.waitForStarted());
    process.write(script.data(), static_cast<qint64>(script.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardError().toStdString()};
}

int rowsOf(const char* sql)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(QString::fromLatin1(sql));
    query.open();
    return query.recordCount();
}

TEST(ScreenAndWriter, TheWriterCommitsWhileTheScreenHoldsAHalfReadResult)
{
    PlantFile plant;
    auto dataBase = openDataBase(QString::fromStdString(plant.path()));
    for (int i = 1; i <= 3; ++i)
        runOnDataBase(QStringLiteral("insert into kelmo.cidade (codigo_cidade, nome) values (%1, 'linha')").arg(i));

    data::Query screen;
    screen.setDatabaseName(QStringLiteral("Data_Base"));
    screen.sql().add(QStringLiteral("select codigo_cidade from kelmo.cidade order by codigo_cidade"));
    screen.open();
    ASSERT_FALSE(screen.allRowsFetched());

    const Finished writer = plantdbSql(plant.path(), "insert into kelmo.cidade (codigo_cidade, nome) values (4, 'nova');\n"
                                                     "update kelmo.cidade set uf = 'SC' where codigo_cidade = 1;\n");
    EXPECT_EQ(writer.exitCode, 0) << writer.err;
    EXPECT_EQ(writer.err, "");

    // The screen reads on in the view it opened with; its next query sees the commit.
    EXPECT_EQ(screen.recordCount(), 3);
    EXPECT_EQ(rowsOf("select codigo_cidade from kelmo.cidade"), 4);
    EXPECT_EQ(rowsOf("select codigo_cidade from kelmo.cidade where uf = 'SC'"), 1);
}

}  // namespace
