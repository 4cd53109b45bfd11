// "NAME=value" parameter lines.
#include "platform/data/parameter_list.h"

namespace data {
namespace {

// Splits at the first '=' only, so "PASSWORD=a=b" gives name "PASSWORD" and value "a=b"; only the
// name is trimmed.
std::pair<QString, QString> split(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {line.trimmed(), QString()};
    return {line.left(equals).trimmed(), line.mid(equals + 1)};
}

}  // namespace

std::optional<QString> parameterValue(const QStringList& lines, const QString& name)
{
    for (const QString& line : lines) {
        auto [lineName, value] = split(line);
        // The wanted name is trimmed as well, so " user " matches a line "USER =x".
        if (lineName.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

ConnectionParameters toConnectionParameters(const QStringList& lines)
{
    ConnectionParameters parameters;
    for (const QString& line : lines) {
        auto [name, value] = split(line);
        // Every line becomes a pair in order, duplicates kept; a blank line gives an empty name
        // and value.
        parameters.emplace_back(name.toStdString(), value.toStdString());
    }
    return parameters;
}

}  // namespace data
