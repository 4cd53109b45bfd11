// U_Erro: TF_Erro, the error form, and its Translate, the library's exception
// handler: the one place where errors reach the operator.
//
//   auto* form = toolkit::Form::create<TF_Erro>();
//   application.setExceptionHandler(form->exceptionHandler());
//
// Translate sorts an exception by its message alone. A message holding
// "CTB_ONLINE" (exact case) is an accounting posting error: the database records
// its inconsistencies, the inconsistency window lists them when there are any,
// and the database clears them; the error form stays hidden. Any other message is
// shown as the database translates it ("Data_Base", kelmo.pkg_erro.mensagem_erro),
// with the raw message kept as technical information for the clipboard.
//
// Translate returns when the operator has closed what it showed. When the
// translation itself fails, the form shows the original message and keeps the
// translation's failure with the technical information. Database errors of the
// accounting blocks leave it (they then reach the standard error box, see
// toolkit::Application). An error raised while this form is showing is shown in a
// second error form created for it, on top, so that neither message is lost.
// GUI thread only.
#pragma once

#include "platform/toolkit/application.h"
#include "platform/toolkit/form.h"

#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TF_Erro : public toolkit::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    QLabel* const Image1;
    QLabel* const Image2;
    QPlainTextEdit* const Memo1;
    QToolButton* const SpeedButton1;
    QMenu* const PopupMenu1;
    QAction* const Copiarinformaestcnicas1;
    QAction* const Fechar1;

    // The raw message of the last exception that took the ordinary path.
    QString sMensagemTecnica;

    // The application exception handler.
    void Translate(QObject* Sender, const std::exception& E);
    // Translate as the application's handler; once this form is gone, the
    // handler falls back to the standard error box.
    toolkit::ExceptionHandler exceptionHandler();

    // Ends the modal display with the OK result.
    void SpeedButton1Click();
    // Puts the shown and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click();

private:
    // The database's text for a message; throws what the query throws.
    QString translation(const QString& message);
    void showTranslated(const QString& message);
    void reportAccountingInconsistencies();
};
