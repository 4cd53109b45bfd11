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

#include <QDeadlineTimer>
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
class QTimer;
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
    // On terminals with a serial reader: its port in the toolbar while it reads;
    // while it does not, a red band across the screen says what is wrong
    // (settings unreadable, port not opened, line failed) and, while the port is
    // being reopened, counts down to the next attempt.
    QLabel* lblLeitor;
    QLabel* pnlLeitorParado;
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
    void mostrarContagemLeitor();
    // The band: what is wrong, then what happens or what to do.
    void mostrarLeitorParado(const QString& problema, const QString& aFazer);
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
    // The largest type, in steps, with which the whole screen fits the window
    // (never below the designed size); the history's cards follow it.
    void fitType();
    // Type and the sizes that go with it: the designed ones times `scale`.
    void scaleFonts(double scale);

    QAction* acaoLeitor_ = nullptr;  // lblLeitor's place in the toolbar
    QTimer* contagemLeitor_;         // ticks the band's countdown
    QDeadlineTimer novaTentativaLeitor_;
    QString motivoLeitorParado_;
    bool leitorParado_ = false;  // pnlLeitorParado is (to be) shown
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
    int typeTenths_ = 10;  // the type's size in tenths of the designed one
};
