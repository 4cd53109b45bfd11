// The standard message boxes: the buttons offered, the answer, Esc and closing.
#include "platform/toolkit/message_box.h"
#include "support/modal.h"
#include "support/qt_printers.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using toolkit::ModalResult;

struct BoxCase {
    const char* name;
    std::function<ModalResult()> show;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    test_support::ModalAction answer;
    ModalResult expected;
};

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTheButtonsAndReturnsTheAnswer)
{
    const BoxCase& c = GetParam();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString name;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        buttons = box->standardButtons();
        name = box->objectName();
        c.answer(modal);
    });

    EXPECT_EQ(c.show(), c.expected);
    EXPECT_EQ(answerer.texts(), QStringList{"Etiqueta informada não possui detalhes!"});
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(name, "toolkitMessageBox");
}

const QString text = QStringLiteral("Etiqueta informada não possui detalhes!");

test_support::ModalAction pressEscape()
{
    return [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); };
}

const BoxCase boxCases[] = {
    {"Information", [] { return toolkit::showInformation(text); }, QMessageBox::Information, QMessageBox::Ok,
     test_support::pressButton(QMessageBox::Ok), ModalResult::Ok},
    {"Warning", [] { return toolkit::showWarning(text); }, QMessageBox::Warning, QMessageBox::Ok,
     test_support::pressButton(QMessageBox::Ok), ModalResult::Ok},
    {"Error", [] { return toolkit::showError(text); }, QMessageBox::Critical, QMessageBox::Ok,
     test_support::pressButton(QMessageBox::Ok), ModalResult::Ok},
    {"ConfirmationYes", [] { return toolkit::askConfirmation(text); }, QMessageBox::Question,
     QMessageBox::Yes | QMessageBox::No, test_support::pressButton(QMessageBox::Yes), ModalResult::Yes},
    {"ConfirmationNo", [] { return toolkit::askConfirmation(text); }, QMessageBox::Question,
     QMessageBox::Yes | QMessageBox::No, test_support::pressButton(QMessageBox::No), ModalResult::No},
    {"EscOnConfirmationAnswersNo", [] { return toolkit::askConfirmation(text); }, QMessageBox::Question,
     QMessageBox::Yes | QMessageBox::No, pressEscape(), ModalResult::No},
    {"EscOnInformationAnswersOk", [] { return toolkit::showInformation(text); }, QMessageBox::Information,
     QMessageBox::Ok, pressEscape(), ModalResult::Ok},
    {"ClosingPressesCancel",
     [] {
         return toolkit::messageDialog(text, toolkit::MessageKind::Warning,
                                       {toolkit::MessageButton::Retry, toolkit::MessageButton::Cancel});
     },
     QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel, test_support::closeWindow(), ModalResult::Cancel},
    {"OtherButtons",
     [] {
         return toolkit::messageDialog(text, toolkit::MessageKind::Error,
                                       {toolkit::MessageButton::Abort, toolkit::MessageButton::Retry,
                                        toolkit::MessageButton::Ignore});
     },
     QMessageBox::Critical, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
     test_support::pressButton(QMessageBox::Ignore), ModalResult::Ignore},
};
INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxTest, ::testing::ValuesIn(boxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
