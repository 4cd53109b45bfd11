// The label library's load, exit, session adoption and lookup screen opening.
#include "host/library.h"

#include "errors/U_Erro.h"
#include "label/U_ConsultaEtiqueta.h"
#include "search/C_PesquisaGlobal.h"
#include "search/C_PesquisaGlobal2.h"
#include "search/C_PesquisaGlobal5.h"
#include "search/C_PesquisaGlobal5Report.h"
#include "session/C_Form5.h"
#include "session/U_Datamodule_Library.h"

#include "platform/data/database.h"
#include "platform/data/parameter_list.h"
#include "platform/data/query.h"
#include "platform/toolkit/application.h"
#include "platform/format/date_time.h"
#include "platform/format/format_settings.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/message_box.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace label_library {

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
QPointer<TF_Erro> F_Erro;
QPointer<TDataModule_Library> DataModule_Library;

namespace {

// Never a static object with a destructor: only unload() frees it, and a process
// that exits without unloading frees nothing.
toolkit::Application* libraryApplication = nullptr;
bool exited = false;
std::string loadFailureText;
// Lookup screens shown non-modally that are still alive.
std::vector<QPointer<TF_ConsultaEtiqueta>> openScreens;

// The server clock check's tolerance, 3 hours (0.125 day), compared in whole
// milliseconds so that exactly 3 hours passes whatever the day counts' rounding.
constexpr qint64 clockToleranceMs = 3 * 60 * 60 * 1000;

bool clocksTooFarApart(double server, double local)
{
    return std::llabs(qRound64((server - local) * 24 * 60 * 60 * 1000)) > clockToleranceMs;
}

void checkRunning()
{
    if (!libraryApplication)
        throw std::logic_error("The label library is not loaded");
    if (exited)
        throw std::logic_error("The label library has exited (LibExit); load it again to use it");
}

template <class T>
void create(QPointer<T>& reference, const char* name)
{
    T* object = toolkit::Form::create<T>();
    object->setObjectName(QString::fromLatin1(name));
    reference = libraryApplication->own(object);
}

template <class T>
void clearAndFree(QPointer<T>& reference)
{
    T* object = reference.data();
    reference.clear();
    if (toolkit::canFreeWidgets())
        delete object;
}

// The text's lines as a parameter list takes them: split at CR LF, CR or LF; a
// break at the very end starts no further line.
QStringList textLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int languageOf(const QStringList& parameters)
{
    bool numeric = false;
    const int language = data::parameterValue(parameters, QStringLiteral("LANGUAGE")).value_or(QString()).toInt(&numeric);
    return numeric ? language : 1;
}

}  // namespace

toolkit::Application* application()
{
    return libraryApplication;
}

void load()
{
    if (libraryApplication)
        return;
    libraryApplication = new toolkit::Application();
    exited = false;

    create(F_PesquisaGlobal, "F_PesquisaGlobal");
    create(F_PesquisaGlobal2, "F_PesquisaGlobal2");
    create(F_PesquisaGlobal5, "F_PesquisaGlobal5");
    create(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
    create(F_Erro, "F_Erro");
    DataModule_Library = libraryApplication->own(new TDataModule_Library());

    libraryApplication->formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

void loadPlugin() noexcept
{
    try {
        load();
    } catch (const std::exception& e) {
        loadFailureText = e.what();
    } catch (...) {
        loadFailureText = "unknown error";
    }
    if (!loadFailureText.empty())
        unload();
}

const std::string& loadFailure()
{
    return loadFailureText;
}

void unload()
{
    if (!libraryApplication)
        return;
    if (!exited)
        LibExit();
    delete libraryApplication;
    libraryApplication = nullptr;
}

void LibExit()
{
    if (libraryApplication)
        libraryApplication->clearExceptionHandler();
    for (QPointer<TF_ConsultaEtiqueta>& screen : openScreens)
        clearAndFree(screen);
    openScreens.clear();

    clearAndFree(F_PesquisaGlobal);
    clearAndFree(F_PesquisaGlobal2);
    clearAndFree(F_PesquisaGlobal5);
    clearAndFree(F_PesquisaGlobal5Report);
    clearAndFree(F_Erro);
    clearAndFree(DataModule_Library);
    exited = true;
}

QString LerParametrosSessaoBDE()
{
    data::Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.sql().add(QStringLiteral("select * from kelmo.kelmo_session where name like '*BDE*%' order by n_value"));
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString();
    }
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");

    q.close();
    q.sql().clear();
    q.sql().add(QStringLiteral("delete kelmo.kelmo_session where name like '*BDE*%'"));
    q.execSql();
    return text;
}

void DBSync(data::DatabaseHandle handle)
{
    checkRunning();
    data::Database& database = *DataModule_Library->Database1;

    libraryApplication->setExceptionHandler(F_Erro->exceptionHandler());
    database.closeDatasets();
    database.close();
    database.bindHandle(handle);
    const QString parameters = LerParametrosSessaoBDE();
    database.close();
    database.setParameters(textLines(parameters));
    database.bindHandle(handle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(database.parameters()));
}

void Ex_F_ConsultaEtiqueta(bool modal)
{
    checkRunning();
    // Without the host's connection the module needs its own, and so the settings.
    const QString& settingsProblem = DataModule_Library->settingsProblem();
    if (!DataModule_Library->Database1->isConnected() && !settingsProblem.isEmpty())
        throw std::runtime_error(("No database connection: DBSync has not been called and the library cannot open "
                                  "a connection of its own. " + settingsProblem).toStdString());
    QPointer<TF_ConsultaEtiqueta> screen = libraryApplication->own(toolkit::Form::create<TF_ConsultaEtiqueta>());
    double server = 0;
    try {
        server = DataHoraServidor();
    } catch (...) {
        // Nothing of a screen that was never shown stays behind.
        delete screen.data();
        throw;
    }
    const double local = format::now();

    if (!modal) {
        screen->setCloseAction(toolkit::CloseAction::Free);
        std::erase_if(openScreens, [](const QPointer<TF_ConsultaEtiqueta>& open) { return open.isNull(); });
        openScreens.emplace_back(screen);
        screen->show();
        return;
    }
    const auto freeOnReturn = qScopeGuard([&screen] { delete screen.data(); });
    if (clocksTooFarApart(server, local)) {
        toolkit::showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    screen->showModal();
}

}  // namespace label_library
