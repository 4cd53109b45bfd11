// TF_ConsultaEtiquetaEnderecamento: every storage movement of a label row (entry
// and exit dates, cold room, address, user). The label lookup fills Q_Enderecamento
// and shows the window; it has no behaviour of its own beyond its base form.
#pragma once

#include "forms/base/C_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"

namespace grid {
class DataGrid;
}

class TF_ConsultaEtiquetaEnderecamento : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiquetaEnderecamento(QWidget* owner = nullptr);
    // The window and its grid's type `scale` times their designed size (the
    // lookup's type); once, before it is shown.
    void growWithType(double scale);

    data::Query* Q_Enderecamento;  // parameter id_lote_entrada
    data::DataSource* dsEnderecamento;
    grid::DataGrid* grdEnderecamento;
};
