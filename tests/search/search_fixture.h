// The search dialogs' tests: a plant database with the cities of
// search_fixture.sql, copied fresh for every test and served as "Data_Base",
// and the errors that reached the application's handler.
#pragma once

#include "platform/data/database.h"
#include "platform/data/driver.h"
#include "support/plant_database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class QAbstractItemModel;

namespace data {
class Query;
}

// Messages of the exceptions the application's handler received (test_main.cpp).
QStringList& handledErrors();

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The errors handled since the last call; a test that expects none leaves
    // them for TearDown, which fails on any.
    QStringList takeHandledErrors();

private:
    std::optional<test_plant::PlantFile> plant_;
    std::unique_ptr<data::Database> database_;
};

// The value as the tests compare it: Null as "<null>", numbers without a
// fraction as integers.
QString shown(const data::Value& value);

// Column `column` of every row of an open query, read to the end, as shown().
QStringList columnValues(data::Query& query, int column);
