// The standard message boxes on QMessageBox.
#include "platform/toolkit/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace toolkit {

namespace {

// Pairs the QMessageBox button that is shown with the modal result its press returns.
struct ButtonMapping {
    QMessageBox::StandardButton standard;
    ModalResult result;
};

// Every MessageButton has a case here; the final return is reached only for a value outside the
// enum, such as one cast from an int.
ButtonMapping mappingOf(MessageButton button)
{
    switch (button) {
    case MessageButton::Ok: return {QMessageBox::Ok, ModalResult::Ok};
    case MessageButton::Cancel: return {QMessageBox::Cancel, ModalResult::Cancel};
    case MessageButton::Abort: return {QMessageBox::Abort, ModalResult::Abort};
    case MessageButton::Retry: return {QMessageBox::Retry, ModalResult::Retry};
    case MessageButton::Ignore: return {QMessageBox::Ignore, ModalResult::Ignore};
    case MessageButton::Yes: return {QMessageBox::Yes, ModalResult::Yes};
    case MessageButton::No: return {QMessageBox::No, ModalResult::No};
    case MessageButton::Close: return {QMessageBox::Close, ModalResult::Close};
    // All is shown as QMessageBox's YesAll button and answers ModalResult::All.
    case MessageButton::All: return {QMessageBox::YesAll, ModalResult::All};
    case MessageButton::NoToAll: return {QMessageBox::NoToAll, ModalResult::NoToAll};
    case MessageButton::YesToAll: return {QMessageBox::YesToAll, ModalResult::YesToAll};
    }
    return {QMessageBox::Ok, ModalResult::Ok};
}

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

ModalResult messageDialog(const QString& text, MessageKind kind, std::initializer_list<MessageButton> buttons)
{
    QMessageBox box(iconOf(kind), QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("toolkitMessageBox"));
    // results maps each added button to its answer, and buttonFor maps the answer back to the
    // button so that the escape button can be picked.
    std::map<QAbstractButton*, ModalResult> results;
    std::map<ModalResult, QAbstractButton*> buttonFor;
    for (MessageButton button : buttons) {
        const ButtonMapping mapping = mappingOf(button);
        QPushButton* added = box.addButton(mapping.standard);
        results[added] = mapping.result;
        // If a MessageButton is listed twice, two buttons are added; results keeps both, and
        // buttonFor keeps the later one.
        buttonFor[mapping.result] = added;
        // The first button listed becomes the default: for askConfirmation's {Yes, No}, Yes is the
        // default.
        if (!box.defaultButton())
            box.setDefaultButton(added);
    }
    // Esc (and closing the window) presses Cancel, or else No, or else OK.
    for (ModalResult escapeResult : {ModalResult::Cancel, ModalResult::No, ModalResult::Ok}) {
        // For {Yes, No}, No becomes the escape button; for {Yes, Cancel}, Cancel does; for {Retry,
        // Ignore}, none is set.
        if (buttonFor.contains(escapeResult)) {
            box.setEscapeButton(buttonFor[escapeResult]);
            break;
        }
    }
    box.exec();
    // When no button of the box was clicked, the answer is Cancel.
    const auto answered = results.find(box.clickedButton());
    return answered == results.end() ? ModalResult::Cancel : answered->second;
}

ModalResult showInformation(const QString& text)
{
    return messageDialog(text, MessageKind::Information, {MessageButton::Ok});
}

ModalResult showWarning(const QString& text)
{
    return messageDialog(text, MessageKind::Warning, {MessageButton::Ok});
}

ModalResult showError(const QString& text)
{
    return messageDialog(text, MessageKind::Error, {MessageButton::Ok});
}

ModalResult askConfirmation(const QString& text)
{
    return messageDialog(text, MessageKind::Confirmation, {MessageButton::Yes, MessageButton::No});
}

}  // namespace toolkit
