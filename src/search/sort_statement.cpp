// The sort routine's rewriting of a statement's own WHERE and ORDER BY.
#include "search/sort_statement.h"

#include "search/search_statement.h"

#include <QRegularExpression>

namespace search {
namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Where the statement's own WHERE and ORDER BY start: the first of each outside
// literals, quoted names, comments and parentheses, so that a subquery or a
// name holding the words does not split the statement.
struct OuterClauses {
    qsizetype where = -1;
    qsizetype orderBy = -1;
    qsizetype orderByEnd = -1;  // just past "by"
};

OuterClauses findOuterClauses(const QString& text)
{
    static const QRegularExpression orderBy(QStringLiteral("\\Gorder\\s+by(?![\\w$#])"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\Gwhere(?![\\w$#])"),
                                          QRegularExpression::CaseInsensitiveOption);
    OuterClauses found;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);  // a doubled quote reopens at once
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
            ++i;
        } else if (depth == 0 && isNameChar(c) && (i == 0 || !isNameChar(text[i - 1]))) {
            if (found.where < 0 && found.orderBy < 0 && where.match(text, i).hasMatch())
                found.where = i;
            const QRegularExpressionMatch order = orderBy.match(text, i);
            if (found.orderBy < 0 && order.hasMatch()) {
                found.orderBy = i;
                found.orderByEnd = order.capturedEnd();
            }
            while (i < text.size() && isNameChar(text[i]))
                ++i;
        } else {
            ++i;
        }
    }
    return found;
}

// `text` from `from` to `to`, both clamped to the text.
QString slice(const QString& text, qsizetype from, qsizetype to)
{
    from = qBound<qsizetype>(0, from, text.size());
    to = qBound<qsizetype>(from, to, text.size());
    return text.mid(from, to - from);
}

}  // namespace

QString sortedStatement(const QString& text, const QString& fieldName)
{
    const OuterClauses clauses = findOuterClauses(text);
    // The statement's text ends with a line break that the clauses leave out.
    const qsizetype end = text.endsWith(u'\n') ? text.size() - 1 : text.size();
    QString head = text;
    QString condition;
    QString order;
    if (clauses.where >= 0) {
        head = text.left(clauses.where);
        // Right after the keyword: "where(" and "where/*" carry no blank to skip.
        condition = slice(text, clauses.where + 5, clauses.orderBy >= 0 ? clauses.orderBy : end);
    }
    if (clauses.orderBy >= 0) {
        if (clauses.where < 0)
            head = text.left(clauses.orderBy);
        order = slice(text, clauses.orderByEnd, end);
    }

    const QString quoted = quotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString descending = QStringLiteral(" DESC /* ORDER DESC */");
    // A caller's own "order by <that column>" already sorts it ascending.
    const bool sortedAscending =
        text.contains(QStringLiteral(" order by ") + quoted + ascending) || order.trimmed() == quoted;

    QString sorted = head;
    if (!condition.trimmed().isEmpty())
        sorted += QStringLiteral(" where ") + condition.trimmed();
    // On a line of its own, so that a line comment ending the condition cannot
    // swallow it.
    return sorted + QStringLiteral("\n order by ") + quoted + (sortedAscending ? descending : ascending);
}

}  // namespace search
