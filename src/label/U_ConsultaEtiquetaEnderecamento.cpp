// TF_ConsultaEtiquetaEnderecamento: the storage movements grid.
#include "label/U_ConsultaEtiquetaEnderecamento.h"

#include "label/grown_window.h"
#include "label/label_statements.h"
#include "platform/grid/data_grid.h"

#include <QVBoxLayout>

namespace {

const QSize kDesignedClientArea(774, 383);

}  // namespace

TF_ConsultaEtiquetaEnderecamento::TF_ConsultaEtiquetaEnderecamento(QWidget* owner)
    : TF_Single_Form5(owner),
      Q_Enderecamento(new data::Query(this)),
      dsEnderecamento(new data::DataSource(this)),
      grdEnderecamento(new grid::DataGrid(this))
{
    setWindowTitle(QStringLiteral("Movimentação de Endereçamento"));
    resize(kDesignedClientArea + QSize(0, 37));
    Q_Enderecamento->setObjectName(QStringLiteral("Q_Enderecamento"));
    dsEnderecamento->setObjectName(QStringLiteral("dsEnderecamento"));
    grdEnderecamento->setObjectName(QStringLiteral("grdEnderecamento"));

    Q_Enderecamento->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Enderecamento->setSql(label::sql::toStringList(label::sql::Q_Enderecamento));
    dsEnderecamento->setDataset(Q_Enderecamento);

    grdEnderecamento->setColumns({{QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada")},
                                  {QStringLiteral("DATA_SAIDA"), QStringLiteral("Data Saída")},
                                  {QStringLiteral("DESCRICAO_CAMARA"), QStringLiteral("Câmara")},
                                  {QStringLiteral("DESCRICAO_ENDERECO"), QStringLiteral("Endereço")},
                                  {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    grdEnderecamento->setDataSource(dsEnderecamento);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdEnderecamento);
}

void TF_ConsultaEtiquetaEnderecamento::growWithType(double scale)
{
    label::growWithType(*this, kDesignedClientArea, *grdEnderecamento, scale);
}
