// Scans statement text for ":name" parameters.
#include "platform/data/sql_parameter_names.h"

namespace data {
namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past the end of the literal, identifier or comment starting at i.
qsizetype skipQuoted(const QString& sql, qsizetype i, QChar quote)
{
    for (++i; i < sql.size(); ++i) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote)
                ++i;  // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return sql.size();
}

}  // namespace

QStringList sqlParameterNames(const QString& sql)
{
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i, c);
        } else if (c == u'-' && next == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u':' && isNameChar(next)) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

}  // namespace data
