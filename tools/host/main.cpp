// labellookup-host: the host side of the label library, and the way to run the
// lookup screen on a desktop. It opens its own connection to a plant database,
// leaves its connection parameters for the library in kelmo.kelmo_session, loads
// the library, adopts the connection into it (DBSync), opens the lookup screen
// and calls LibExit before it exits. The ORACLE driver comes from its plugin, as
// for any host.
//
//   labellookup-host [--database FILE|postgresql://user@host:port/plant] [--non-modal] [--language N]
//                    [--demo] [--plantdb FILE] [--library FILE]
//
// The login comes from the installation settings file (installation_settings.h);
// the database defaults to its SERVER NAME. A database file that does not exist
// is an error that names where it was given: a mistyped path or a share not
// mounted yet must never become a made-up plant. Only with --demo (which
// scripts/run-demo gives) is a missing file made with `plantdb create` and filled
// with `plantdb demo`.
#include "host/host_session_rows.h"
#include "host/loaded_label_library.h"
#include "platform/settings/installation_settings.h"

#include "platform/data/session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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
    bool demo = false;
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
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The language number handed to the library with the session (1 Portuguese, 2 Spanish, "
                       "3 English). The screens have no translations: they stay in Portuguese whatever the number."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Make a demo plant (plantdb create and plantdb demo) when the database file does not exist. "
                       "Without it, a missing file is an error."));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("The label library to load."),
                                     QStringLiteral("file"));
    const QCommandLineOption plantdb(QStringLiteral("plantdb"),
                                     QStringLiteral("The plantdb tool that makes the demo plant (--demo)."),
                                     QStringLiteral("file"));
    parser.addOptions({database, nonModal, language, demo, library, plantdb});
    parser.process(app);

    Options options;
    options.database = parser.value(database);
    options.modal = !parser.isSet(nonModal);
    options.demo = parser.isSet(demo);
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

// Where the database was given: the settings file's SERVER NAME or --database.
struct DatabaseSource {
    const InstallationSettings& settings;
    QString database;
    bool fromSettings;

    // The error for a database that cannot be used, naming where it was given.
    std::runtime_error wrongDatabase(const QString& cause) const
    {
        if (fromSettings)
            return std::runtime_error(settings.wrongKeys({QStringLiteral("SERVER NAME")}, cause).toStdString());
        return std::runtime_error(QStringLiteral("--database %1: %2").arg(database, cause).toStdString());
    }

    // What the operator has to put right when the server or the data access layer
    // refused a step, by the error's code: the setting the code points at, or the
    // installation when the driver itself could not be used.
    std::runtime_error atFault(const data::DatabaseError& e) const
    {
        const QString cause = QString::fromUtf8(e.what());
        switch (e.code()) {
        case 1017:  // login refused
            return std::runtime_error(
                settings.wrongKeys({QStringLiteral("USER NAME"), QStringLiteral("PASSWORD")}, cause).toStdString());
        case 12537:  // the server's access rules refuse this login from this address
            return std::runtime_error(
                settings.wrongKeys({QStringLiteral("SERVER NAME"), QStringLiteral("USER NAME")}, cause).toStdString());
        case 1924:  // the role refused
        case 1979:
            return std::runtime_error(settings.wrongKeys({QStringLiteral("ROLE PASSWORD")}, cause).toStdString());
        case 1122:   // a file that is no plant
        case 1157:   // a file or folder that cannot be opened
        case 12154:  // an address that names no plant server
        case 12514:  // a server without that plant
        case 12541:  // a server that does not answer
            return wrongDatabase(cause);
        case 0:  // the data access layer's own: the driver plugin is missing or broken
            return std::runtime_error(("the installation's database driver cannot be used (reinstall it, or point "
                                       "LABELLOOKUP_DRIVER_PATH at the folder of libplantdriver_oracle.so): " + cause)
                                          .toStdString());
        default:
            return std::runtime_error(cause.toStdString());
        }
    }

    // Runs a step on the database; a refusal names what is at fault.
    template <class Step>
    void run(Step step) const
    {
        try {
            step();
        } catch (const data::DatabaseError& e) {
            throw atFault(e);
        }
    }
};

// A half-made database is removed, so that the next run makes it again.
void createDemoDatabase(const Options& options, const DatabaseSource& source)
{
    const QString& file = source.database;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw source.wrongDatabase(QStringLiteral("the folder %1 of the demo plant does not exist").arg(folder));
    const QString plantdb = findPlantdb(options);
    std::fprintf(stderr, "Making the demo plant database %s\n", qPrintable(file));
    try {
        runPlantdb(plantdb, {QStringLiteral("create"), file});
        runPlantdb(plantdb, {QStringLiteral("demo"), file, QStringLiteral("--labels"), QStringLiteral("2000")});
    } catch (...) {
        QFile::remove(file);
        throw;
    }
}

// What a plant host does with every connection it opens: enable the role, set the
// session's formats and select the installation's company. The library then runs
// on this connection as it is (the company decides how label numbers are read).
void prepareSession(data::Connection& connection, const DatabaseSource& source, double company)
{
    // The password goes into the statement's text (SET ROLE takes no bound value).
    static const QRegularExpression plainIdentifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!plainIdentifier.match(source.settings.rolePassword).hasMatch())
        throw std::runtime_error(source.settings
                                     .wrongKeys({QStringLiteral("ROLE PASSWORD")},
                                                QStringLiteral("not a plain identifier (a letter, then letters, "
                                                               "digits, _, $ or #; at most 30)"))
                                     .toStdString());
    source.run([&] {
        connection.execute(("SET ROLE KELMO_USER IDENTIFIED BY " + source.settings.rolePassword).toStdString(), {});
        connection.execute("BEGIN KELMO.SET_NLS_PARAMETERS; END;", {});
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

data::DatabaseHandle openHostConnection(const DatabaseSource& source, const QStringList& login)
{
    data::DatabaseHandle handle{};
    source.run([&] {
        handle = data::Session::defaultSession().openConnection(
            QStringLiteral("ORACLE"), login + QStringList{QStringLiteral("PASSWORD=") + source.settings.password});
    });
    return handle;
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
    const DatabaseSource source{settings, file, options.database.isEmpty()};
    // A plant server's plant is made there once (plantdb create).
    const bool onServer =
        file.startsWith(QLatin1String("postgresql://")) || file.startsWith(QLatin1String("postgres://"));
    if (!onServer && !QFileInfo::exists(file)) {
        if (!options.demo)
            throw source.wrongDatabase(
                QStringLiteral("the plant database file %1 does not exist (only --demo makes a demo plant)").arg(file));
        createDemoDatabase(options, source);
    }

    data::Session& session = data::Session::defaultSession();
    const QStringList login = {QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=") + settings.userName};
    const data::DatabaseHandle handle = openHostConnection(source, login);

    {
        host::LoadedLabelLibrary library(options.library.toStdString());
        prepareSession(session.connection(handle), source, company);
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
