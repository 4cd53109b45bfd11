// PlantFixture: the seeded plant file copied for each test, company 1 current.
#include "plant_fixture.h"

void PlantFixture::SetUp()
{
    plant_.emplace(QStringLiteral(LABEL_FIXTURE_SQL));
    database_ = test_plant::openDataBase(QString::fromStdString(plant_->path()));
    run(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(1); END;"));
}

void PlantFixture::TearDown()
{
    database_.reset();
    plant_.reset();
}
