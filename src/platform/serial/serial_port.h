// The barcode reader's serial port: opens a device with PortSettings, hands received
// bytes over on the GUI thread, keeps itself open through a shift (a line that
// fails is reopened on its own), and offers NUL discarding and a purge.
#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include "platform/serial/port_settings.h"

namespace serial {

Q_DECLARE_LOGGING_CATEGORY(readerLog)

// Lives on the GUI thread. Received bytes are delivered from a posted event rather
// than from inside QSerialPort's readyRead, because QSerialPort does not emit
// readyRead again while a slot of it is still running; this way a slot that opens a
// modal dialog keeps receiving data inside the dialog's event loop.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Reopening after a failed line waits this long first, twice as long after each
    // attempt that fails, but never longer than the maximum.
    static constexpr int kFirstReopenDelayMs = 500;
    static constexpr int kMaxReopenDelayMs = 30'000;

    // Closes the port if it is open, then opens it with `settings` (read and write,
    // DTR off). On success emits `opened` and returns true; on failure returns false
    // with the reason in errorString() and the port closed.
    //
    // Once open, the port stays open: a wake-up with nothing to read (another reader
    // or a purge emptied the line first) is no failure. A line that really fails
    // (reader unplugged, line hung up) is closed, with `failed` emitted, and opened
    // again with the same settings after a back-off until that succeeds (`opened`).
    bool open(const PortSettings& settings);
    // Closes the port and stops reopening it.
    void close();
    bool isOpen() const;
    // The device of the last opening.
    QString deviceName() const { return device_; }
    // While the line has failed and waits to be reopened.
    bool isReopening() const { return reopenTimer_.isActive(); }
    QString errorString() const { return error_; }

    // While on, every byte 0 received is dropped before delivery.
    void setDiscardNull(bool discard) { discardNull_ = discard; }
    bool discardsNull() const { return discardNull_; }

    // Drops everything received and not yet delivered and everything not yet sent,
    // at the driver and in this object. Failures are ignored: there is nothing a
    // caller could do about them.
    void purge();

signals:
    void opened();
    // The line failed (or reopening it did): the port is closed and is opened again
    // in `retryInMs`.
    void failed(const QString& reason, int retryInMs);
    // Never empty; NUL bytes already removed while discarding is on.
    void dataReceived(const QByteArray& bytes);

private:
    bool openPort();
    void handlePortError(QSerialPort::SerialPortError error);
    bool lineHungUp() const;
    void failAndRetry();
    void reopen();
    void scheduleDelivery();
    void deliverReceived();

    // A child, so that its notifiers are this object's descendants.
    QSerialPort port_{this};
    PortSettings settings_;
    QTimer reopenTimer_;
    int reopenDelayMs_ = kFirstReopenDelayMs;
    QString device_;
    QString error_;
    FlowControl flowControl_ = FlowControl::Hardware;
    bool discardNull_ = false;
    bool deliveryScheduled_ = false;
};

}  // namespace serial
