// The progress window of long waits in the search dialogs.
#include "search/long_task.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

#include <chrono>
#include <future>

namespace search {

namespace {

constexpr int kQuietMilliseconds = 500;

}  // namespace

LongTask::LongTask(QWidget* parent, const QString& what) : parent_(parent), what_(what)
{
    clock_.start();
}

LongTask::~LongTask()
{
    delete window_;
}

bool LongTask::showing()
{
    if (window_)
        return true;
    if (clock_.elapsed() < kQuietMilliseconds)
        return false;
    window_ = new QProgressDialog(what_, QStringLiteral("Cancelar"), 0, 0, parent_);
    window_->setWindowTitle(QStringLiteral("Aguarde"));
    window_->setWindowModality(Qt::WindowModal);
    window_->setMinimumDuration(0);
    window_->setAutoReset(false);
    window_->setAutoClose(false);
    window_->show();
    return true;
}

bool LongTask::step(qint64 done)
{
    if (cancelled_)
        return false;
    if (!showing())
        return true;
    window_->setLabelText(QStringLiteral("%1: %2 linhas").arg(what_, QLocale().toString(done)));
    // The window is modal: the events let it paint and answer "Cancelar" only.
    QApplication::processEvents();
    cancelled_ = window_->wasCanceled();
    return !cancelled_;
}

bool LongTask::runAside(const std::function<void(const std::atomic_bool& stop)>& work)
{
    std::atomic_bool stop = cancelled_;
    std::future<void> done = std::async(std::launch::async, [&] { work(stop); });
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (showing()) {
            QApplication::processEvents();
            if (window_->wasCanceled())
                cancelled_ = stop = true;
        }
    }
    if (cancelled_)
        return false;  // how the work ended no longer matters
    done.get();
    return true;
}

}  // namespace search
