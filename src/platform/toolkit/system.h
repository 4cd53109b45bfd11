// What the system asks of the workstation: environment, computer name, clipboard.
//
//   QString client = toolkit::environmentVariable("ClientName");  // "" when unset
//   QString name = toolkit::computerName();
//   toolkit::setClipboardText(text);  QString t = toolkit::clipboardText();
#pragma once

#include <QString>

namespace toolkit {

// The variable's value, the name matched without regard to case (a variable
// whose name matches exactly wins over one that differs in case); empty text when
// no variable matches.
QString environmentVariable(const QString& name);

// The host name as the system reports it, unshortened (callers cut it as needed).
QString computerName();

// The clipboard's text; needs a QGuiApplication.
QString clipboardText();
void setClipboardText(const QString& text);

}  // namespace toolkit
