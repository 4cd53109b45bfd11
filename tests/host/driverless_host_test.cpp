// A host that registers no database driver and links neither the data access
// layer nor the engine: the library opens the lookup screen on its own
// connection from the installation settings, before any DBSync, through the
// ORACLE driver plugin.
#include "host/label_library.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <exception>

namespace {

bool lookupScreenVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("TF_ConsultaEtiqueta"))
            return true;
    return false;
}

TEST(DriverlessHost, OpensTheScreenOnTheLibrarysOwnConnection)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("plant.db"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SPINE_TEMPLATE_DATABASE), database));
    const QString settingsFile = folder.filePath(QStringLiteral("settings.ini"));
    QFile settings(settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Database]\nSERVER NAME=" + database.toUtf8() +
                   "\nUSER NAME=kelmo$admin\nPASSWORD=Admin1pw\nDEFAULT COMPANY=1\nROLE PASSWORD=ROLEPASS7\n");
    settings.close();
    qputenv("LABELLOOKUP_SETTINGS", settingsFile.toUtf8());

    void* library = dlopen(LABELLOOKUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto openScreen = reinterpret_cast<Ex_F_ConsultaEtiquetaFunction>(dlsym(library, "Ex_F_ConsultaEtiqueta"));
    auto libExit = reinterpret_cast<LibExitFunction>(dlsym(library, "LibExit"));
    ASSERT_NE(openScreen, nullptr);
    ASSERT_NE(libExit, nullptr);

    try {
        openScreen(0, 0);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(lookupScreenVisible());

    QApplication::closeAllWindows();
    libExit();
    dlclose(library);
    qunsetenv("LABELLOOKUP_SETTINGS");
}

}  // namespace
