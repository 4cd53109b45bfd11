// U_ProcessarContabilizacaoInconsistencia: TF_ProcessarContabilizacaoInconsistencia,
// the list of the accounting inconsistencies the database recorded, with the
// report Relatorio that prints it under the current company and the date.
//
//   auto* window = toolkit::Form::create<TF_ProcessarContabilizacaoInconsistencia>();
//   window->showModal();
//   window->B_ImprimeClick();   // the print preview; Relatorio->writePdf(file) for a file
//
// Q_Inconsistencia opens while the window is constructed, so a failing list
// means no window: the constructor throws. The company and period lines
// (FormCreate) come from the session queries; a failure there goes to the
// application's exception handler and the window is still created, the lines
// left empty.
// GUI thread only.
#pragma once

#include "forms/base/C_Form5.h"

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/report.h"

#include <QPointer>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace grid {
class DataGrid;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QWidget* const ToolButton1;
    QToolButton* const B_Imprime;
    data::Query* const Q_Inconsistencia;
    data::DataSource* const DS_Inconsistencia;
    QWidget* const cxGrid1;
    grid::DataGrid* const cxGrid1DBTableView1;
    // The footer's row count under the Empresa column ("Total:,0").
    QLabel* const cxGrid1DBTableView1Footer;
    report::Report* const Relatorio;

    // Shows the report in the print preview, from which the operator chooses a
    // printer or saves a PDF.
    void B_ImprimeClick();
    // Puts the company and period lines into the report's header and issues it
    // on the server's date.
    void RelatorioBeforePrint();

protected:
    void formCreate() override;  // FormCreate; FormShow is the base's

private:
    void buildGrid();
    void buildReport();
    void applyColumnWidths();
    // Widens the number columns to the longest of rows [firstRow, lastRow].
    void widenNumberColumns(int firstRow, int lastRow);
    // The grid's column of the field, or -1 while the list is closed.
    int sectionOf(const char* fieldName) const;
    void updateFooter();
};

// The window while Translate (U_Erro) shows it; empty otherwise.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
