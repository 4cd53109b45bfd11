// U_Datamodule_Library: Database1 with its parameter list and connection set-up,
// the localization dispatcher and the grid translator.
#include "session/U_Datamodule_Library.h"

#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "platform/format/number_format.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Each entry has the form NAME=value. The four values from the settings are appended as they are,
// and DEFAULT COMPANY is read back from this list in Database1AfterConnect.
QStringList initialParameters(const InstallationSettings& settings)
{
    return {
        QStringLiteral("SERVER NAME=") + settings.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + settings.userName,
        QStringLiteral("PASSWORD=") + settings.password,
        QStringLiteral("DEFAULT COMPANY=") + settings.defaultCompany,
    };
}

// The role's password goes into the statement's text (SET ROLE takes no bound
// value), so only a plain identifier is let in.
QString checkedRolePassword(const InstallationSettings& settings)
{
    // Allows one letter and then up to 29 letters, digits, _, $ or #, so 1 to 30 characters in
    // all: "abc_1$" passes, while "1abc" and "a b" fail.
    static const QRegularExpression plainIdentifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    // An empty password is reported with the settings' own problem when there is one, such as a
    // missing file.
    if (settings.rolePassword.isEmpty()) {
        const QString why = settings.problem.isEmpty() ? QStringLiteral("the installation settings give none")
                                                       : settings.problem;
        throw data::DatabaseError(QStringLiteral("No password for the role KELMO_USER: %1").arg(why).toStdString());
    }
    // The check runs at each connect, not when the settings are read, so a bad value fails the
    // statement that opened the connection.
    if (!plainIdentifier.match(settings.rolePassword).hasMatch())
        throw data::DatabaseError(
            QStringLiteral("The password of the role KELMO_USER in %1 is not a plain identifier "
                           "(a letter, then letters, digits, _, $ or #; at most 30)")
                .arg(settings.fileName)
                .toStdString());
    return settings.rolePassword;
}

}  // namespace

// settings_ is declared after the three component pointers, so it is initialized last. It is read
// only in the body, once every member is ready.
TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      Database1(new data::Database(this)),
      siLangDispatcher_Main(new LanguageDispatcher(
          {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}, this)),
      cxLocalizer(new GridLocalizer(this)),
      settings_(InstallationSettings::read())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setDriverName(QStringLiteral("ORACLE"));
    Database1->setParameters(initialParameters(settings_));
    // The callback runs only on connections that Database1 opens itself.
    Database1->setAfterConnect([this](data::Database& sender) { Database1AfterConnect(sender); });
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));

    toolkit::guard(this, [this] { DataModuleCreate(this); });
}

TDataModule_Library::~TDataModule_Library() = default;

QString TDataModule_Library::translationFileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate(QObject*)
{
    const QString fileName = translationFileName();
    if (!QFileInfo::exists(fileName))
        return;
    // Deactivated first so the application holds no translator while its texts are cleared and
    // reloaded; if loading throws, the localizer stays inactive. Section [1] of the file is read.
    cxLocalizer->setActive(false);
    cxLocalizer->loadFromFile(fileName, 1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(data::Database& Sender)
{
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));

    // The server masks the password in the statement of any error it raises.
    q.sql().add(QStringLiteral("SET ROLE KELMO_USER IDENTIFIED BY ") + checkedRolePassword(settings_));
    q.execSql();

    // Cleared before each new statement so that each execSql runs only that one statement.
    q.sql().clear();
    q.sql().add(QStringLiteral("BEGIN KELMO.SET_NLS_PARAMETERS; END;"));
    q.execSql();

    q.sql().clear();
    q.sql().add(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;"));
    // The value comes from the parameter list rather than from settings_: "3" gives company 3, and
    // an empty or non-numeric value gives 1.
    const double company = format::tryStrToFloat(Sender.parameterValue(QStringLiteral("DEFAULT COMPANY"))).value_or(1);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(company);
    q.execSql();
}

// When Database1 has no connection yet, it connects first, the after-connect set-up sets the
// default company, and this call then replaces that company.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}
