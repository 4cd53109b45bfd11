// A real SQLite database file in a temporary folder, and a fixture whose
// database "Data_Base" runs on it through the SQLITE driver.
#pragma once

#include "platform/data/database.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The statement throws a DatabaseError whose text contains `text`.
#define EXPECT_ERROR(statement, text) \
    EXPECT_THAT([&] { statement; }, testing::ThrowsMessage<data::DatabaseError>(testing::HasSubstr(text)))

namespace data::test {

class TestDatabaseFile {
public:
    // Creates the file with a table `carton` (id INTEGER, label TEXT, weight REAL,
    // packed DATE) holding `cartons` rows: id i, label "C<i>", weight i * 1.5,
    // packed 2024-03-01 plus i days.
    explicit TestDatabaseFile(int cartons = 5);
    QString path() const { return path_; }
    QStringList parameters() const { return {"PATH=" + path_}; }
    // Runs SQL directly on the file, outside the layer.
    void exec(const std::string& sql) const;
    long long count(const std::string& table) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

class DataTest : public ::testing::Test {
protected:
    DataTest();

    TestDatabaseFile file_;
    Database database_;
};

}  // namespace data::test
