// The text the search dialogs generate around a caller's statement: the anchor
// lines, quoted names and literals, the WHERE line of a search and the ORDER BY
// of a title click. Nothing typed or named is ever spliced in unquoted: a value
// becomes a string literal with its single quotes doubled, a column name a
// quoted identifier with its double quotes doubled.
#pragma once

#include <QString>
#include <QStringList>

namespace search {

inline const QString kWhereAnchor = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByAnchor = QStringLiteral("/* Clausula ORDER BY */");

// How a search compares letters: upper-cased, lower-cased, as typed, or
// ignoring accents and letter case ("sao" finds "São", "avila" "ÁVILA").
enum class CaseMode { Upper, Lower, Identical, Plain };

// The comparisons a search offers, in the list order of TF_PesquisaGlobal5.
const QStringList& comparisons();

QString quotedIdentifier(const QString& name);
QString stringLiteral(const QString& value);

// Only a to z change; accented letters stay as typed, as the plant's dialogs
// have always done it.
QString asciiUpper(QString text);
QString asciiLower(QString text);

// Letters without accents and in capitals: a to z, and the accented Latin
// letters of Portuguese, Spanish and French; any other character stays. The
// server folds the column with the same table (TRANSLATE), so the file and the
// server match alike.
QString plainCapitals(QString text);

// The predicate for one comparison and value (trimmed, as a literal). A
// comparison outside comparisons() is refused with std::invalid_argument, so no
// text but the listed operators reaches the statement.
QString predicate(const QString& comparison, const QString& value);

// "WHERE <column expression> <predicate>" for the case mode.
QString whereLine(const QString& column, const QString& comparison, const QString& typed, CaseMode mode);

// The statement's lines with `line` right after the WHERE anchor, dropping the
// line an earlier search left there. The anchors are the last lines equal to
// them, so a value or name that contains an anchor's text cannot move them.
// Lines without the anchors in order are refused with std::logic_error.
QStringList withWhereLine(QStringList lines, const QString& line);

// The statement's lines with everything from the ORDER BY anchor on replaced by
// the anchor and an ascending order on `column`.
QStringList withOrderBy(QStringList lines, const QString& column);

// The line the multi-select dialog appends after the ORDER BY anchor for its
// state boxes: "AND <column> = 1" for active rows only, "= 0" for inactive rows
// only, an empty line for both (or neither).
QString activeFilterLine(const QString& column, bool active, bool inactive);

// The index of the last line equal to `anchor`, or -1.
int lastAnchorLine(const QStringList& lines, const QString& anchor);

}  // namespace search
