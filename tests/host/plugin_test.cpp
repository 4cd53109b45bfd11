// The plug-in as a host sees it: loaded with dlopen into a process that has a
// QApplication, driven only through its three exports.
#include "host/label_library.h"

#include "session/plant_test_database.h"

#include "platform/data/session.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

class PluginTest : public testing::Test {
protected:
    PluginTest() : library_(dlopen(LABELLOOKUP_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        EXPECT_NE(library_, nullptr) << dlerror();
        DBSync = reinterpret_cast<DBSyncFunction>(dlsym(library_, "DBSync"));
        Ex_F_ConsultaEtiqueta = reinterpret_cast<Ex_F_ConsultaEtiquetaFunction>(dlsym(library_, "Ex_F_ConsultaEtiqueta"));
        LibExit = reinterpret_cast<LibExitFunction>(dlsym(library_, "LibExit"));
    }
    ~PluginTest() override
    {
        if (library_)
            dlclose(library_);
    }

    static QWidget* libraryForm(const char* name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }

    QApplication* hostApplication_ = qApp;
    void* library_;
    DBSyncFunction DBSync = nullptr;
    Ex_F_ConsultaEtiquetaFunction Ex_F_ConsultaEtiqueta = nullptr;
    LibExitFunction LibExit = nullptr;
};

TEST_F(PluginTest, ExportsTheThreeFunctionsAndNothingOfItsInternals)
{
    EXPECT_NE(DBSync, nullptr);
    EXPECT_NE(Ex_F_ConsultaEtiqueta, nullptr);
    EXPECT_NE(LibExit, nullptr);
    for (const char* internal : {"_ZN13label_library4loadEv", "_ZN13label_library7LibExitEv",
                                 "_Z20LerParametrosBalancaiRK7QStringR25TParametrizacaoPeriferico",
                                 "_ZN7toolkit11Application7currentEv", "_ZN19TDataModule_Library10SetEmpresaEd"})
        EXPECT_EQ(dlsym(library_, internal), nullptr) << internal;
}

TEST_F(PluginTest, LoadsOnTheHostsApplicationAndAdoptsItsConnection)
{
    EXPECT_EQ(qApp, hostApplication_);
    ASSERT_NE(libraryForm("F_Erro"), nullptr);
    EXPECT_FALSE(libraryForm("F_Erro")->isVisible());

    spine_test::PlantTestDatabase plant;
    data::Session& session = data::Session::defaultSession();
    const data::DatabaseHandle handle = session.openConnection(QStringLiteral("PLANT_TEST"), plant.loginParameters());
    session.connection(handle).execute(
        "insert into kelmo.kelmo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)", {});

    DBSync(12345, static_cast<std::uintptr_t>(handle), -1);

    auto cursor = session.connection(handle).execute("select count(*) from kelmo.kelmo_session", {});
    std::vector<data::Value> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(std::get<double>(row.at(0)), 0);

    LibExit();
    LibExit();
    EXPECT_EQ(libraryForm("F_Erro"), nullptr);
    EXPECT_TRUE(session.isOpen(handle));
    session.closeConnection(handle);
}

TEST_F(PluginTest, ErrorsReachTheHostThroughTheCall)
{
    EXPECT_THROW(DBSync(0, 0xdead, 0), data::DatabaseError);
    LibExit();
    EXPECT_THROW(Ex_F_ConsultaEtiqueta(0, 1), std::logic_error);
}

}  // namespace
