// Cuts the reader's byte stream into packets at a stop string. Each byte becomes the
// character of the same code (Latin-1), so no byte is ever lost or merged.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

namespace serial {

// GUI thread only. The `packet` signal may be re-entered: a slot that runs a nested
// event loop (a modal dialog) receives later packets inside it, in order.
class PacketSplitter : public QObject {
    Q_OBJECT
public:
    // Bytes received since the last packet are dropped once this many have piled up
    // without ending in the stop string, so a reader that never sends one cannot
    // grow the buffer. With CR LF the longest packet is 1022 characters.
    static constexpr qsizetype kMaxBuffered = 1024;

    explicit PacketSplitter(QObject* parent = nullptr);

    // Empty stop string: nothing is delivered, bytes pile up and are discarded.
    void setStopString(const QByteArray& stop);
    QByteArray stopString() const { return stop_; }

    // Bytes held waiting for a stop string; never kMaxBuffered or more between calls.
    qsizetype bufferedSize() const { return buffered_.size(); }

public slots:
    void feed(QByteArrayView bytes);

signals:
    // The text before the stop string, stop string excluded.
    void packet(const QString& text);

private:
    QByteArray stop_;
    QByteArray buffered_;
};

}  // namespace serial
