// Reading the installation's settings file.
#include "session/installation_settings.h"

#include "platform/toolkit/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString InstallationSettings::defaultFileName()
{
    // The order is LABELLOOKUP_SETTINGS, then XDG_CONFIG_HOME, then ~/.config, and a variable set
    // to empty counts as unset. For example, XDG_CONFIG_HOME=/etc/xdg gives
    // /etc/xdg/labellookup/settings.ini.
    const QString overridden = qEnvironmentVariable("LABELLOOKUP_SETTINGS");
    if (!overridden.isEmpty())
        return overridden;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/labellookup/settings.ini");
}

InstallationSettings InstallationSettings::read()
{
    InstallationSettings settings;
    settings.fileName = defaultFileName();
    QFile file(settings.fileName);
    // Existence is checked apart from readability so that `problem` can tell the two cases apart;
    // in either case the defaults are returned with fileName set.
    if (!QFileInfo::exists(settings.fileName)) {
        settings.problem = QStringLiteral("The installation settings file %1 does not exist").arg(settings.fileName);
        return settings;
    }
    // Opened only to test readability; toolkit::IniFile reads the file itself below.
    if (!file.open(QIODevice::ReadOnly)) {
        settings.problem = QStringLiteral("The installation settings file %1 cannot be read: %2")
                               .arg(settings.fileName, file.errorString());
        return settings;
    }
    file.close();

    const toolkit::IniFile ini(settings.fileName);
    const QString section = QStringLiteral("Database");
    // Each member's current value is the fallback, so a missing key keeps the default: with no
    // USER NAME the value stays "kelmo$admin", and with no DEFAULT COMPANY it stays "1". `problem`
    // stays empty even when keys are missing.
    settings.serverName = ini.readString(section, QStringLiteral("SERVER NAME"), settings.serverName);
    settings.userName = ini.readString(section, QStringLiteral("USER NAME"), settings.userName);
    settings.password = ini.readString(section, QStringLiteral("PASSWORD"), settings.password);
    settings.defaultCompany = ini.readString(section, QStringLiteral("DEFAULT COMPANY"), settings.defaultCompany);
    settings.rolePassword = ini.readString(section, QStringLiteral("ROLE PASSWORD"), settings.rolePassword);
    return settings;
}
