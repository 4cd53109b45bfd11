// The barcode reader's serial port: opens a device with PortSettings, hands received
// bytes over on the GUI thread, and offers the NUL discarding and the purge the
// label screen runs around each scanned code.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "platform/serial/port_settings.h"

namespace serial {

// Lives on the GUI thread. Received bytes are delivered from a posted event rather
// than from inside QSerialPort's readyRead, because QSerialPort does not emit
// readyRead again while a slot of it is still running; this way a slot that opens a
// modal dialog keeps receiving data inside the dialog's event loop.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Closes the port if it is open, then opens it with `settings` (read and write,
    // DTR off). On success emits `opened` and returns true; on failure returns false
    // with the reason in errorString() and the port closed. A port whose reading
    // fails later (reader unplugged, line hung up) is closed, the reason again in
    // errorString().
    bool open(const PortSettings& settings);
    void close();
    bool isOpen() const;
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
    // Never empty; NUL bytes already removed while discarding is on.
    void dataReceived(const QByteArray& bytes);

private:
    void closeOnReadFailure(QSerialPort::SerialPortError error);
    void scheduleDelivery();
    void deliverReceived();

    QSerialPort port_;
    QString device_;
    QString error_;
    FlowControl flowControl_ = FlowControl::Hardware;
    bool discardNull_ = false;
    bool deliveryScheduled_ = false;
};

}  // namespace serial
