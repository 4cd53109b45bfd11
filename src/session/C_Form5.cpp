// C_Form5: the session routines (company name, current company, server clock,
// terminal name).
#include "session/C_Form5.h"

#include "platform/data/query.h"
#include "platform/toolkit/system.h"

namespace {

// Only a to z change: accented letters stay as they are.
QString upperCaseAscii(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}

// The form of the original's temporary query: one statement, on "Data_Base".
void prepare(data::Query& q, const char* statement)
{
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.sql().add(QString::fromUtf8(statement));
}

bool isUsableClientName(const QString& value)
{
    // Trimmed of everything up to U+0020, spaces and control characters alike.
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && value.at(last - 1).unicode() <= 0x20)
        --last;
    const QString trimmed = value.mid(first, last - first);
    return !trimmed.isEmpty() && trimmed != u"Console" && trimmed != u"MS Sans Serif" && trimmed.size() >= 4
        && !value.contains(u'?') && !value.contains(QChar(0x00FF));
}

}  // namespace

QString NomeEmpresa(double codigo)
{
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    data::Query q;
    prepare(q, "select RAZAO_SOCIAL NOME from KELMO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo);
    q.open();
    if (q.isEmpty())
        return {};
    return upperCaseAscii(q.fieldByName(QStringLiteral("NOME")).asString());
}

std::int32_t EmpresaAtual()
{
    data::Query q;
    prepare(q, "select KELMO.PKG_KELMO.Get_Empresa EMPRESA from dual");
    q.open();
    return static_cast<std::int32_t>(q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

double DataHoraServidor()
{
    data::Query q;
    prepare(q, "SELECT SYSDATE \"Data\" FROM DUAL");
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime().days;
}

QString NomeTerminal()
{
    QString name = toolkit::environmentVariable(QStringLiteral("ClientName"));
    if (!isUsableClientName(name))
        name = toolkit::computerName().left(15);
    return upperCaseAscii(name);
}
