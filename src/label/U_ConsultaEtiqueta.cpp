// TF_ConsultaEtiqueta: layout, lookups, the reader link and the windows it opens.
#include "label/U_ConsultaEtiqueta.h"

#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/U_ImpressaoEtiquetasMensagem.h"
#include "label/barcode_layout.h"
#include "label/label_sounds.h"
#include "label/label_statements.h"
#include "label/repeated_message_box.h"
#include "platform/grid/control_grid.h"
#include "platform/grid/data_label.h"
#include "platform/grid/eliding_label.h"
#include "platform/serial/packet_splitter.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/serial_port.h"
#include "platform/toolkit/application.h"
#include "platform/settings/ini_file.h"
#include "session/C_Form5.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString kDatabase = QStringLiteral("Data_Base");
const QString kWeightFormat = QStringLiteral("##,###,##0.000");
const QColor kBandColour(0, 102, 151);
const QColor kNavy(0, 0, 128);
const QColor kCardStrip(174, 174, 174);
const QColor kCardBadge(111, 111, 111);
const QColor kReaderDown(255, 0, 0);
const QString kDigitarAMao = QStringLiteral("Marque \"Informar Manualmente\" para digitar os códigos");
// The client area the screen is designed for. A larger window scales its type
// until the record fills the window's height: on a maximised full-HD monitor it
// reads from two metres.
const QSize kDesignedClientArea(990, 614);
// The type grows in tenths of its designed size, so that dragging the border
// rebuilds little.
constexpr int kLargestTypeTenths = 40;

QColor statusColour(std::int64_t cor)
{
    switch (cor) {
    case 0:
        return QColor(0, 128, 0);
    case 1:
        return QColor(255, 0, 0);
    default:
        return QColor(128, 128, 128);
    }
}

using label::trimControl;

QFont boldFont(int pixels, const QString& family = {})
{
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

void paint(QWidget* widget, const QColor& background, const QColor& text)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QLabel* headerBand(const QString& caption, QWidget* parent)
{
    auto* band = new QLabel(caption, parent);
    band->setAlignment(Qt::AlignCenter);
    band->setFont(boldFont(15));
    band->setMinimumHeight(30);
    paint(band, kBandColour, Qt::white);
    return band;
}

QLabel* cardLabel(const QString& field, QWidget* parent, const QFont& font)
{
    auto* label = new grid::ElidingLabel(parent);
    label->setObjectName(field);
    label->setProperty(grid::ControlGrid::dataFieldProperty, field);
    label->setFont(font);
    return label;
}

// One history card: the header strip with number, date, operation and weight,
// then the six detail lines. Sizes are the designed ones times `scale`, but for
// the height, which is what the lines need; the card grows wider than its minimum
// to use the grid's width.
QWidget* makeHistoryCard(double scale)
{
    const auto px = [scale](int designed) { return int(std::lround(designed * scale)); };
    QFont lineFont;
    lineFont.setPixelSize(px(15));
    auto* card = new QFrame;
    card->setMinimumWidth(px(556));
    card->setFixedHeight(std::max(185, px(29) + 7 * QFontMetrics(lineFont).lineSpacing()));
    card->setFrameStyle(QFrame::Box | QFrame::Plain);
    paint(card, Qt::white, Qt::black);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);

    auto* strip = new QFrame(card);
    strip->setFixedHeight(px(29));
    paint(strip, kCardStrip, Qt::white);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 8, 0);
    stripLayout->setSpacing(10);
    QLabel* badge = cardLabel(QStringLiteral("SEQUENCIA_OPERACAO"), strip, boldFont(px(16)));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(px(44), px(29));
    paint(badge, kCardBadge, Qt::white);
    stripLayout->addWidget(badge);
    stripLayout->addWidget(cardLabel(QStringLiteral("DATA_OPERACAO"), strip, boldFont(px(13))));
    stripLayout->addWidget(cardLabel(QStringLiteral("OPERACAO"), strip, boldFont(px(13))), 1);
    QLabel* weight = cardLabel(QStringLiteral("PESO_OPERACAO"), strip, boldFont(px(13)));
    weight->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stripLayout->addWidget(weight);
    rows->addWidget(strip);

    auto* body = new QGridLayout;
    body->setContentsMargins(10, 4, 10, 4);
    body->setVerticalSpacing(2);
    body->addWidget(cardLabel(QStringLiteral("LINHA_1"), card, lineFont), 0, 0);
    QLabel* linha4 = cardLabel(QStringLiteral("LINHA_4"), card, lineFont);
    linha4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body->addWidget(linha4, 0, 1);
    int row = 1;
    for (const char* field : {"LINHA_2", "LINHA_3", "LINHA_5"})
        body->addWidget(cardLabel(QString::fromLatin1(field), card, lineFont), row++, 0, 1, 2);
    QLabel* linha6 = cardLabel(QStringLiteral("LINHA_6"), card, lineFont);
    linha6->setWordWrap(true);
    linha6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    linha6->setFixedHeight(2 * linha6->fontMetrics().lineSpacing());
    body->addWidget(linha6, row++, 0, 1, 2);
    body->setRowStretch(row, 1);
    rows->addLayout(body, 1);
    return card;
}

// Hands the events of one widget to a handler, through the guard; the widget
// still receives every event.
class EventHook : public QObject {
public:
    EventHook(QWidget* watched, std::function<void(QEvent*)> handler)
        : QObject(watched), handler_(std::move(handler))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        toolkit::guard(parent(), [&] { handler_(event); });
        return false;
    }

private:
    std::function<void(QEvent*)> handler_;
};

struct DetailRow {
    const char* caption;
    const char* field;
};

constexpr DetailRow kDetailRows[] = {
    {"Produto", "DESCRICAO"},        {"Lote", "NUMERO_LOTE"},
    {"Quantidade", "QUANTIDADE"},    {"Peso Bruto", "PESO_BRUTO"},
    {"Tara", "TARA_TOTAL"},          {"Peso Líquido", "PESO_LIQUIDO"},
    {"Almoxarifado", "ALMOXARIFADO"}, {"Câmara", "CAMARA"},
    {"Endereço", nullptr},           {"Ordem Produção", "ID_TABELA_PCP"},
    {"SIF", "CODIGO_SIF"},           {"Data Produção", "DATA_PRODUCAO"},
    {"Emissão", "DATA_ETIQUETA"},    {"Data Validade", "DATA_VALIDADE"},
    {"Pallet", "ID_PALLET"},         {"Situação Pallet", "SITUACAO_PALLET"},
    {"Habilitação", "SIGLA"},
};

}  // namespace

TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* owner)
    : TF_Single_Form5(owner),
      cbCodBarManual(new QCheckBox(QStringLiteral("Informar Manualmente"), this)),
      edtCodBar(new QLineEdit(this)),
      btnLocalizar(new QToolButton(this)),
      B_DetalhesEtiqueta(new QToolButton(this)),
      Q_LoteEntrada(new data::Query(this)),
      DS_LoteEntrada(new data::DataSource(this)),
      Q_ParametoCodigoBarras(new data::Query(this)),
      Q_Operacoes(new data::Query(this)),
      DS_Operacoes(new data::DataSource(this)),
      lblEndereco(new grid::ElidingLabel(this)),
      pnlStatus(new QFrame(this)),
      txtStatus(new grid::DataLabel(pnlStatus)),
      ctrlgrdOperacao(new grid::ControlGrid(this)),
      ComPort2(new serial::SerialPort(this)),
      ComDataPacket2(new serial::PacketSplitter(this)),
      lblLeitor(new QLabel(this)),
      pnlLeitorParado(new grid::ElidingLabel(this)),
      F_ImpressaoEtiquetasMensagem(nullptr),
      avisoNaoParametrizado_(new label::RepeatedMessageBox(QStringLiteral("Códio de Barras não parametrizado!"), this)),
      playerOK_(label::successSoundFile())
{
    setWindowTitle(QStringLiteral("Consulta Etiqueta"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    const std::pair<QObject*, const char*> names[] = {
        {cbCodBarManual, "cbCodBarManual"}, {edtCodBar, "edtCodBar"},
        {btnLocalizar, "btnLocalizar"},     {B_DetalhesEtiqueta, "B_DetalhesEtiqueta"},
        {Q_LoteEntrada, "Q_LoteEntrada"},   {DS_LoteEntrada, "DS_LoteEntrada"},
        {Q_ParametoCodigoBarras, "Q_ParametoCodigoBarras"},
        {Q_Operacoes, "Q_Operacoes"},       {DS_Operacoes, "DS_Operacoes"},
        {lblEndereco, "lblEndereco"},       {pnlStatus, "pnlStatus"},
        {txtStatus, "txtStatus"},           {ctrlgrdOperacao, "ctrlgrdOperacao"},
        {ComPort2, "ComPort2"},             {ComDataPacket2, "ComDataPacket2"},
        {lblLeitor, "lblLeitor"},           {pnlLeitorParado, "pnlLeitorParado"},
    };
    for (const auto& [component, name] : names)
        component->setObjectName(QString::fromLatin1(name));

    for (data::Query* query : {Q_LoteEntrada, Q_ParametoCodigoBarras, Q_Operacoes})
        query->setDatabaseName(kDatabase);
    Q_LoteEntrada->setSql(label::sql::toStringList(label::sql::Q_LoteEntrada));
    Q_ParametoCodigoBarras->setSql(label::sql::toStringList(label::sql::Q_ParametoCodigoBarras));
    Q_Operacoes->setSql(label::sql::toStringList(label::sql::Q_Operacoes));
    DS_LoteEntrada->setDataset(Q_LoteEntrada);
    DS_Operacoes->setDataset(Q_Operacoes);
    // Data events are callbacks: what they throw reaches the statement's caller.
    Q_LoteEntrada->setAfterOpen([this](data::Query&) { Q_LoteEntradaAfterOpen(); });
    Q_LoteEntrada->setAfterClose([this](data::Query&) { Q_LoteEntradaAfterClose(); });
    Q_Operacoes->setAfterOpen([this](data::Query&) { Q_OperacoesAfterOpen(); });

    B_Sair->setText(QStringLiteral("<F10> &Sair"));
    B_Sair->setFixedWidth(90);
    for (auto [button, caption, hint] :
         {std::tuple{btnLocalizar, "<F9> &Localizar", "Localiza Etiqueta"},
          std::tuple{B_DetalhesEtiqueta, "Detalhes", "Detalhes Etiqueta"}}) {
        button->setText(QString::fromUtf8(caption));
        button->setToolTip(QString::fromUtf8(hint));
        button->setFont(B_Sair->font());
        button->setFocusPolicy(Qt::NoFocus);  // speed buttons, as B_Sair
        button->setFixedSize(110, 26);
        ToolBar1->addWidget(button);
    }
    B_DetalhesEtiqueta->setEnabled(false);
    lblLeitor->setTextFormat(Qt::PlainText);
    lblLeitor->setContentsMargins(12, 0, 0, 0);
    acaoLeitor_ = ToolBar1->addWidget(lblLeitor);
    acaoLeitor_->setVisible(false);
    contagemLeitor_ = new QTimer(this);
    // Often enough that each second of the countdown shows when it starts.
    contagemLeitor_->setInterval(200);

    buildLayout();

    toolkit::connectGuarded(btnLocalizar, &QToolButton::clicked, this, &TF_ConsultaEtiqueta::btnLocalizarClick);
    toolkit::connectGuarded(B_DetalhesEtiqueta, &QToolButton::clicked, this,
                            &TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick);
    toolkit::connectGuarded(cbCodBarManual, &QCheckBox::toggled, this, &TF_ConsultaEtiqueta::cbCodBarManualClick);
    toolkit::connectGuarded(ComPort2, &serial::SerialPort::opened, this, &TF_ConsultaEtiqueta::ComPort2AfterOpen);
    toolkit::connectGuarded(ComPort2, &serial::SerialPort::failed, this, &TF_ConsultaEtiqueta::leitorFalhou);
    toolkit::connectGuarded(contagemLeitor_, &QTimer::timeout, this, &TF_ConsultaEtiqueta::mostrarContagemLeitor);
    toolkit::connectGuarded(ComPort2, &serial::SerialPort::dataReceived, this,
                            [this](const QByteArray& bytes) { ComDataPacket2->feed(bytes); });
    toolkit::connectGuarded(ComDataPacket2, &serial::PacketSplitter::packet, this,
                            &TF_ConsultaEtiqueta::ComDataPacket2Packet);
    new EventHook(edtCodBar, [this](QEvent* event) { codBarEvent(event); });
    new EventHook(lblEndereco, [this](QEvent* event) { enderecoEvent(event); });
}

TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta()
{
    fecharLeitor();
    playerOK_.stop();
    // The message dialog is a child of this screen and goes with it.
}

QString TF_ConsultaEtiqueta::portSettingsFile()
{
    return QDir::current().filePath(QStringLiteral("PORT.INI"));
}

void TF_ConsultaEtiqueta::buildLayout()
{
    resize(kDesignedClientArea.width(), kDesignedClientArea.height() + 37);
    auto* rows = new QVBoxLayout(clientArea());
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(4);
    pnlLeitorParado->setAlignment(Qt::AlignCenter);
    pnlLeitorParado->setWordWrap(true);
    pnlLeitorParado->setFont(boldFont(22));
    pnlLeitorParado->setContentsMargins(8, 6, 8, 6);
    paint(pnlLeitorParado, kReaderDown, Qt::white);
    pnlLeitorParado->hide();
    rows->addWidget(pnlLeitorParado);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    rows->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(headerBand(QStringLiteral("Leitura"), this));
    QFont checkFont;
    checkFont.setPixelSize(14);
    cbCodBarManual->setFont(checkFont);
    left->addWidget(cbCodBarManual);
    edtCodBar->setFont(boldFont(40, QStringLiteral("Arial Narrow")));
    edtCodBar->setEnabled(false);
    QPalette field = edtCodBar->palette();
    field.setColor(QPalette::Base, palette().color(QPalette::Window));
    edtCodBar->setPalette(field);
    left->addWidget(edtCodBar);
    left->addWidget(headerBand(QStringLiteral("Detalhes Etiqueta"), this));
    left->addWidget(buildDetailsPanel(), 1);
    // Five ninths of the width for the record, the rest for the history, whatever
    // the length of the values: a long one elides rather than squeezing the cards.
    columns->addLayout(left, 5);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(headerBand(QStringLiteral("Histórico"), this));
    ctrlgrdOperacao->setCardFactory([] { return makeHistoryCard(1); });
    ctrlgrdOperacao->setDataSource(DS_Operacoes);
    ctrlgrdOperacao->setMinimumWidth(556 + 30);
    right->addWidget(ctrlgrdOperacao, 1);
    columns->addLayout(right, 4);

    // Every font set so far is a designed size that grows with the window; the
    // history's cards are built at the scale of their time.
    for (QWidget* widget : clientArea()->findChildren<QWidget*>()) {
        if (widget->testAttribute(Qt::WA_SetFont) && !ctrlgrdOperacao->isAncestorOf(widget))
            designedFonts_.push_back({widget, widget->font()});
    }
}

void TF_ConsultaEtiqueta::resizeEvent(QResizeEvent* event)
{
    TF_Single_Form5::resizeEvent(event);
    toolkit::guard(this, [this] { fitType(); });
}

void TF_ConsultaEtiqueta::fitType()
{
    const auto fitsAt = [this](int tenths) {
        scaleFonts(tenths / 10.0);
        // Layouts keep their sizes until the event loop lays them out again:
        // each is asked afresh, without laying the window out at a size it may
        // not have.
        for (QLayout* each : findChildren<QLayout*>())
            each->invalidate();
        for (QWidget* each : findChildren<QWidget*>())
            if (each->layout())
                each->updateGeometry();
        QSize needed = layout()->minimumSize();
        // Shown, a child would have its window laid out at once, grown if need be.
        if (leitorParado_ && pnlLeitorParado->isHidden())
            needed.rheight() += pnlLeitorParado->minimumHeight() + clientArea()->layout()->spacing();
        return needed.width() <= width() && needed.height() <= height();
    };
    // The designed window keeps its designed type.
    const QSize room = size() - QSize(0, Panel_ToolBar->height());
    const bool larger = room.width() > kDesignedClientArea.width() && room.height() > kDesignedClientArea.height();
    const int largest = larger ? kLargestTypeTenths : 10;
    int tenths = std::min(typeTenths_, largest);
    while (tenths < largest && fitsAt(tenths + 1))
        ++tenths;
    while (tenths > 10 && !fitsAt(tenths))
        --tenths;
    scaleFonts(tenths / 10.0);
    if (tenths != typeTenths_) {
        typeTenths_ = tenths;
        ctrlgrdOperacao->setCardFactory([tenths] { return makeHistoryCard(tenths / 10.0); });
    }
}

void TF_ConsultaEtiqueta::scaleFonts(double scale)
{
    const auto px = [scale](int designed) { return int(std::lround(designed * scale)); };
    for (const auto& [widget, designed] : designedFonts_) {
        QFont font = designed;
        font.setPixelSize(px(designed.pixelSize()));
        widget->setFont(font);
        // An empty value keeps its line, so that what fits does not depend on
        // what is shown.
        if (qobject_cast<QLabel*>(widget))
            widget->setMinimumHeight(QFontMetrics(font).height());
    }
    pnlStatus->setFixedSize(px(250), px(41));
    pnlStatus->parentWidget()->setFixedHeight(px(41));
    ctrlgrdOperacao->setMinimumWidth(px(556) + 30);
    // Three lines whatever it says (a longer text ends in "…"): the room it takes
    // from the record does not change while it counts down.
    const QMargins bandMargins = pnlLeitorParado->contentsMargins();
    pnlLeitorParado->setFixedHeight(3 * pnlLeitorParado->fontMetrics().lineSpacing() + bandMargins.top()
                                    + bandMargins.bottom());
}

QWidget* TF_ConsultaEtiqueta::buildDetailsPanel()
{
    auto* panel = new QWidget(this);
    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(1);
    rows->setColumnStretch(1, 1);
    QFont captionFont;
    captionFont.setPixelSize(14);
    const QFont valueFont = boldFont(17);
    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* value) {
        auto* label = new QLabel(caption, panel);
        label->setFont(captionFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(label, row, 0);
        rows->addWidget(value, row++, 1);
    };
    for (const DetailRow& detail : kDetailRows) {
        QLabel* value = nullptr;
        if (detail.field) {
            auto* bound = new grid::DataLabel(panel);
            bound->setObjectName(QStringLiteral("dbt") + QString::fromLatin1(detail.field));
            bound->setDataSource(DS_LoteEntrada);
            bound->setDataField(QString::fromLatin1(detail.field));
            value = bound;
        } else {
            value = lblEndereco;
            value->setParent(panel);
        }
        value->setFont(valueFont);
        QPalette navy = value->palette();
        navy.setColor(QPalette::WindowText, kNavy);
        value->setPalette(navy);
        value->setMinimumWidth(200);
        addRow(QString::fromUtf8(detail.caption), value);
    }
    QFont addressFont = lblEndereco->font();
    addressFont.setUnderline(true);
    lblEndereco->setFont(addressFont);

    pnlStatus->setFixedSize(250, 41);
    pnlStatus->hide();
    paint(pnlStatus, statusColour(0), Qt::white);
    auto* statusLayout = new QHBoxLayout(pnlStatus);
    statusLayout->setContentsMargins(2, 2, 2, 2);
    txtStatus->setFont(boldFont(16));
    txtStatus->setAlignment(Qt::AlignCenter);
    QPalette white = txtStatus->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    txtStatus->setPalette(white);
    txtStatus->setDataSource(DS_Operacoes);
    txtStatus->setDataField(QStringLiteral("Status"));
    statusLayout->addWidget(txtStatus);
    // Keeps the status row's height while the panel is hidden.
    auto* statusHolder = new QWidget(panel);
    statusHolder->setFixedHeight(41);
    pnlStatus->setParent(statusHolder);
    addRow(QStringLiteral("Status"), statusHolder);
    rows->setRowStretch(row, 1);
    return panel;
}

void TF_ConsultaEtiqueta::formCreate()
{
    TF_Single_Form5::formCreate();
    F_ImpressaoEtiquetasMensagem = new TF_ImpressaoEtiquetasMensagem(this);
}

void TF_ConsultaEtiqueta::formShow()
{
    TF_Single_Form5::formShow();
    const QString terminal = NomeTerminal();
    const std::int32_t empresa = EmpresaAtual();
    TParametrizacaoPeriferico parametros;
    LerParametrosBalanca(empresa, terminal, parametros);
    parametroPeriferico = parametros;
    if (parametroPeriferico.TipoLeitor == QLatin1String("S")) {
        abrirLeitor();
    } else {
        cbCodBarManual->setChecked(true);
        cbCodBarManual->setEnabled(false);
    }
    playerOK_.setEnabled(playerOK_.fileExists());
    edtCodBar->selectAll();
    pnlStatus->hide();
    B_DetalhesEtiqueta->setEnabled(false);
    lblEndereco->clear();
}

bool TF_ConsultaEtiqueta::formKeyPreview(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10)
        B_Sair->click();
    else if (event->key() == Qt::Key_F9)
        btnLocalizar->click();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == edtCodBar) {
        // One lookup per Enter, and the field keeps the focus for the next code.
        edtCodBarExit();
        return true;
    }
    return TF_Single_Form5::formKeyPreview(event);
}

void TF_ConsultaEtiqueta::codBarEvent(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return;
    // Only a move to another control of this screen is an exit; a window that
    // opens on top is not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const bool leftField = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (leftField && edtCodBar->isModified())
        edtCodBarExit();
}

void TF_ConsultaEtiqueta::enderecoEvent(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        lblEnderecoMouseEnter();
    else if (event->type() == QEvent::Leave)
        lblEnderecoMouseLeave();
    else if (event->type() == QEvent::MouseButtonRelease)
        lblEnderecoClick();
}

void TF_ConsultaEtiqueta::B_SairClick()
{
    fecharLeitor();
    playerOK_.stop();
    TF_Single_Form5::B_SairClick();
}

void TF_ConsultaEtiqueta::cbCodBarManualClick()
{
    QPalette field = edtCodBar->palette();
    if (cbCodBarManual->isChecked()) {
        edtCodBar->setEnabled(true);
        field.setColor(QPalette::Base, Qt::white);
        edtCodBar->setPalette(field);
        edtCodBar->setFocus();
    } else {
        field.setColor(QPalette::Base, palette().color(QPalette::Window));
        edtCodBar->setPalette(field);
        edtCodBar->setEnabled(false);
    }
}

void TF_ConsultaEtiqueta::edtCodBarExit()
{
    const QString text = trimControl(edtCodBar->text());
    if (text.isEmpty())
        return;
    DadosEntrada = text;
    ProcessarCodigoBarras();
}

void TF_ConsultaEtiqueta::ProcessarCodigoBarras()
{
    // The field's text is taken: leaving the field must not look it up again.
    edtCodBar->setModified(false);
    if (DadosEntrada.isEmpty()) {
        edtCodBar->selectAll();
        return;
    }
    const std::optional<QString> numero = extrairNumeroCaixa();
    if (!numero) {
        F_ImpressaoEtiquetasMensagem->showMessage(QStringLiteral("Código de barra inválido !"));
        edtCodBar->selectAll();  // the next code replaces the invalid one
        return;
    }
    numero_caixa = *numero;
    edtCodBar->setText(numero_caixa);
    abrirLoteEntrada(trimControl(numero_caixa));
    if (Q_LoteEntrada->isEmpty()) {
        edtCodBar->clear();
        // The code as read, for the operator to check against the label.
        F_ImpressaoEtiquetasMensagem->showMessage(QStringLiteral("Caixa não localizada !\n") + DadosEntrada);
        return;
    }
    SomOK();
    edtCodBar->selectAll();
}

void TF_ConsultaEtiqueta::AbrirParametroCodigoBarras(const QString& coluna, double campoChave)
{
    Q_ParametoCodigoBarras->close();
    Q_ParametoCodigoBarras->paramByName(QStringLiteral("campo_chave")).setAsFloat(campoChave);
    Q_ParametoCodigoBarras->paramByName(QStringLiteral("coluna_relacionada")).setAsString(coluna);
    Q_ParametoCodigoBarras->open();
}

std::optional<QString> TF_ConsultaEtiqueta::extrairNumeroCaixa()
{
    const auto n = double(DadosEntrada.size());
    AbrirParametroCodigoBarras(QStringLiteral("NUMERO_CAIXA"), n);
    label::LabelNumberLayout layout;
    if (!Q_ParametoCodigoBarras->isEmpty()) {
        layout.digits = Q_ParametoCodigoBarras->fieldByName(QStringLiteral("QTD_DIGITOS")).asInteger();
        layout.position = Q_ParametoCodigoBarras->fieldByName(QStringLiteral("POSICAO")).asInteger();
    }
    AbrirParametroCodigoBarras(QStringLiteral("CODIGO_FABRICA"), n);
    {
        data::Query imprimeEmpresa;
        imprimeEmpresa.setDatabaseName(kDatabase);
        imprimeEmpresa.setSql(label::sql::toStringList(label::sql::ImprimeEmpresa));
        imprimeEmpresa.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(EmpresaAtual());
        imprimeEmpresa.open();
        const bool imprime = !imprimeEmpresa.isEmpty()
                             && imprimeEmpresa.fieldByName(QStringLiteral("imprime_empresa")).asFloat() == 1;
        if (imprime && !Q_ParametoCodigoBarras->isEmpty())
            layout.digits += Q_ParametoCodigoBarras->fieldByName(QStringLiteral("QTD_DIGITOS")).asInteger();
    }
    return label::labelNumberOf(DadosEntrada, layout);
}

void TF_ConsultaEtiqueta::abrirLoteEntrada(const QString& numero)
{
    Q_LoteEntrada->close();
    Q_LoteEntrada->paramByName(QStringLiteral("NUMERO_CAIXA")).setAsString(numero);
    Q_LoteEntrada->open();
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen()
{
    const bool found = !Q_LoteEntrada->isEmpty();
    B_DetalhesEtiqueta->setEnabled(found);
    for (const char* weight : {"PESO_BRUTO", "TARA_TOTAL", "PESO_LIQUIDO"})
        Q_LoteEntrada->fieldByName(QString::fromLatin1(weight)).setDisplayFormat(kWeightFormat);
    if (found) {
        Q_Operacoes->close();
        Q_Operacoes->paramByName(QStringLiteral("numero_caixa"))
            .setAsString(Q_LoteEntrada->fieldByName(QStringLiteral("numero_caixa")).asString());
        Q_Operacoes->open();
        const std::int64_t cor =
            Q_Operacoes->isEmpty() ? 0 : Q_Operacoes->fieldByName(QStringLiteral("Cor")).asInteger();
        paint(pnlStatus, statusColour(cor), Qt::white);
    }
    lblEndereco->setText(found ? Q_LoteEntrada->fieldByName(QStringLiteral("ENDERECO")).asString() : QString());
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterClose()
{
    B_DetalhesEtiqueta->setEnabled(false);
}

void TF_ConsultaEtiqueta::Q_OperacoesAfterOpen()
{
    if (!pnlStatus->isVisible())
        pnlStatus->show();
}

void TF_ConsultaEtiqueta::SomOK()
{
    if (playerOK_.isEnabled())
        playerOK_.play();
    else
        toolkit::beep();
}

void TF_ConsultaEtiqueta::btnLocalizarClick()
{
    // The field's text is taken: leaving the field must not look it up again.
    edtCodBar->setModified(false);
    abrirLoteEntrada(trimControl(edtCodBar->text()));
    edtCodBar->selectAll();  // the next code replaces the one looked up
}

void TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick()
{
    if (!B_DetalhesEtiqueta->isEnabled())
        return;
    // Released whatever happens, also when the details fail.
    std::unique_ptr<TF_ConsultaEtiquetaDetalhe, void (*)(TF_ConsultaEtiquetaDetalhe*)> F_ConsultaEtiquetaDetalhe(
        toolkit::Form::create<TF_ConsultaEtiquetaDetalhe>(this),
        [](TF_ConsultaEtiquetaDetalhe* window) { window->release(); });
    F_ConsultaEtiquetaDetalhe->growWithType(typeTenths_ / 10.0);
    F_ConsultaEtiquetaDetalhe->exibirDetalhes(
        Q_LoteEntrada->fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat(),
        Q_LoteEntrada->fieldByName(QStringLiteral("DATA_PRODUCAO")).asDateTime());
}

void TF_ConsultaEtiqueta::lblEnderecoClick()
{
    if (lblEndereco->text().isEmpty())
        return;
    const std::unique_ptr<TF_ConsultaEtiquetaEnderecamento> F_ConsultaEtiquetaEnderecamento(
        toolkit::Form::create<TF_ConsultaEtiquetaEnderecamento>(this));
    F_ConsultaEtiquetaEnderecamento->growWithType(typeTenths_ / 10.0);
    data::Query& enderecamento = *F_ConsultaEtiquetaEnderecamento->Q_Enderecamento;
    enderecamento.close();
    enderecamento.paramByName(QStringLiteral("id_lote_entrada"))
        .setAsFloat(Q_LoteEntrada->fieldByName(QStringLiteral("ID_LOTE_ENTRADA")).asFloat());
    enderecamento.open();
    if (enderecamento.isEmpty())
        F_ImpressaoEtiquetasMensagem->showMessage(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
    else
        F_ConsultaEtiquetaEnderecamento->showModal();
}

void TF_ConsultaEtiqueta::lblEnderecoMouseEnter()
{
    if (lblEndereco->text().isEmpty())
        return;
    lblEndereco->setCursor(Qt::PointingHandCursor);
    QFont font = lblEndereco->font();
    font.setBold(true);
    font.setUnderline(true);
    lblEndereco->setFont(font);
}

void TF_ConsultaEtiqueta::lblEnderecoMouseLeave()
{
    if (lblEndereco->text().isEmpty())
        return;
    lblEndereco->unsetCursor();
    QFont font = lblEndereco->font();
    font.setBold(false);
    font.setUnderline(true);
    lblEndereco->setFont(font);
}

void TF_ConsultaEtiqueta::abrirLeitor()
{
    fecharLeitor();
    const IniFile ini(portSettingsFile());
    if (!ini.readError().isEmpty()) {
        // Opening COM1 by default would hide the real fault.
        qCWarning(serial::readerLog).noquote() << ini.readError();
        mostrarLeitorParado(QStringLiteral("LEITOR SEM CONFIGURAÇÃO: ") + ini.readError(), kDigitarAMao);
        F_ImpressaoEtiquetasMensagem->showMessage(QStringLiteral("Não foi possível ler as configurações do leitor: ")
                                                  + ini.fileName());
        return;
    }
    const serial::PortSettings settings = serial::PortSettings::fromIni(ini, QStringLiteral("ComPort2"));
    if (!ComPort2->open(settings)) {
        qCWarning(serial::readerLog).noquote() << ComPort2->errorString();
        mostrarLeitorParado(QStringLiteral("LEITOR NÃO INICIADO: ") + ComPort2->errorString(), kDigitarAMao);
        F_ImpressaoEtiquetasMensagem->showMessage(QStringLiteral("Não foi possível iniciar o leitor na porta: ")
                                                  + settings.port);
    }
}

void TF_ConsultaEtiqueta::fecharLeitor()
{
    ComPort2->close();
    contagemLeitor_->stop();
}

void TF_ConsultaEtiqueta::ComPort2AfterOpen()
{
    ComDataPacket2->setStopString(QByteArrayLiteral("\r\n"));
    contagemLeitor_->stop();
    lblLeitor->setText(QStringLiteral("Leitor: ") + ComPort2->deviceName());
    acaoLeitor_->setVisible(true);
    if (leitorParado_) {
        leitorParado_ = false;
        pnlLeitorParado->hide();
        fitType();
    }
}

void TF_ConsultaEtiqueta::leitorFalhou(const QString& motivo, int novaTentativaMs)
{
    motivoLeitorParado_ = motivo;
    novaTentativaLeitor_.setRemainingTime(novaTentativaMs);
    mostrarContagemLeitor();
    contagemLeitor_->start();
}

void TF_ConsultaEtiqueta::mostrarContagemLeitor()
{
    const qint64 segundos = (novaTentativaLeitor_.remainingTime() + 999) / 1000;
    mostrarLeitorParado(QStringLiteral("LEITOR PARADO: ") + motivoLeitorParado_,
                        segundos > 0 ? QStringLiteral("Reconectando em %1 s").arg(segundos)
                                     : QStringLiteral("Reconectando…"));
}

void TF_ConsultaEtiqueta::mostrarLeitorParado(const QString& problema, const QString& aFazer)
{
    acaoLeitor_->setVisible(false);
    pnlLeitorParado->setText(problema + u'\n' + aFazer);
    if (!leitorParado_) {
        leitorParado_ = true;
        fitType();  // the band takes room from the record
        pnlLeitorParado->show();
    }
}

void TF_ConsultaEtiqueta::ComDataPacket2Packet(const QString& Str)
{
    DadosEntrada = trimControl(Str);
    AbrirParametroCodigoBarras(QString(), double(DadosEntrada.size()));
    if (Q_ParametoCodigoBarras->isEmpty()) {
        avisoNaoParametrizado_->show();
        return;
    }
    PrepararLeitor();
    ProcessarCodigoBarras();
    LiberarLeitor();
    DadosEntrada.clear();
}

void TF_ConsultaEtiqueta::PrepararLeitor()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        ComPort2->setDiscardNull(true);
}

// No purge of the line here: what arrived behind this code is the next codes.
void TF_ConsultaEtiqueta::LiberarLeitor()
{
    if (parametroPeriferico.TipoLeitor == QLatin1String("S"))
        ComPort2->setDiscardNull(false);
}
