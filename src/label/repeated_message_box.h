// A standard information box for a message that can come again and again while it
// is still open (junk on the reader's line): one box at a time, later showings
// count in it, and its modal loop keeps the reader's codes flowing meanwhile.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace label {

// `text`, with how many times it came when more than once.
QString countedMessage(const QString& text, int count);

class RepeatedMessageBox : public QObject {
    Q_OBJECT
public:
    RepeatedMessageBox(const QString& text, QWidget* parent);

    // Shows the box modally; while it is open, only counts one more in its text.
    void show();
    // Showings since the open box appeared; 0 while it is closed.
    int count() const { return count_; }

private:
    QWidget* parentWidget() const;

    QString text_;
    QPointer<QMessageBox> box_;
    int count_ = 0;
};

}  // namespace label
