// Reading the installation's settings file.
#include "platform/settings/installation_settings.h"

#include "platform/settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// constexpr: the plug-in reads the settings while it loads, before the dynamic
// initializers of its files have run.
constexpr QLatin1String section("Database");

struct Key {
    QLatin1String name;
    QString InstallationSettings::*value;
};
constexpr Key keys[] = {
    {QLatin1String("SERVER NAME"), &InstallationSettings::serverName},
    {QLatin1String("USER NAME"), &InstallationSettings::userName},
    {QLatin1String("PASSWORD"), &InstallationSettings::password},
    {QLatin1String("DEFAULT COMPANY"), &InstallationSettings::defaultCompany},
    {QLatin1String("ROLE PASSWORD"), &InstallationSettings::rolePassword},
};

}  // namespace

QString InstallationSettings::defaultFileName()
{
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
    if (!QFileInfo::exists(settings.fileName)) {
        settings.problem = QStringLiteral("The installation settings file %1 does not exist").arg(settings.fileName);
        return settings;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        settings.problem = QStringLiteral("The installation settings file %1 cannot be read: %2")
                               .arg(settings.fileName, file.errorString());
        return settings;
    }
    const QFileDevice::Permissions permissions = file.permissions();
    file.close();

    const IniFile ini(settings.fileName);
    for (const Key& key : keys)
        settings.*key.value = ini.readString(section, key.name, settings.*key.value);

    QStringList unsafe;
    if (permissions & QFileDevice::WriteOther)
        unsafe << QStringLiteral("can be changed by every user of this computer");
    if ((permissions & QFileDevice::ReadOther) && (!settings.password.isEmpty() || !settings.rolePassword.isEmpty()))
        unsafe << QStringLiteral("holds passwords that every user of this computer can read");
    if (!unsafe.isEmpty()) {
        settings.warning = QStringLiteral("The installation settings file %1 %2: let only its owner read and write it "
                                          "(chmod 600)")
                               .arg(settings.fileName, unsafe.join(QStringLiteral(" and ")));
        qWarning("%s", qPrintable(settings.warning));
    }
    return settings;
}

QString InstallationSettings::wrongKeys(const QStringList& wrong, const QString& cause) const
{
    QString message = QStringLiteral("%1 in section [%2] of %3: %4")
                          .arg(wrong.join(QStringLiteral(" or ")), QString(section), fileName, cause);
    for (const Key& key : keys)
        if (wrong.contains(key.name) && (this->*key.value).contains(u';'))
            message += QStringLiteral(" (the value of %1 holds a ';': a comment after a value is part of the "
                                      "value; put comments on lines of their own)")
                           .arg(key.name);
    return message;
}
