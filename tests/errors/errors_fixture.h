// The error reporting tests' fixture: a real plant database served as "Data_Base"
// (company 1, "Frigorífico São João Ltda", current), the server's clock frozen on
// 19/10/2024 10:00, the library's short date format, an application whose
// exception handler is the error form's Translate, and helpers for the
// accounting tables.
#pragma once

#include "errors/U_Erro.h"

#include "platform/data/database.h"
#include "platform/toolkit/application.h"
#include "session/plant_test_database.h"
#include "support/plant_database.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace errors_test {

// An accounting posting error as the server raises it.
inline const char* const accountingError = "ORA-20100: CTB_ONLINE: lançamento sem conta contábil";

class ErrorsFixture : public testing::Test {
protected:
    ErrorsFixture();
    ~ErrorsFixture() override;

    // The first column of every row of a query on Data_Base, as text.
    QStringList column(const QString& statement);
    // A posting error waiting in KELMO_FIS.CONTABILIZACAO_PENDENTE.
    void addPendingError(int id, int company, const QString& date, const QString& especie,
                         const QString& descricao = QStringLiteral("Conta contábil não informada"),
                         int gravada = 0);
    // A row straight into KELMO_FIS.INCONSISTENCIA_CONTABILIZACAO.
    void addInconsistency(int company, const QString& date, const QString& especie, const QString& descricao);
    // Lets deferred deletions (released windows) happen.
    static void processDeferredDeletes();

    spine_test::PlantTestDatabase plant_;
    std::unique_ptr<data::Database> database_;
    toolkit::Application application_;
    std::unique_ptr<TF_Erro> erro_;
};

}  // namespace errors_test
