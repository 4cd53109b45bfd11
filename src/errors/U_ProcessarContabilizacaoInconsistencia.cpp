// TF_ProcessarContabilizacaoInconsistencia: the inconsistency grid and its report.
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "session/C_Form5.h"

#include "platform/grid/data_grid.h"
#include "platform/toolkit/application.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

struct GridColumnSpec {
    const char* field;
    const char* caption;
    int width;            // 0: the rest of the grid's width
    bool number = false;  // widens to its longest value: a number is never cut
};

const GridColumnSpec gridColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", 76, true}, {"DATA", "Data", 74},           {"CHAVE", "Chave", 69, true},
    {"ESPECIE", "Espécie", 126},             {"DOCUMENTO", "Documento", 146}, {"DESCRICAO", "Descrição", 0},
};

QFont arial(double points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

report::TextElement caption(const char* name, const QString& text, const QFont& font, double left, double top,
                            double width, Qt::Alignment alignment = Qt::AlignLeft)
{
    return {QString::fromLatin1(name), report::TextSource::Caption, text, font, left, top, width, alignment, false};
}

report::TextElement fieldText(const char* name, const char* field, double left, double width,
                              Qt::Alignment alignment = Qt::AlignLeft, bool stretches = false)
{
    return {QString::fromLatin1(name), report::TextSource::Field, QString::fromLatin1(field), arial(8), left, 0, width,
            alignment, stretches};
}

report::LineElement line(const char* name, double left, double top)
{
    return {QString::fromLatin1(name), left, top, 202.142, 0.75};
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner),
      ToolButton1(new QWidget(ToolBar1)),
      B_Imprime(new QToolButton(ToolBar1)),
      Q_Inconsistencia(new data::Query(this)),
      DS_Inconsistencia(new data::DataSource(this)),
      cxGrid1(new QWidget(clientArea())),
      cxGrid1DBTableView1(new grid::DataGrid(cxGrid1)),
      cxGrid1DBTableView1Footer(new QLabel(cxGrid1)),
      Relatorio(new report::Report(this))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFixedSize(8, 26);
    ToolBar1->addWidget(ToolButton1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setAutoRaise(true);
    B_Imprime->setFixedSize(65, 26);
    B_Imprime->setFont(B_Sair->font());
    B_Imprime->setPalette(B_Sair->palette());
    ToolBar1->addWidget(B_Imprime);
    toolkit::connectGuarded(B_Imprime, &QToolButton::clicked, this,
                            &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->setSql({QStringLiteral("select i.*,"),
                              QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                              QStringLiteral("  from kelmo_fis.inconsistencia_contabilizacao i"),
                              QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")});
    DS_Inconsistencia->setDataset(Q_Inconsistencia);

    buildGrid();
    buildReport();
    // Active from creation on: a list that cannot be read means no window.
    Q_Inconsistencia->open();
}

void TF_ProcessarContabilizacaoInconsistencia::buildGrid()
{
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));

    std::vector<grid::GridColumn> columns;
    for (const GridColumnSpec& column : gridColumns)
        columns.push_back({QString::fromLatin1(column.field), QString::fromUtf8(column.caption)});
    cxGrid1DBTableView1->setColumns(std::move(columns));
    cxGrid1DBTableView1->setDataSource(DS_Inconsistencia);

    // A reopened list resets the header, and with it the columns' widths.
    connect(cxGrid1DBTableView1->model(), &QAbstractItemModel::modelReset, cxGrid1DBTableView1,
            [this] { applyColumnWidths(); });
    connect(cxGrid1DBTableView1->model(), &QAbstractItemModel::rowsInserted, cxGrid1DBTableView1,
            [this](const QModelIndex&, int first, int last) { widenNumberColumns(first, last); });
    // Bound to the footer, so that the query closing as the window is destroyed
    // never reaches a footer already gone.
    toolkit::connectGuarded(DS_Inconsistencia, &data::DataSource::opened, cxGrid1DBTableView1Footer,
                            [this] { updateFooter(); });
    toolkit::connectGuarded(DS_Inconsistencia, &data::DataSource::closed, cxGrid1DBTableView1Footer,
                            [this] { updateFooter(); });

    cxGrid1DBTableView1Footer->setFixedWidth(gridColumns[0].width);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(2, 2, 2, 2);
    footer->addWidget(cxGrid1DBTableView1Footer);
    footer->addStretch();

    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    gridLayout->addLayout(footer);
    auto* clientLayout = new QVBoxLayout(clientArea());
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(cxGrid1);
}

void TF_ProcessarContabilizacaoInconsistencia::applyColumnWidths()
{
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    for (const GridColumnSpec& column : gridColumns) {
        const int section = sectionOf(column.field);
        if (section < 0)
            continue;
        header->setSectionResizeMode(section, column.width ? QHeaderView::Interactive : QHeaderView::Stretch);
        if (column.width)
            header->resizeSection(section, column.width);
    }
    widenNumberColumns(0, cxGrid1DBTableView1->model()->rowCount() - 1);
}

void TF_ProcessarContabilizacaoInconsistencia::widenNumberColumns(int firstRow, int lastRow)
{
    QTableView* grid = cxGrid1DBTableView1;
    // The item's text margins, as the style draws them, and the grid line.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (const GridColumnSpec& column : gridColumns) {
        const int section = column.number ? sectionOf(column.field) : -1;
        if (section < 0)
            continue;
        int wanted = grid->columnWidth(section);
        for (int row = firstRow; row <= lastRow; ++row) {
            const QString text = grid->model()->index(row, section).data().toString();
            wanted = qMax(wanted, grid->fontMetrics().horizontalAdvance(text) + margins);
        }
        grid->setColumnWidth(section, wanted);
    }
}

int TF_ProcessarContabilizacaoInconsistencia::sectionOf(const char* fieldName) const
{
    const data::Field* field =
        Q_Inconsistencia->isActive() ? Q_Inconsistencia->findField(QString::fromLatin1(fieldName)) : nullptr;
    return field && field->index() < cxGrid1DBTableView1->horizontalHeader()->count() ? field->index() : -1;
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter()
{
    const int rows = Q_Inconsistencia->isActive() ? Q_Inconsistencia->recordCount() : 0;
    cxGrid1DBTableView1Footer->setText(format::formatFloat(QStringLiteral("Total:,0"), rows));
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->setDataSource(DS_Inconsistencia);
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    const QFont italic = arial(9, false, true);
    report::Band& header = Relatorio->header;
    header.height = 38.1;
    header.texts = {
        caption("ppLabel1", QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true), 99.748, 11.377,
                97.102, Qt::AlignRight),
        caption("ppLabel2", QStringLiteral("Empresa:"), italic, 0.794, 20.638, 14.023),
        caption("pplbEmpresa", QStringLiteral("-"), italic, 15.610, 20.638, 113.242),
        caption("ppLabel3", QStringLiteral("Período:"), italic, 2.117, 25.400, 12.700),
        caption("pplbPeriodo", QStringLiteral("-"), italic, 15.610, 25.400, 67.733),
        caption("ppLabel5", QStringLiteral("Empresa"), arial(8), 0.794, 33.338, 11.113),
        caption("ppLabel4", QStringLiteral("Data"), arial(8), 13.229, 33.338, 5.821),
        caption("ppLabel8", QStringLiteral("Chave"), arial(8), 40.217, 33.338, 8.202),
        caption("ppLabel6", QStringLiteral("Espécie"), arial(8), 49.477, 33.338, 10.054),
        caption("ppLabel7", QStringLiteral("Documento"), arial(8), 86.519, 33.338, 14.288),
        caption("ppLabel9", QStringLiteral("Descrição"), arial(8), 107.950, 33.338, 12.965),
    };
    header.lines = {line("ppLine1", 0.265, 18.256), line("ppLine2", 0, 32.808), line("ppLine3", 0, 37.306)};

    report::Band& detail = Relatorio->detail;
    detail.height = 3.704;
    detail.texts = {
        fieldText("ppDBText5", "CODIGO_EMPRESA", 0.529, 11.113, Qt::AlignRight),
        fieldText("ppDBText4", "DATA", 13.229, 16.933),
        fieldText("ppDBText8", "CHAVE", 30.956, 17.463, Qt::AlignRight),
        fieldText("ppDBText6", "ESPECIE", 49.213, 35.983),
        fieldText("ppDBText12", "DOCUMENTO", 86.519, 20.638),
        fieldText("ppDBMemo1", "DESCRICAO_ERRO", 107.950, 85.461, Qt::AlignLeft, true),
    };

    report::Band& footer = Relatorio->footer;
    footer.height = 5.027;
    footer.lines = {line("ppLine4", 0, 0)};
    footer.texts = {
        caption("ppLabelTitulo", QStringLiteral("Kelmo · Consulta de Etiquetas · Inconsistências Contábeis"),
                arial(9), 0.794, 0.529, 130),
        caption("ppLabel10", QStringLiteral("Emissão:"), arial(9), 138.377, 0.529, 15),
        {QStringLiteral("ppSystemVariable1"), report::TextSource::IssueDate, {}, arial(9), 153.723, 0.529, 24,
         Qt::AlignLeft, false},
        {QStringLiteral("ppSystemVariable2"), report::TextSource::PageNumber, QStringLiteral("Pág. %1 de %2"),
         arial(9), 178.859, 0.529, 202.142 - 178.859, Qt::AlignRight, false},
    };

    report::Band& summary = Relatorio->summary;
    summary.height = 6;
    summary.texts = {
        {QStringLiteral("ppRowCount"), report::TextSource::RowCount, QStringLiteral("'Total de linhas: '#,##0"),
         arial(8, true), 0.529, 1.5, 60, Qt::AlignLeft, false},
    };
}

void TF_ProcessarContabilizacaoInconsistencia::formCreate()
{
    TF_Single_Form5::formCreate();
    const std::int32_t company = EmpresaAtual();
    // Every letter upper-cased, accents included, as the database would.
    sEmpresaContabil = company > 0 ? NomeEmpresa(company).toUpper() : NomeEmpresa(company);
    const QString from = format::dateToStr(DataHoraServidor());
    const QString to = format::dateToStr(DataHoraServidor());
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio->text(QStringLiteral("pplbEmpresa")).text = sEmpresaContabil;
    Relatorio->text(QStringLiteral("pplbPeriodo")).text = sPeriodoContabil;
    // The same clock as the period line.
    Relatorio->setIssueDate(DataHoraServidor());
}
