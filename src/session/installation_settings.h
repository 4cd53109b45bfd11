// The installation's settings for the library's own database connection.
//
// Kept in an INI file, section [Database]:
//
//   [Database]
//   SERVER NAME=/var/lib/labellookup/plant.db     ; the plant database
//   USER NAME=kelmo$admin
//   PASSWORD=...
//   DEFAULT COMPANY=1
//   ROLE PASSWORD=...                              ; password of role KELMO_USER
//
// The file is $LABELLOOKUP_SETTINGS when that variable is set, otherwise
// $XDG_CONFIG_HOME/labellookup/settings.ini (~/.config when XDG_CONFIG_HOME is
// unset). Secrets read here are never logged or shown; keep the file private.
#pragma once

#include <QString>

struct InstallationSettings {
    QString fileName;
    QString serverName;
    QString userName = QStringLiteral("kelmo$admin");
    QString password;
    QString defaultCompany = QStringLiteral("1");
    QString rolePassword;
    // Why the file could not be used (missing, unreadable); empty when it was read.
    QString problem;

    // Reads the file; a missing or unreadable file gives the defaults and a problem.
    static InstallationSettings read();
    static QString defaultFileName();
};
