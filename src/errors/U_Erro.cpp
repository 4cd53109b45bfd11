// TF_Erro: the error form and the exception translation.
#include "errors/U_Erro.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "errors/error_pictures.h"

#include "platform/data/query.h"
#include "platform/toolkit/system.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QToolButton>

#include <memory>

namespace {

const QColor navy(0, 0, 128);

QFont formFont(bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget& widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}

// Runs a PL/SQL block given as lines, joined with nothing between them.
void runBlock(const QStringList& lines)
{
    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().clear();
    query.sql().add(lines.join(QString()));
    query.execSql();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* owner)
    : toolkit::Form(owner),
      Image1(new QLabel(this)),
      Image2(new QLabel(this)),
      Memo1(new QPlainTextEdit(this)),
      SpeedButton1(new QToolButton(this)),
      PopupMenu1(new QMenu(this)),
      Copiarinformaestcnicas1(new QAction(QStringLiteral("Copiar informações técnicas"), this)),
      Fechar1(new QAction(QStringLiteral("Fechar"), this))
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setFont(formFont());
    setAutoFillBackground(true);
    setTextColour(*this, QPalette::Window, Qt::white);

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(errorFormBackground());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(errorFormIcon());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFont(formFont());
    setTextColour(*Memo1, QPalette::Text, navy);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    toolkit::connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });

    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(formFont(true));
    setTextColour(*SpeedButton1, QPalette::ButtonText, navy);
    toolkit::connectGuarded(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter closes the form while the memo has the focus, as the menu's shortcut.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    toolkit::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                            &TF_Erro::Copiarinformaestcnicas1Click);
    toolkit::connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
}

void TF_Erro::Translate(QObject* Sender, const std::exception& E)
{
    (void)Sender;
    const QString message = QString::fromUtf8(E.what());
    if (message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        reportAccountingInconsistencies();
    } else if (isShowingModal()) {
        // A second error while this one is on screen: shown on top, in a form of its own.
        const std::unique_ptr<TF_Erro> nested(toolkit::Form::create<TF_Erro>(this));
        nested->showTranslated(message);
    } else {
        showTranslated(message);
    }
}

toolkit::ExceptionHandler TF_Erro::exceptionHandler()
{
    return [form = QPointer<TF_Erro>(this)](QObject* sender, const std::exception& e) {
        if (form)
            form->Translate(sender, e);
        else
            toolkit::showErrorBox(e);
    };
}

QString TF_Erro::translation(const QString& message)
{
    data::Query query(this);
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().add(QStringLiteral("select kelmo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    query.paramByName(QStringLiteral("1")).setAsString(message);
    query.open();
    return query.fieldByName(QStringLiteral("mensagem")).asString();
}

void TF_Erro::showTranslated(const QString& message)
{
    sMensagemTecnica = message;
    try {
        Memo1->setPlainText(translation(message));
    } catch (const std::exception& failure) {
        // The translation's own failure (no connection, no package) must not hide
        // what went wrong in the first place.
        Memo1->setPlainText(message);
        sMensagemTecnica += QStringLiteral("\r\n\r\nFalha ao traduzir a mensagem: ") + QString::fromUtf8(failure.what());
    }
    Memo1->setFocus();
    showModal();
}

void TF_Erro::reportAccountingInconsistencies()
{
    runBlock({QStringLiteral("BEGIN"), QStringLiteral("  KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});

    // The clearing block runs whatever happens to the window; its own failure
    // takes the place of the window's.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> window;
    std::exception_ptr windowFailure;
    try {
        window = toolkit::Form::create<TF_ProcessarContabilizacaoInconsistencia>();
        if (toolkit::Application* application = toolkit::Application::current())
            application->own(window.data());
        F_ProcessarContabilizacaoInconsistencia = window;
        window->Q_Inconsistencia->close();
        window->Q_Inconsistencia->open();
        if (!window->Q_Inconsistencia->isEmpty())
            window->showModal();
    } catch (...) {
        windowFailure = std::current_exception();
    }
    if (window)
        window->release();

    runBlock({QStringLiteral("BEGIN"), QStringLiteral("  KELMO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
              QStringLiteral("  DELETE KELMO_FIS.INCONSISTENCIA_CONTABILIZACAO;"), QStringLiteral("END;")});
    if (windowFailure)
        std::rethrow_exception(windowFailure);
}

void TF_Erro::SpeedButton1Click()
{
    setModalResult(toolkit::ModalResult::Ok);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString shown = Memo1->toPlainText().split(lineBreak).join(QStringLiteral("\r\n"));
    const QStringList items{QStringLiteral("****** Mensagem Exibida ******"), shown, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& item : items)
        text += item + QStringLiteral("\r\n");
    toolkit::setClipboardText(text);
}
