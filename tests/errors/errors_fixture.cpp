// The error reporting tests' fixture.
#include "errors_fixture.h"

#include "platform/data/query.h"
#include "platform/format/date_time.h"
#include "platform/format/format_settings.h"

#include <QCoreApplication>
#include <QEvent>

namespace errors_test {

ErrorsFixture::ErrorsFixture() : database_(std::make_unique<data::Database>())
{
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setDriverName(QStringLiteral("PLANT_TEST"));
    database_->setParameters(plant_.loginParameters());
    plant_.run("insert into kelmo_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico São João Ltda');"
               "insert into kelmo_fis.empresa (codigo_empresa, razao_social) values (2, 'Frigorífico Norte');");
    test_plant::runOnDataBase(QStringLiteral("BEGIN KELMO.PKG_KELMO.SET_EMPRESA(1); END;"));
    spine_test::serverClock() = format::toDateTime(QDateTime(QDate(2024, 10, 19), QTime(10, 0)));
    // The library's date format as its load sets it: in its own settings, in force
    // in its event handlers, and in the process's, which direct calls use.
    for (format::FormatSettings* settings : {&application_.formatSettings(), &format::formatSettings()}) {
        settings->shortDateFormat = QStringLiteral("dd/mm/yyyy");
        settings->dateSeparator = u'/';
    }

    erro_.reset(toolkit::Form::create<TF_Erro>());
    application_.setExceptionHandler(erro_->exceptionHandler());
}

ErrorsFixture::~ErrorsFixture()
{
    application_.clearExceptionHandler();
    erro_.reset();
    processDeferredDeletes();
    spine_test::serverClock().reset();
}

QStringList ErrorsFixture::column(const QString& statement)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(statement);
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values << query.field(0).asString();
    return values;
}

void ErrorsFixture::addPendingError(int id, int company, const QString& date, const QString& especie,
                                    const QString& descricao, int gravada)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(QStringLiteral(
        "insert into kelmo_fis.contabilizacao_pendente (id_contabilizacao_pendente, codigo_empresa, data, chave,"
        " especie, documento, descricao_erro, gravada) values (:id, :empresa, to_date(:data, 'DD/MM/YYYY'), :chave,"
        " :especie, :documento, :descricao, :gravada)"));
    query.paramByName(QStringLiteral("id")).setAsInteger(id);
    query.paramByName(QStringLiteral("empresa")).setAsInteger(company);
    query.paramByName(QStringLiteral("data")).setAsString(date);
    query.paramByName(QStringLiteral("chave")).setAsInteger(1000 + id);
    query.paramByName(QStringLiteral("especie")).setAsString(especie);
    query.paramByName(QStringLiteral("documento")).setAsString(QStringLiteral("NF %1").arg(id));
    query.paramByName(QStringLiteral("descricao")).setAsString(descricao);
    query.paramByName(QStringLiteral("gravada")).setAsInteger(gravada);
    query.execSql();
}

void ErrorsFixture::addInconsistency(int company, const QString& date, const QString& especie,
                                     const QString& descricao)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(QStringLiteral(
        "insert into kelmo_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento,"
        " descricao_erro) values (:empresa, to_date(:data, 'DD/MM/YYYY'), 77, :especie, 'DOC', :descricao)"));
    query.paramByName(QStringLiteral("empresa")).setAsInteger(company);
    query.paramByName(QStringLiteral("data")).setAsString(date);
    query.paramByName(QStringLiteral("especie")).setAsString(especie);
    query.paramByName(QStringLiteral("descricao")).setAsString(descricao);
    query.execSql();
}

void ErrorsFixture::processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace errors_test
