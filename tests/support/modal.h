// Test support for modal windows: answers them from inside their own event loop.
//
//   test_support::ModalAnswerer answerer;
//   answerer.then(test_support::pressButton(QMessageBox::Yes));
//   EXPECT_EQ(toolkit::askConfirmation("Delete?"), toolkit::ModalResult::Yes);
//   EXPECT_EQ(answerer.texts(), QStringList{"Delete?"});
//
// Each modal window that opens while the answerer lives gets the next action, in
// order (a window opened from inside another, nested, gets the one after). A
// window for which no action is left is rejected and counted as unexpected, so
// that a test fails instead of hanging.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

namespace test_support {

using ModalAction = std::function<void(QWidget* modal)>;

class ModalAnswerer {
public:
    explicit ModalAnswerer(int pollMilliseconds = 5)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(pollMilliseconds);
    }

    ModalAnswerer& then(ModalAction action)
    {
        actions_.push_back(std::move(action));
        return *this;
    }

    // The message box texts (or window titles) of the windows seen, in order.
    const QStringList& texts() const { return texts_; }
    int answered() const { return answered_; }
    int unexpected() const { return unexpected_; }
    bool allAnswered() const { return actions_.empty(); }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || seen_.contains(modal))
            return;
        seen_ << modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        texts_ << (box ? box->text() : modal->windowTitle());
        if (actions_.empty()) {
            ++unexpected_;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        ModalAction action = std::move(actions_.front());
        actions_.pop_front();
        ++answered_;
        // Run from the window's own loop rather than from this timer: Qt does not
        // fire a timer again while its callback runs, so windows the action opens
        // would never be seen.
        QTimer::singleShot(0, modal, [action = std::move(action), modal] { action(modal); });
    }

    QTimer timer_;
    std::deque<ModalAction> actions_;
    QList<QPointer<QWidget>> seen_;
    QStringList texts_;
    int answered_ = 0;
    int unexpected_ = 0;
};

// Presses a standard button of a QMessageBox.
inline ModalAction pressButton(QMessageBox::StandardButton which)
{
    return [which](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QAbstractButton* button = box->button(which)) {
                button->click();
                return;
            }
        }
        modal->close();
    };
}

// Closes the window as its title bar's close button would.
inline ModalAction closeWindow()
{
    return [](QWidget* modal) { modal->close(); };
}

}  // namespace test_support
