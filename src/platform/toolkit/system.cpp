// Environment, computer name and clipboard of the workstation.
#include "platform/toolkit/system.h"

#include <QClipboard>
#include <QGuiApplication>

#include <unistd.h>

#include <climits>
#include <cstring>

// This is the POSIX environment array, declared here because unistd.h need not declare it.
extern char** environ;

namespace toolkit {

QString environmentVariable(const QString& name)
{
    // Read from environ itself: it keeps every spelling of a name, in order.
    QString caseInsensitiveMatch;
    bool matched = false;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // Entries without '=' are skipped.
        if (!equals)
            continue;
        const QString entryName = QString::fromLocal8Bit(*entry, equals - *entry);
        // An exact match returns at once. Only the first case-insensitive match is kept, as a
        // fallback: "Path" yields "PATH" only when no entry is spelled "Path".
        if (entryName == name)
            return QString::fromLocal8Bit(equals + 1);
        if (!matched && entryName.compare(name, Qt::CaseInsensitive) == 0) {
            caseInsensitiveMatch = QString::fromLocal8Bit(equals + 1);
            matched = true;
        }
    }
    return caseInsensitiveMatch;
}

QString computerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer leaves its zeroed last byte in place, so the name
    // stays terminated even when truncated. A failure gives an empty string.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString clipboardText()
{
    // This needs a running QGuiApplication.
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace toolkit
