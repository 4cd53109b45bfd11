// The installation's settings for the library's own database connection.
//
// Kept in an INI file, section [Database]. Comments go on lines of their own,
// starting with ';': after a value, a ';' is part of the value.
//
//   [Database]
//   ; the plant database
//   SERVER NAME=/var/lib/labellookup/plant.db
//   USER NAME=kelmo$admin
//   PASSWORD=...
//   DEFAULT COMPANY=1
//   ; password of role KELMO_USER
//   ROLE PASSWORD=...
//
// The file is $LABELLOOKUP_SETTINGS when that variable is set, otherwise
// $XDG_CONFIG_HOME/labellookup/settings.ini (~/.config when XDG_CONFIG_HOME is
// unset). Secrets read here are never logged or shown; keep the file private: a
// file every user may write, or whose passwords every user may read, is read
// with a warning.
#pragma once

#include <QString>
#include <QStringList>

struct InstallationSettings {
    QString fileName;
    QString serverName;
    QString userName = QStringLiteral("kelmo$admin");
    QString password;
    QString defaultCompany = QStringLiteral("1");
    QString rolePassword;
    // Why the file could not be used (missing, unreadable); empty when it was read.
    QString problem;
    // What is unsafe about a file that was read (every user may write it, or
    // read its passwords); also logged as a warning when read.
    QString warning;

    // Reads the file; a missing or unreadable file gives the defaults and a problem.
    static InstallationSettings read();
    static QString defaultFileName();

    // A message naming the keys, the section and the file, for a value that was
    // refused for `cause`; notes a ';' in a named value, the likely comment.
    QString wrongKeys(const QStringList& keys, const QString& cause) const;
};
