// The small plant, date-times and values as text for the server tests.
#include "plant_test_support.h"

#include "platform/data/date_time.h"

#include <QDateTime>

#include <charconv>
#include <stdexcept>

namespace plant_test {

QString smallPlantSeed()
{
    return QStringLiteral(SERVER_TEST_FIXTURES "/small_plant.sql");
}

data::DateTimeValue dateTime(const std::string& text)
{
    QString qtext = QString::fromStdString(text);
    QDateTime value = QDateTime::fromString(qtext, text.size() > 10 ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd");
    if (!value.isValid()) throw std::invalid_argument("bad date-time " + text);
    return data::toDateTimeValue(value);
}

std::string show(const data::Value& value)
{
    if (std::holds_alternative<std::monostate>(value)) return "<null>";
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, *number).ptr;
        return std::string(buffer, end);
    }
    return data::toQDateTime(std::get<data::DateTimeValue>(value)).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

}  // namespace plant_test

namespace data {
void PrintTo(const Value& value, std::ostream* out)
{
    *out << plant_test::show(value);
}
}  // namespace data
