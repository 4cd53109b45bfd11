// The text the search dialogs generate around a caller's statement: the anchor
// lines, quoted names and literals, the WHERE line of a search and the ORDER BY
// of a title click. Nothing typed or named is ever spliced in unquoted: a value
// becomes a string literal with its single quotes doubled, a column name a
// quoted identifier with its double quotes doubled.
#pragma once

#include <QString>
#include <QStringList>

namespace data {
class SqlLines;
}

namespace search {

inline const QString kWhereAnchor = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByAnchor = QStringLiteral("/* Clausula ORDER BY */");

// How a search compares letters: upper-cased, lower-cased, or as typed.
enum class CaseMode { Upper, Lower, Identical };

// The comparisons a search offers, in the list order of TF_PesquisaGlobal5.
const QStringList& comparisons();

QString quotedIdentifier(const QString& name);
QString stringLiteral(const QString& value);

// Only a to z change; accented letters stay as typed, as the plant's dialogs
// have always done it.
QString asciiUpper(QString text);
QString asciiLower(QString text);

// The predicate for one comparison and value (trimmed, as a literal). A
// comparison outside comparisons() is refused with std::invalid_argument, so no
// text but the listed operators reaches the statement.
QString predicate(const QString& comparison, const QString& value);

// "WHERE <column expression> <predicate>" for the case mode.
QString whereLine(const QString& column, const QString& comparison, const QString& typed, CaseMode mode);

// Puts `line` right after the WHERE anchor, dropping the line an earlier search
// left there. The anchors are the last lines equal to them, so a value or name
// that contains an anchor's text cannot move them.
void placeWhereLine(data::SqlLines& sql, const QString& line);

// Replaces everything from the ORDER BY anchor on with the anchor and an
// ascending order on `column`.
void placeOrderBy(data::SqlLines& sql, const QString& column);

// The index of the last line equal to `anchor`, or -1.
int lastAnchorLine(const data::SqlLines& sql, const QString& anchor);

}  // namespace search
