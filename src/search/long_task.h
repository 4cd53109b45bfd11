// LongTask: a wait the operator sees and may cancel. Nothing shows for the
// first half second; after that a progress window (modal to the dialog, so no
// click reaches the dialog meanwhile) counts what is done, with "Cancelar", and
// the screen keeps painting between steps.
//
//   search::LongTask task(dialog, QStringLiteral("Lendo as linhas"));
//   while (more()) {
//       readSome();
//       if (!task.step(rowsRead))
//           return false;  // cancelled
//   }
//
// GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QProgressDialog;
class QWidget;

namespace search {

class LongTask {
public:
    LongTask(QWidget* parent, const QString& what);
    ~LongTask();
    LongTask(const LongTask&) = delete;
    LongTask& operator=(const LongTask&) = delete;

    // Between two steps of the work: `done` rows so far. False once the
    // operator cancelled.
    bool step(qint64 done);
    // Runs `work` on another thread while this one keeps the screen painting.
    // `stop` turns true when the operator cancels; the work should then end
    // soon (by returning or throwing), and its result must be dropped. False
    // when cancelled. An exception of the work reaches the caller.
    bool runAside(const std::function<void(const std::atomic_bool& stop)>& work);

private:
    // Shows the window once the work has taken half a second.
    bool showing();

    QPointer<QWidget> parent_;
    QString what_;
    QElapsedTimer clock_;
    QProgressDialog* window_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace search
