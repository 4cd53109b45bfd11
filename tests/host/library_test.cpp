// The library as the host drives it, on a real plant database: what load creates
// and LibExit frees, DBSync's ten steps and failure states, and the lookup
// screen's opening with the server clock check.
#include "host/library.h"

#include "errors/U_Erro.h"
#include "label/U_ConsultaEtiqueta.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "session/C_Form5.h"
#include "session/U_Datamodule_Library.h"
#include "session/plant_test_database.h"
#include "support/modal.h"

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "platform/format/date_format.h"
#include "platform/toolkit/form.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace label_library;

QList<TF_ConsultaEtiqueta*> screens(bool visibleOnly)
{
    QList<TF_ConsultaEtiqueta*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<TF_ConsultaEtiqueta*>(w); screen && (!visibleOnly || screen->isVisible()))
            found << screen;
    return found;
}

// The six references, in creation order.
QList<QObject*> libraryObjects()
{
    return {F_PesquisaGlobal.data(), F_PesquisaGlobal2.data(), F_PesquisaGlobal5.data(),
            F_PesquisaGlobal5Report.data(), F_Erro.data(), DataModule_Library.data()};
}

class LibraryTest : public testing::Test {
protected:
    LibraryTest()
    {
        qputenv("LABELLOOKUP_SETTINGS", settingsDir_.filePath(QStringLiteral("settings.ini")).toUtf8());
        load();
    }

    ~LibraryTest() override
    {
        LibExit();
        unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (data::Session::defaultSession().isOpen(host_))
            data::Session::defaultSession().closeConnection(host_);
        spine_test::serverClock().reset();
        qunsetenv("LABELLOOKUP_SETTINGS");
    }

    // The host's own connection.
    data::DatabaseHandle connectHost()
    {
        host_ = data::Session::defaultSession().openConnection(QStringLiteral("PLANT_TEST"), plant_.loginParameters());
        return host_;
    }

    // Leaves a parameter row in the session table as the host does.
    void writeRow(const QString& name, const data::Value& value, double position)
    {
        data::Session::defaultSession().connection(host_).execute(
            "insert into kelmo.kelmo_session (name, c_value, n_value) values (:name, :value, :position)",
            {{"name", name.toStdString()}, {"value", value}, {"position", position}});
    }

    int sessionRows()
    {
        auto cursor = data::Session::defaultSession().connection(host_).execute(
            "select count(*) from kelmo.kelmo_session", {});
        std::vector<data::Value> row;
        cursor->fetch(row);
        return int(std::visit([](auto v) -> double {
            if constexpr (std::is_arithmetic_v<decltype(v)>)
                return double(v);
            return -1;
        }, row.at(0)));
    }

    data::Database& database1() { return *DataModule_Library->Database1; }
    int language() { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

    // Installation settings for the module's own connection, read when it is
    // created: the library is loaded again.
    void installSettings(const QString& database)
    {
        QFile file(settingsDir_.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Database]\nSERVER NAME=%1\nPASSWORD=%2\nDEFAULT COMPANY=6\nROLE PASSWORD=%3\n")
                       .arg(database, spine_test::adminPassword, spine_test::rolePassword)
                       .toUtf8());
        file.close();
        unload();
        load();
    }

    QTemporaryDir settingsDir_;
    spine_test::PlantTestDatabase plant_;
    data::DatabaseHandle host_{};
};

// --- load and exit -----------------------------------------------------------

TEST_F(LibraryTest, LoadCreatesTheSixObjectsOwnedByTheApplication)
{
    ASSERT_NE(application(), nullptr);
    for (QObject* object : libraryObjects()) {
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(application()->owns(object)) << object->objectName().toStdString();
    }
    EXPECT_EQ(F_Erro->objectName(), QStringLiteral("F_Erro"));
    EXPECT_EQ(DataModule_Library->objectName(), QStringLiteral("DataModule_Library"));
    EXPECT_FALSE(database1().isConnected());
    EXPECT_FALSE(application()->hasExceptionHandler());
    EXPECT_EQ(language(), 1);
    EXPECT_EQ(application()->formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(format::formatSettings().shortDateFormat, format::FormatSettings::fromLocale(QLocale::system()).shortDateFormat);
    const toolkit::ApplicationScope scope;
    EXPECT_EQ(format::formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

TEST_F(LibraryTest, LibExitFreesInCreationOrderAndEmptiesEveryReference)
{
    QStringList freed;
    for (QObject* object : libraryObjects())
        QObject::connect(object, &QObject::destroyed, [&freed, name = object->objectName()] { freed << name; });

    LibExit();

    EXPECT_EQ(freed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                  "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(libraryObjects(), QList<QObject*>(6, nullptr));

    EXPECT_NO_THROW(LibExit());  // frees nothing
    EXPECT_THROW(DBSync(connectHost()), std::logic_error);
    EXPECT_THROW(Ex_F_ConsultaEtiqueta(false), std::logic_error);
}

TEST_F(LibraryTest, DatesWithoutExplicitFormatUseTheWorkstationsSeparator)
{
    const toolkit::ApplicationScope libraryCode;
    const double fifthOfMarch = format::toDateTime(QDate(2024, 3, 5));
    format::FormatSettings& settings = format::formatSettings();
    const QChar separator = settings.dateSeparator;
    settings.dateSeparator = u'/';
    EXPECT_EQ(format::dateToStr(fifthOfMarch), QStringLiteral("05/03/2024"));
    settings.dateSeparator = u'-';
    EXPECT_EQ(format::dateToStr(fifthOfMarch), QStringLiteral("05-03-2024"));
    settings.dateSeparator = separator;
}

// --- DBSync ------------------------------------------------------------------

TEST_F(LibraryTest, DBSyncAdoptsTheHostsConnectionAndParameters)
{
    const data::DatabaseHandle handle = connectHost();
    writeRow(QStringLiteral("*BDE*USER NAME"), std::string("KELMO$ADMIN"), 2);
    writeRow(QStringLiteral("*BDE*LANGUAGE"), std::string("3"), 1);
    writeRow(QStringLiteral("OTHER"), std::string("kept"), 0);
    writeRow(QStringLiteral("*bde*SMALL PREFIX"), std::string("kept"), 3);

    DBSync(handle);

    EXPECT_EQ(database1().parameters(), (QStringList{"LANGUAGE=3", "USER NAME=KELMO$ADMIN"}));
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(database1().handle(), handle);
    EXPECT_TRUE(application()->hasExceptionHandler());
    EXPECT_EQ(sessionRows(), 2);  // the rows read are gone, the others stay

    // A second DBSync finds no rows: the list empties and the language is reset.
    DBSync(handle);
    EXPECT_TRUE(database1().parameters().isEmpty());
    EXPECT_EQ(language(), 1);

    // The host's connection outlives the library.
    LibExit();
    EXPECT_TRUE(data::Session::defaultSession().isOpen(handle));
}

// Two terminals start together on one plant: each DBSync takes only the rows
// its own session left, and never removes the other's.
TEST_F(LibraryTest, DBSyncOfTwoTerminalsTakesEachOnlyItsOwnRows)
{
    const data::DatabaseHandle first = connectHost();
    const data::DatabaseHandle second =
        data::Session::defaultSession().openConnection(QStringLiteral("PLANT_TEST"), plant_.loginParameters());
    writeRow(QStringLiteral("*BDE*LANGUAGE"), std::string("3"), 1);
    data::Session::defaultSession().connection(second).execute(
        "insert into kelmo.kelmo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)", {});
    data::Session::defaultSession().connection(second).execute(
        "insert into kelmo.kelmo_session (name, c_value, n_value) values ('*BDE*CLIENT', 'T2', 2)", {});

    DBSync(first);
    EXPECT_EQ(database1().parameters(), QStringList{"LANGUAGE=3"});
    EXPECT_EQ(sessionRows(), 0);

    DBSync(second);
    EXPECT_EQ(database1().parameters(), (QStringList{"LANGUAGE=2", "CLIENT=T2"}));
    EXPECT_EQ(language(), 2);
    LibExit();
    data::Session::defaultSession().closeConnection(second);
}

struct ParameterRowsCase {
    const char* name;
    std::vector<std::tuple<const char*, data::Value, double>> rows;
    QStringList expectedLines;
    int expectedLanguage;
    const char* lookup;  // a parameter looked up in the new list
    const char* expectedValue;
};

const ParameterRowsCase parameterRowsCases[] = {
    {"NoRows", {}, {}, 1, "LANGUAGE", ""},
    {"NullLanguage", {{"*BDE*LANGUAGE", std::monostate{}, 1}}, {"LANGUAGE="}, 1, "LANGUAGE", ""},
    {"NonNumericLanguage", {{"*BDE*LANGUAGE", std::string("en"), 1}}, {"LANGUAGE=en"}, 1, "language", "en"},
    {"LanguageOutOfRange", {{"*BDE*LANGUAGE", std::string("7"), 1}}, {"LANGUAGE=7"}, 7, "LANGUAGE", "7"},
    {"DuplicateNames",
     {{"*BDE*SERVER NAME", std::string("second"), 5}, {"*BDE*SERVER NAME", std::string("first"), 4}},
     {"SERVER NAME=first", "SERVER NAME=second"}, 1, "server name", "first"},
    {"PrefixInsideTheName", {{"*BDE*A*BDE*B", std::string("x"), 1}}, {"AB=x"}, 1, "AB", "x"},
    {"LineBreakInValue", {{"*BDE*NOTE", std::string("one\r\nTWO=2"), 1}}, {"NOTE=one", "TWO=2"}, 1, "TWO", "2"},
};

class DBSyncRowsTest : public LibraryTest, public testing::WithParamInterface<ParameterRowsCase> {};

TEST_P(DBSyncRowsTest, BuildsTheParameterListAndLanguage)
{
    const data::DatabaseHandle handle = connectHost();
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(2);
    for (const auto& [name, value, position] : GetParam().rows)
        writeRow(QString::fromUtf8(name), value, position);

    DBSync(handle);

    EXPECT_EQ(database1().parameters(), GetParam().expectedLines);
    EXPECT_EQ(language(), GetParam().expectedLanguage);
    EXPECT_EQ(database1().parameterValue(QString::fromUtf8(GetParam().lookup)), QString::fromUtf8(GetParam().expectedValue));
}

INSTANTIATE_TEST_SUITE_P(DBSync, DBSyncRowsTest, testing::ValuesIn(parameterRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryTest, DBSyncClosesTheOpenQueriesOfScreens)
{
    const data::DatabaseHandle handle = connectHost();
    DBSync(handle);
    data::Query screenQuery;
    screenQuery.setDatabaseName(QStringLiteral("DATA_BASE"));
    screenQuery.sql().add(QStringLiteral("select * from dual"));
    screenQuery.open();

    DBSync(handle);

    EXPECT_FALSE(screenQuery.isActive());
}

TEST_F(LibraryTest, DBSyncWithAHandleThatIsNoneLeavesTheDatabaseClosed)
{
    const data::DatabaseHandle handle = connectHost();
    writeRow(QStringLiteral("*BDE*LANGUAGE"), std::string("3"), 1);
    DBSync(handle);
    const QStringList parameters = database1().parameters();

    EXPECT_THROW(DBSync(static_cast<data::DatabaseHandle>(0xdead)), data::DatabaseError);

    EXPECT_TRUE(application()->hasExceptionHandler());
    EXPECT_FALSE(database1().isConnected());
    EXPECT_EQ(database1().parameters(), parameters);
    EXPECT_EQ(language(), 3);
}

TEST_F(LibraryTest, DBSyncWithAHandleOfAnotherSessionIsRefused)
{
    data::Session other;
    const data::DatabaseHandle foreign = other.openConnection(QStringLiteral("PLANT_TEST"), plant_.loginParameters());
    try {
        DBSync(foreign);
        FAIL() << "no error";
    } catch (const data::DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Database handle owned by a different session");
    }
    EXPECT_FALSE(database1().isConnected());
    EXPECT_TRUE(application()->hasExceptionHandler());
}

TEST_F(LibraryTest, DBSyncWhenTheSessionTableCannotBeReadKeepsTheHandleAndList)
{
    const data::DatabaseHandle handle = connectHost();
    writeRow(QStringLiteral("*BDE*LANGUAGE"), std::string("2"), 1);
    DBSync(handle);
    // A session keeps its own copy of the table while it lives: the terminal
    // that finds no table is one that connects after it was dropped.
    plant_.run("drop table kelmo.kelmo_session;");
    const data::DatabaseHandle late =
        data::Session::defaultSession().openConnection(QStringLiteral("PLANT_TEST"), plant_.loginParameters());

    EXPECT_THROW(DBSync(late), data::DatabaseError);

    EXPECT_EQ(database1().handle(), late);
    EXPECT_EQ(database1().parameters(), QStringList{"LANGUAGE=2"});
    EXPECT_EQ(language(), 2);
    LibExit();
    data::Session::defaultSession().closeConnection(late);
}

// --- the lookup screen -------------------------------------------------------

class ClockCheckTest : public LibraryTest, public testing::WithParamInterface<std::pair<const char*, int>> {
protected:
    ClockCheckTest() { spine_test::serverClock() = format::toDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0))); }

    static QDateTime localClock(int minutesAfterServer)
    {
        return QDateTime(QDate(2024, 3, 5), QTime(12, 0)).addSecs(minutesAfterServer * 60);
    }
};

const std::pair<const char*, int> clocksWithinTolerance[] = {
    {"LocalExactlyThreeHoursAhead", 180},
    {"LocalExactlyThreeHoursBehind", -180},
    {"SameTime", 0},
};

TEST_P(ClockCheckTest, ModalScreenOpensWithinThreeHours)
{
    DBSync(connectHost());
    format::FrozenClock local(localClock(GetParam().second));
    test_support::ModalAnswerer answerer;
    answerer.then(test_support::closeWindow());

    Ex_F_ConsultaEtiqueta(true);

    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answerer.unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screens(false).isEmpty());  // freed by the call
}

INSTANTIATE_TEST_SUITE_P(Ex_F_ConsultaEtiqueta, ClockCheckTest, testing::ValuesIn(clocksWithinTolerance),
                         [](const auto& info) { return std::string(info.param.first); });

class ClockTooFarTest : public ClockCheckTest {};

const std::pair<const char*, int> clocksTooFarApart[] = {
    {"LocalThreeHoursOneMinuteAhead", 181},
    {"LocalThreeHoursOneMinuteBehind", -181},
};

TEST_P(ClockTooFarTest, ModalCallWarnsAndShowsNoScreen)
{
    DBSync(connectHost());
    format::FrozenClock local(localClock(GetParam().second));
    test_support::ModalAnswerer answerer;
    answerer.then(test_support::pressButton(QMessageBox::Ok));

    EXPECT_NO_THROW(Ex_F_ConsultaEtiqueta(true));

    EXPECT_EQ(answerer.texts(), QStringList{"Data/hora do servidor é muito diferente do computador local."});
    EXPECT_EQ(answerer.unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(screens(false).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ex_F_ConsultaEtiqueta, ClockTooFarTest, testing::ValuesIn(clocksTooFarApart),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(ClockCheckTest, NonModalScreensOpenWhateverTheClocks)
{
    DBSync(connectHost());
    format::FrozenClock local(localClock(24 * 60));

    Ex_F_ConsultaEtiqueta(false);
    Ex_F_ConsultaEtiqueta(false);

    const QList<TF_ConsultaEtiqueta*> open = screens(true);
    ASSERT_EQ(open.size(), 2);
    EXPECT_NE(open.at(0), open.at(1));
    EXPECT_TRUE(application()->owns(open.at(0)));
}

// Closing a non-modal screen releases it and leaves the host's loop running;
// LibExit frees a screen still open instead of leaving it without a database.
TEST_F(ClockCheckTest, NonModalScreenClosedKeepsTheHostsLoopRunning)
{
    DBSync(connectHost());
    Ex_F_ConsultaEtiqueta(false);
    Ex_F_ConsultaEtiqueta(false);
    QPointer<TF_ConsultaEtiqueta> first = screens(true).value(0);
    QPointer<TF_ConsultaEtiqueta> second = screens(true).value(1);
    ASSERT_TRUE(first && second);

    QTimer::singleShot(0, [&] { first->close(); });
    QTimer::singleShot(50, [&] { second->close(); });
    QTimer::singleShot(200, [] { QCoreApplication::exit(42); });
    EXPECT_EQ(QCoreApplication::exec(), 42);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());

    Ex_F_ConsultaEtiqueta(false);
    QPointer<TF_ConsultaEtiqueta> left = screens(true).value(0);
    ASSERT_TRUE(left);
    LibExit();
    EXPECT_TRUE(left.isNull());
}

// A plant calls the lookup all shift long: what a closed screen leaves behind
// must not pile up.
TEST_F(ClockCheckTest, LookupCallsLeaveNoEntryOfClosedScreens)
{
    DBSync(connectHost());
    const std::size_t atStart = application()->ownedEntries();
    for (int call = 0; call < 20; ++call) {
        Ex_F_ConsultaEtiqueta(false);
        screens(true).value(0)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_LE(application()->ownedEntries(), atStart + 1);
}

TEST_F(ClockCheckTest, ServerOutOfReachFailsTheCallAndLeavesNoScreen)
{
    installSettings(settingsDir_.filePath(QStringLiteral("no such plant.db")));
    for (bool modal : {false, true}) {
        EXPECT_THROW(Ex_F_ConsultaEtiqueta(modal), data::DatabaseError);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screens(false).isEmpty());
    }
}

TEST_F(ClockCheckTest, WithoutDBSyncOrSettingsTheErrorNamesTheSettingsFile)
{
    try {
        Ex_F_ConsultaEtiqueta(false);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("settings.ini does not exist"))) << e.what();
    }
    EXPECT_TRUE(screens(false).isEmpty());
}

TEST_F(ClockCheckTest, BeforeDBSyncTheScreenRunsOnTheModulesOwnConnection)
{
    installSettings(plant_.path());

    Ex_F_ConsultaEtiqueta(false);

    ASSERT_EQ(screens(true).size(), 1);
    EXPECT_TRUE(database1().isConnected());
    EXPECT_EQ(EmpresaAtual(), 6);
    EXPECT_FALSE(application()->hasExceptionHandler());
}

}  // namespace
