// Drives a search dialog from inside its modal loop: the steps run once the
// dialog shows; a dialog the steps leave open is cancelled, so no test hangs.
#pragma once

#include "support/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

inline test_support::ModalAction steps(std::function<void(QWidget*)> body)
{
    return [body = std::move(body)](QWidget* dialog) {
        QPointer<QWidget> alive(dialog);
        body(dialog);
        if (alive && dialog->isVisible())
            dialog->findChild<QToolButton*>(QStringLiteral("B_Cancela"))->click();
    };
}

// Runs `use` (which shows the dialog modally) with `action` answering the
// dialog, and checks that no other window opened unanswered. A fresh answerer
// per use, since the one instance of a dialog shows again and again.
template <class Use>
auto answering(test_support::ModalAction action, Use use)
{
    test_support::ModalAnswerer answerer;
    answerer.then(std::move(action));
    struct Check {
        test_support::ModalAnswerer& answerer;
        ~Check()
        {
            EXPECT_EQ(answerer.unexpected(), 0) << "a window opened that the test did not expect";
        }
    } check{answerer};
    return use();
}

// Presses a key in the widget as the operator would: focus first, since the
// dialogs read the key where the focus is.
inline void press(QWidget* widget, Qt::Key key)
{
    widget->setFocus();
    QTest::keyClick(widget, key);
}
