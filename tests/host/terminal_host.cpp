// A terminal for the test of terminals starting together: it opens its own
// connection to the plant file, leaves its own parameters in kelmo.kelmo_session,
// prints "ready" and waits for a line on its input; then DBSync, and it prints
// the parameter lines and the language the library took over.
//
//   terminal_host PLANT_FILE TERMINAL LANGUAGE
#include "host/host_session_rows.h"
#include "host/library.h"

#include "session/U_Datamodule_Library.h"
#include "session/plant_test_database.h"

#include "platform/data/database.h"
#include "platform/data/session.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

int run(const QString& plantFile, const QString& terminal, const QString& language)
{
    spine_test::ensureTestDriver();
    const QStringList login = {QStringLiteral("SERVER NAME=") + plantFile,
                               QStringLiteral("USER NAME=") + server::kAdminUser,
                               QStringLiteral("PASSWORD=") + spine_test::adminPassword};
    data::Session& session = data::Session::defaultSession();
    const data::DatabaseHandle handle = session.openConnection(QStringLiteral("PLANT_TEST"), login);
    label_library::load();
    host::writeSessionRows(session.connection(handle), {QStringLiteral("TERMINAL=") + terminal,
                                                  QStringLiteral("LANGUAGE=") + language});
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    label_library::DBSync(handle);
    for (const QString& line : label_library::DataModule_Library->Database1->parameters())
        std::printf("%s\n", qPrintable(line));
    std::printf("language %d\n", label_library::DataModule_Library->siLangDispatcher_Main->activeLanguage());
    label_library::LibExit();
    label_library::unload();
    session.closeConnection(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: terminal_host PLANT_FILE TERMINAL LANGUAGE\n");
        return 2;
    }
    QApplication app(argc, argv);
    try {
        return run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
