// A plant database for the label lookup's tests: the server's schema plus the
// rows of label_fixture.sql, copied fresh for every test into a temporary folder
// and served as "Data_Base" with company 1 current.
#pragma once

#include "platform/data/database.h"
#include "support/plant_database.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class PlantFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement without result on Data_Base.
    void run(const QString& statement) { test_plant::runOnDataBase(statement); }
    QString folder() const { return plant_->folder(); }

private:
    std::optional<test_plant::PlantFile> plant_;
    std::unique_ptr<data::Database> database_;
};
