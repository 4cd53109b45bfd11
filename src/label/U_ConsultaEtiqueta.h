// TF_ConsultaEtiqueta: the label lookup screen. A carton's barcode, scanned by a
// serial reader or typed, becomes a label number; the screen shows the label's
// record, its history as cards (newest first) and a status panel coloured by the
// newest operation. It only reads the database.
//
//   auto* screen = toolkit::Form::create<TF_ConsultaEtiqueta>(owner);
//   screen->showModal();   // or show()
//
// Each screen owns its own message dialog, so two screens open at once never
// share or free each other's dialog. Enter in the code field runs one lookup and
// keeps the focus there, ready for the next code; leaving the field looks up only
// text typed since the last lookup.
#pragma once

#include "forms/base/C_Form5.h"
#include "peripherals/Rotinas.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/toolkit/sound_player.h"

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QResizeEvent;
class QToolButton;
class TF_ConsultaEtiquetaDetalhe;
class TF_ImpressaoEtiquetasMensagem;

namespace grid {
class ControlGrid;
class DataLabel;
}  // namespace grid

namespace label {
class RepeatedMessageBox;
}  // namespace label

namespace serial {
class PacketSplitter;
class SerialPort;
}  // namespace serial

class TF_ConsultaEtiqueta : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaEtiqueta(QWidget* owner = nullptr);
    ~TF_ConsultaEtiqueta() override;  // FormDestroy

    // The reader's settings file, ".\PORT.INI": PORT.INI in the current directory.
    static QString portSettingsFile();

    QCheckBox* cbCodBarManual;
    QLineEdit* edtCodBar;
    QToolButton* btnLocalizar;
    QToolButton* B_DetalhesEtiqueta;
    data::Query* Q_LoteEntrada;
    data::DataSource* DS_LoteEntrada;
    data::Query* Q_ParametoCodigoBarras;
    data::Query* Q_Operacoes;
    data::DataSource* DS_Operacoes;
    QLabel* lblEndereco;
    QFrame* pnlStatus;
    grid::DataLabel* txtStatus;
    grid::ControlGrid* ctrlgrdOperacao;
    serial::SerialPort* ComPort2;
    serial::PacketSplitter* ComDataPacket2;
    // The reader's state on terminals with a serial reader: its port, or in red why
    // it does not read (settings unreadable, port not opened, line failed and
    // being reopened).
    QLabel* lblLeitor;
    TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem;
    toolkit::SoundPlayer& PlayerOK() { return playerOK_; }

    // Event handlers.
    void B_SairClick() override;
    void btnLocalizarClick();
    void B_DetalhesEtiquetaClick();
    void cbCodBarManualClick();
    void edtCodBarExit();
    void lblEnderecoClick();
    void lblEnderecoMouseEnter();
    void lblEnderecoMouseLeave();
    void ComPort2AfterOpen();
    void ComDataPacket2Packet(const QString& Str);

    // The barcode layout's segments for codes of `campoChave` characters; all of
    // them when `coluna` is empty.
    void AbrirParametroCodigoBarras(const QString& coluna, double campoChave);

protected:
    void formCreate() override;
    void formShow() override;  // FormShow
    bool formKeyPreview(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QWidget* buildDetailsPanel();
    QWidget* buildHistory();
    void codBarEvent(QEvent* event);
    void enderecoEvent(QEvent* event);
    void abrirLeitor();
    void fecharLeitor();
    void leitorFalhou(const QString& motivo, int novaTentativaMs);
    void mostrarEstadoLeitor(const QString& estado, const QString& detalhe, bool lendo);
    void ProcessarCodigoBarras();
    // The label number inside DadosEntrada, or nothing for an invalid code.
    std::optional<QString> extrairNumeroCaixa();
    void abrirLoteEntrada(const QString& numero);
    void Q_LoteEntradaAfterOpen();
    void Q_LoteEntradaAfterClose();
    void Q_OperacoesAfterOpen();
    void SomOK();
    void PrepararLeitor();
    void LiberarLeitor();
    // Type and card sizes: the designed ones times `scale`.
    void scaleType(double scale);

    QAction* acaoLeitor_ = nullptr;  // lblLeitor's place in the toolbar
    label::RepeatedMessageBox* avisoNaoParametrizado_;
    TParametrizacaoPeriferico parametroPeriferico;
    QString DadosEntrada;
    QString numero_caixa;
    toolkit::SoundPlayer playerOK_;
    struct DesignedFont {
        QWidget* widget;
        QFont font;
    };
    std::vector<DesignedFont> designedFonts_;
    double typeScale_ = 1;
};
