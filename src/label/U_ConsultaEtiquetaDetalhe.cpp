// TF_ConsultaEtiquetaDetalhe: the traceability grid.
#include "label/U_ConsultaEtiquetaDetalhe.h"

#include "label/grown_window.h"
#include "label/label_statements.h"
#include "platform/grid/data_grid.h"
#include "platform/toolkit/message_box.h"

#include <QVBoxLayout>

namespace {

const QSize kDesignedClientArea(538, 276);

}  // namespace

TF_ConsultaEtiquetaDetalhe::TF_ConsultaEtiquetaDetalhe(QWidget* owner)
    : TF_Single_Form5(owner),
      Q_LoteEntradaDetalhe(new data::Query(this)),
      DS_LoteEntradaDetalhe(new data::DataSource(this)),
      grdDetalhe(new grid::DataGrid(this))
{
    setWindowTitle(QStringLiteral("Detalhes Rastreabilidade"));
    resize(kDesignedClientArea + QSize(0, 37));
    Q_LoteEntradaDetalhe->setObjectName(QStringLiteral("Q_LoteEntradaDetalhe"));
    DS_LoteEntradaDetalhe->setObjectName(QStringLiteral("DS_LoteEntradaDetalhe"));
    grdDetalhe->setObjectName(QStringLiteral("grdDetalhe"));

    Q_LoteEntradaDetalhe->setDatabaseName(QStringLiteral("Data_Base"));
    Q_LoteEntradaDetalhe->setSql(label::sql::toStringList(label::sql::Q_LoteEntradaDetalhe));
    Q_LoteEntradaDetalhe->setAfterOpen([this](data::Query&) { Q_LoteEntradaDetalheAfterOpen(); });
    DS_LoteEntradaDetalhe->setDataset(Q_LoteEntradaDetalhe);

    grdDetalhe->setColumns({{QStringLiteral("DATA_ABATE"), QStringLiteral("Data Abate")},
                            {QStringLiteral("LOTE_RECEPCAO"), QStringLiteral("Lote/Recepção")},
                            {QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência")},
                            {QStringLiteral("PESO"), QStringLiteral("Peso")}});
    grdDetalhe->setDataSource(DS_LoteEntradaDetalhe);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdDetalhe);
}

void TF_ConsultaEtiquetaDetalhe::exibirDetalhes(double idLoteEntrada, data::DateTimeValue dataAbate)
{
    Q_LoteEntradaDetalhe->close();
    Q_LoteEntradaDetalhe->paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(idLoteEntrada);
    Q_LoteEntradaDetalhe->paramByName(QStringLiteral("Data_Abate")).setAsDate(dataAbate);
    Q_LoteEntradaDetalhe->open();
    if (Q_LoteEntradaDetalhe->isEmpty())
        toolkit::showWarning(QStringLiteral("Etiqueta informada não possui detalhes!"));
    else
        showModal();
}

void TF_ConsultaEtiquetaDetalhe::Q_LoteEntradaDetalheAfterOpen()
{
    Q_LoteEntradaDetalhe->fieldByName(QStringLiteral("PESO")).setDisplayFormat(QStringLiteral("##,###,##0.000"));
}

void TF_ConsultaEtiquetaDetalhe::growWithType(double scale)
{
    label::growWithType(*this, kDesignedClientArea, *grdDetalhe, scale);
}
