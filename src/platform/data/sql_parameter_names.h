// Finds the named parameters of a statement (internal to the layer).
#pragma once

#include <QStringList>

namespace data {

// The names after ':' outside string literals, quoted identifiers and comments,
// each once (first spelling, first-occurrence order; compared without regard to
// case). ":=" is an assignment, not a parameter.
QStringList sqlParameterNames(const QString& sql);

}  // namespace data
