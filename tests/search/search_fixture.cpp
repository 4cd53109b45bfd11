// SearchFixture: the seeded plant file copied for each test; how values compare.
#include "search_fixture.h"

#include "platform/data/query.h"

QStringList& handledErrors()
{
    static QStringList errors;
    return errors;
}

void SearchFixture::SetUp()
{
    handledErrors().clear();
    plant_.emplace(QStringLiteral(SEARCH_FIXTURE_SQL));
    database_ = test_plant::openDataBase(QString::fromStdString(plant_->path()));
}

void SearchFixture::TearDown()
{
    EXPECT_EQ(handledErrors(), QStringList()) << "errors reached the application's handler";
    database_.reset();
    plant_.reset();
}

QStringList SearchFixture::takeHandledErrors()
{
    QStringList errors;
    errors.swap(handledErrors());
    return errors;
}

QString shown(const data::Value& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return QStringLiteral("<null>");
    if (auto text = std::get_if<std::string>(&value))
        return QString::fromStdString(*text);
    if (auto number = std::get_if<double>(&value))
        return *number == double(qint64(*number)) ? QString::number(qint64(*number)) : QString::number(*number);
    if (auto integer = std::get_if<std::int64_t>(&value))
        return QString::number(*integer);
    return QString::number(std::get<data::DateTimeValue>(value).days);
}

QStringList columnValues(data::Query& query, int column)
{
    QStringList values;
    const int rows = query.recordCount();
    for (int row = 0; row < rows; ++row)
        values << shown(query.valueAt(row, column));
    return values;
}
