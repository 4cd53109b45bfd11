// The text OrdenaGridPorColuna gives a query to sort it by one column: the
// statement's own condition kept, its order replaced, the direction flipped on
// each further click on the same column.
#pragma once

#include <QString>

namespace search {

// `text` is the query's whole text, each line ended by a line break. The
// statement's own WHERE and ORDER BY are the first of each outside literals,
// quoted names, comments and parentheses, found as words: "where(" and
// "where/*" count. The result ends with " order by", the quoted field name and
// " ASC /* ORDER ASC */", or " DESC /* ORDER DESC */" when the text already sorts
// ascending by that column.
QString sortedStatement(const QString& text, const QString& fieldName);

}  // namespace search
