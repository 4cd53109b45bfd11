// The toolkit's standard message boxes: modal, with the standard buttons, the
// answer as a modal result.
//
//   toolkit::showInformation("Códio de Barras não parametrizado!");   // OK only
//   toolkit::showWarning("Etiqueta informada não possui detalhes!");  // OK only
//   toolkit::showError(text);                                         // OK only
//   if (toolkit::askConfirmation(text) == ModalResult::Yes) ...       // Yes / No
//   toolkit::messageDialog(text, MessageKind::Warning, {MessageButton::Yes, MessageButton::Cancel});
//
// Each box is a QMessageBox named "toolkitMessageBox", parented to the active
// window (if any) so that it stays on top of the screen that asked. Esc and
// closing the window press Cancel, or else No, or else OK, when the box has one.
#pragma once

#include "platform/toolkit/form.h"

#include <QString>

#include <initializer_list>

namespace toolkit {

enum class MessageKind { Information, Warning, Error, Confirmation };

enum class MessageButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close, All, NoToAll, YesToAll };

// Shows the box and returns the result of the button pressed. The first button is
// the default one.
ModalResult messageDialog(const QString& text, MessageKind kind, std::initializer_list<MessageButton> buttons);

ModalResult showInformation(const QString& text);
ModalResult showWarning(const QString& text);
ModalResult showError(const QString& text);
ModalResult askConfirmation(const QString& text);  // Yes / No

}  // namespace toolkit
