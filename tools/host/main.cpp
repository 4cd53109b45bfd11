// labellookup-host: the host side of the label library, and the way to run the
// lookup screen on a desktop. It opens its own connection to a plant database,
// leaves its connection parameters for the library in kelmo.kelmo_session, loads
// the library, adopts the connection into it (DBSync), opens the lookup screen
// and calls LibExit before it exits. The ORACLE driver comes from its plugin, as
// for any host.
//
//   labellookup-host [--database FILE|postgresql://user@host:port/plant] [--non-modal] [--language N]
//                    [--library FILE] [--plantdb FILE]
//
// The login comes from the installation settings file (installation_settings.h);
// the database defaults to its SERVER NAME. A database file that does not exist
// yet is made with `plantdb create` and filled with `plantdb demo`.
#include "host/host_session_rows.h"
#include "host/loaded_label_library.h"
#include "platform/settings/installation_settings.h"

#include "platform/data/session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

struct Options {
    QString database;
    QString library;
    QString plantdb;
    QString language;
    bool modal = true;
};

Options parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the label lookup screen on a plant database."));
    parser.addHelpOption();
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The plant database file or plant server address (default: SERVER NAME of the settings)."),
        QStringLiteral("file"));
    const QCommandLineOption nonModal(QStringLiteral("non-modal"),
                                      QStringLiteral("Open the screen non-modally and run until it is closed."));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Interface language: 1 Portuguese, 2 Spanish, 3 English."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The label library to load."),
                                     QStringLiteral("file"));
    const QCommandLineOption plantdb(QStringLiteral("plantdb"),
                                     QStringLiteral("The plantdb tool that makes a missing database."),
                                     QStringLiteral("file"));
    parser.addOptions({database, nonModal, language, library, plantdb});
    parser.process(app);

    Options options;
    options.database = parser.value(database);
    options.modal = !parser.isSet(nonModal);
    options.language = parser.value(language);
    options.library = parser.isSet(library) ? parser.value(library)
                                            : QCoreApplication::applicationDirPath() + QStringLiteral("/liblabellookup.so");
    options.plantdb = parser.value(plantdb);
    return options;
}

// The plantdb tool: the option, $LABELLOOKUP_PLANTDB, beside this program, or on the PATH.
QString findPlantdb(const Options& options)
{
    for (const QString& candidate : {options.plantdb, qEnvironmentVariable("LABELLOOKUP_PLANTDB"),
                                     QCoreApplication::applicationDirPath() + QStringLiteral("/plantdb")})
        if (!candidate.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("plantdb"));
    if (onPath.isEmpty())
        throw std::runtime_error("plantdb not found: give --plantdb, set LABELLOOKUP_PLANTDB or put it on the PATH");
    return onPath;
}

void runPlantdb(const QString& plantdb, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(plantdb, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(("plantdb " + arguments.join(u' ') + " failed").toStdString());
}

// Runs a step that rests on keys of the settings file: its failure names them.
template <class Step>
void withKeys(const InstallationSettings& settings, const QStringList& keys, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        throw std::runtime_error(settings.wrongKeys(keys, QString::fromUtf8(e.what())).toStdString());
    }
}

// A half-made database is removed, so that the next run makes it again.
void createDemoDatabase(const Options& options, const InstallationSettings& settings, const QString& file)
{
    const QString plantdb = findPlantdb(options);
    std::fprintf(stderr, "Making the demo plant database %s\n", qPrintable(file));
    try {
        withKeys(settings, {QStringLiteral("PASSWORD"), QStringLiteral("ROLE PASSWORD")},
                 [&] { runPlantdb(plantdb, {QStringLiteral("create"), file}); });
        runPlantdb(plantdb, {QStringLiteral("demo"), file, QStringLiteral("--labels"), QStringLiteral("2000")});
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

// What a plant host does with every connection it opens: enable the role, set the
// session's formats and select the installation's company. The library then runs
// on this connection as it is (the company decides how label numbers are read).
void prepareSession(data::Connection& connection, const InstallationSettings& settings, double company)
{
    withKeys(settings, {QStringLiteral("ROLE PASSWORD")}, [&] {
        connection.execute(("SET ROLE KELMO_USER IDENTIFIED BY " + settings.rolePassword).toStdString(), {});
    });
    connection.execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;", {});
    withKeys(settings, {QStringLiteral("DEFAULT COMPANY")}, [&] {
        connection.execute("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(:empresa); END;", {{"empresa", company}});
    });
}

double companyOf(const InstallationSettings& settings)
{
    bool numeric = false;
    const double company = settings.defaultCompany.toDouble(&numeric);
    if (!numeric)
        throw std::runtime_error(
            settings.wrongKeys({QStringLiteral("DEFAULT COMPANY")}, QStringLiteral("not a number")).toStdString());
    return company;
}

// A refused login is the user's or the password's fault; anything else, the
// database file's.
data::DatabaseHandle openHostConnection(const InstallationSettings& settings, const QStringList& login,
                                        bool fileFromSettings)
{
    try {
        return data::Session::defaultSession().openConnection(
            QStringLiteral("ORACLE"), login + QStringList{QStringLiteral("PASSWORD=") + settings.password});
    } catch (const data::DatabaseError& e) {
        const QString cause = QString::fromUtf8(e.what());
        if (cause.contains(QLatin1String("ORA-01017")))
            throw std::runtime_error(
                settings.wrongKeys({QStringLiteral("USER NAME"), QStringLiteral("PASSWORD")}, cause).toStdString());
        if (fileFromSettings)
            throw std::runtime_error(settings.wrongKeys({QStringLiteral("SERVER NAME")}, cause).toStdString());
        throw;
    }
}

// Runs the event loop until no window of the process is visible any more.
void runUntilAllWindowsClosed(QApplication& app)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&app] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }))
            app.quit();
    });
    poll.start(200);
    app.exec();
}

int run(QApplication& app)
{
    const Options options = parseOptions(app);
    const InstallationSettings settings = InstallationSettings::read();
    if (!settings.problem.isEmpty())
        throw std::runtime_error(settings.problem.toStdString());
    const QString file = options.database.isEmpty() ? settings.serverName : options.database;
    if (file.isEmpty())
        throw std::runtime_error(("no database: give --database or SERVER NAME in " + settings.fileName).toStdString());
    const double company = companyOf(settings);
    // A plant server's plant is made there once (plantdb create); a missing file becomes the demo plant.
    const bool onServer =
        file.startsWith(QLatin1String("postgresql://")) || file.startsWith(QLatin1String("postgres://"));
    if (!onServer && !QFileInfo::exists(file))
        createDemoDatabase(options, settings, file);

    data::Session& session = data::Session::defaultSession();
    const QStringList login = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=") + settings.userName};
    const data::DatabaseHandle handle = openHostConnection(settings, login, options.database.isEmpty());

    {
        host::LoadedLabelLibrary library(options.library.toStdString());
        prepareSession(session.connection(handle), settings, company);
        // The password stays out of the table: the library runs on this
        // connection and never logs in with it.
        host::writeSessionRows(session.connection(handle),
                               login + QStringList{QStringLiteral("LANGUAGE=") + options.language});
        library.DBSync(0, static_cast<std::uintptr_t>(handle), 0);
        library.Ex_F_ConsultaEtiqueta(0, options.modal ? 1 : 0);
        if (!options.modal)
            runUntilAllWindowsClosed(app);
    }
    session.closeConnection(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("labellookup-host"));
    try {
        return run(app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "labellookup-host: %s\n", e.what());
        return 1;
    }
}
