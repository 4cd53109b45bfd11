// TF_ConsultaEtiquetaDetalhe: the traceability of a label (where its meat came
// from: slaughter or reception date, lot or reception, origin, weight), shown
// modally by the label lookup's "Detalhes" button.
#pragma once

#include "forms/base/C_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"

namespace grid {
class DataGrid;
}

class TF_ConsultaEtiquetaDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaDetalhe(QWidget* owner = nullptr);

    // Fills the window for the label row and shows it modally; a label without
    // traceability rows gets a warning box and no window.
    void exibirDetalhes(double idLoteEntrada, data::DateTimeValue dataAbate);
    // The window and its grid's type `scale` times their designed size (the
    // lookup's type); once, before it is shown.
    void growWithType(double scale);

    data::Query* Q_LoteEntradaDetalhe;
    data::DataSource* DS_LoteEntradaDetalhe;
    grid::DataGrid* grdDetalhe;

    void Q_LoteEntradaDetalheAfterOpen();
};
