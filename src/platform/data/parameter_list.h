// Connection parameter lists: "NAME=value" lines, as a database keeps them.
// Lookups ignore the case of the name and take the first matching line.
#pragma once

#include "platform/data/driver.h"

#include <QStringList>

#include <optional>

namespace data {

// The value of the first line named `name`, or nothing when no line is.
DATAACCESS_EXPORT std::optional<QString> parameterValue(const QStringList& lines, const QString& name);

// The lines as name/value pairs in order; a line without "=" is a name with an
// empty value. Names are trimmed, values kept as written.
DATAACCESS_EXPORT ConnectionParameters toConnectionParameters(const QStringList& lines);

}  // namespace data
