// Generated search text: quoting, predicates and the anchor line edits.
#include "search/search_statement.h"

#include <stdexcept>

namespace search {

const QStringList& comparisons()
{
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("Contendo"), QStringLiteral("="),
                                  QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),
                                  QStringLiteral("<>")};
    return list;
}

QString quotedIdentifier(const QString& name)
{
    QString doubled = name;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString stringLiteral(const QString& value)
{
    QString doubled = value;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString asciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

QString asciiLower(QString text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
    }
    return text;
}

namespace {

// Each letter of the first text becomes the letter at its place in the second.
// The column is folded with TRANSLATE and not UPPER: UPPER of an accented letter
// depends on the back-end's character settings, a translation table does not.
const QString kFoldedLetters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzàáâãäåèéêëìíîïòóôõöùúûüýÿçñÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÇÑ");
const QString kPlainLetters =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZAAAAAAEEEEIIIIOOOOOUUUUYYCNAAAAAAEEEEIIIIOOOOOUUUUYCN");

}  // namespace

QString plainCapitals(QString text)
{
    for (QChar& c : text) {
        const qsizetype at = kFoldedLetters.indexOf(c);
        if (at >= 0)
            c = kPlainLetters[at];
    }
    return text;
}

QString predicate(const QString& comparison, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (comparison == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + stringLiteral(u'%' + trimmed + u'%');
    if (comparison == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + stringLiteral(trimmed + u'%');
    if (comparison == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + stringLiteral(u'%' + trimmed);
    if (!comparisons().contains(comparison))
        throw std::invalid_argument("Comparação de pesquisa desconhecida: '" + comparison.toStdString() + "'");
    return comparison + u' ' + stringLiteral(trimmed);
}

QString whereLine(const QString& column, const QString& comparison, const QString& typed, CaseMode mode)
{
    const QString quoted = quotedIdentifier(column);
    QString expression;
    QString value;
    switch (mode) {
    case CaseMode::Upper:
        expression = QStringLiteral("Upper(") + quoted + u')';
        value = asciiUpper(typed);
        break;
    case CaseMode::Lower:
        expression = QStringLiteral("Lower(") + quoted + u')';
        value = asciiLower(typed);
        break;
    case CaseMode::Identical:
        expression = quoted;
        value = typed;
        break;
    case CaseMode::Plain:
        expression = QStringLiteral("Translate(%1, %2, %3)")
                         .arg(quoted, stringLiteral(kFoldedLetters), stringLiteral(kPlainLetters));
        value = plainCapitals(typed);
        break;
    }
    return QStringLiteral("WHERE ") + expression + u' ' + predicate(comparison, value);
}

int lastAnchorLine(const QStringList& lines, const QString& anchor)
{
    return int(lines.lastIndexOf(anchor));
}

QString activeFilterLine(const QString& column, bool active, bool inactive)
{
    if (active == inactive)
        return {};
    return QStringLiteral("AND ") + quotedIdentifier(column) + QLatin1String(active ? " = 1" : " = 0");
}

namespace {

int requiredAnchor(const QStringList& lines, const QString& anchor)
{
    const int line = lastAnchorLine(lines, anchor);
    if (line < 0)
        throw std::logic_error("The search statement has lost its anchor line " + anchor.toStdString());
    return line;
}

}  // namespace

QStringList withWhereLine(QStringList lines, const QString& line)
{
    const int where = requiredAnchor(lines, kWhereAnchor);
    const int orderBy = requiredAnchor(lines, kOrderByAnchor);
    if (orderBy < where)
        throw std::logic_error("The search statement's anchor lines are out of order");
    lines.erase(lines.begin() + where, lines.begin() + orderBy);
    lines.insert(where, kWhereAnchor);
    lines.insert(where + 1, line);
    return lines;
}

QStringList withOrderBy(QStringList lines, const QString& column)
{
    lines = lines.mid(0, requiredAnchor(lines, kOrderByAnchor));
    lines << kOrderByAnchor << QStringLiteral("ORDER BY ") + quotedIdentifier(column);
    return lines;
}

}  // namespace search
