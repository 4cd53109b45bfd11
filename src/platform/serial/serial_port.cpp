// The barcode reader's serial port over QSerialPort.
#include "platform/serial/serial_port.h"

#include <QMetaObject>

#include <algorithm>

#include <poll.h>

namespace serial {

Q_LOGGING_CATEGORY(readerLog, "label.reader")

namespace {

QSerialPort::FlowControl toQt(FlowControl flow) {
    switch (flow) {
    case FlowControl::Software: return QSerialPort::SoftwareControl;
    case FlowControl::None: return QSerialPort::NoFlowControl;
    case FlowControl::Hardware:
    case FlowControl::Custom: break;
    }
    return QSerialPort::HardwareControl;
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::scheduleDelivery);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::handlePortError);
    reopenTimer_.setSingleShot(true);
    connect(&reopenTimer_, &QTimer::timeout, this, &SerialPort::reopen);
}

SerialPort::~SerialPort() = default;

bool SerialPort::open(const PortSettings& settings) {
    close();
    settings_ = settings;
    reopenDelayMs_ = kFirstReopenDelayMs;
    return openPort();
}

bool SerialPort::openPort() {
    error_.clear();
    if (settings_.flowControl != FlowControl::Custom)
        flowControl_ = settings_.flowControl;
    device_ = settings_.deviceName();
    port_.setPortName(device_);
    port_.setBaudRate(settings_.baudRate);
    port_.setDataBits(settings_.dataBits);
    port_.setParity(settings_.parity);
    // Linux has no 1.5 stop bits; a receiver set to one accepts frames sent with 1.5.
    port_.setStopBits(settings_.stopBits == QSerialPort::OneAndHalfStop ? QSerialPort::OneStop : settings_.stopBits);
    port_.setFlowControl(toQt(flowControl_));
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("Cannot open %1: %2").arg(device_, port_.errorString());
        return false;
    }
    // Modem lines are best effort: a pseudo-terminal or a three-wire adapter has none,
    // and the reader works without them.
    port_.setDataTerminalReady(false);
    if (flowControl_ != FlowControl::Hardware)
        port_.setRequestToSend(false);
    emit opened();
    return true;
}

void SerialPort::close() {
    reopenTimer_.stop();
    if (port_.isOpen())
        port_.close();
}

bool SerialPort::isOpen() const { return port_.isOpen(); }

void SerialPort::purge() {
    if (port_.isOpen())
        port_.clear(QSerialPort::AllDirections);
}

void SerialPort::handlePortError(QSerialPort::SerialPortError error) {
    if ((error != QSerialPort::ReadError && error != QSerialPort::ResourceError) || !port_.isOpen())
        return;
    if (!lineHungUp()) {
        // A wake-up that found the line empty: QSerialPort reports it as a failure
        // (and may stop watching the line); reading again re-arms it.
        qCDebug(readerLog) << "empty read on" << device_ << "- reading on";
        port_.clearError();
        scheduleDelivery();
        return;
    }
    // A hung-up line stays readable with nothing to read: left open, the GUI
    // thread would spin on it.
    error_ = QStringLiteral("Reading from %1 failed: %2").arg(device_, port_.errorString());
    port_.close();
    qCWarning(readerLog).noquote() << error_;
    failAndRetry();
}

bool SerialPort::lineHungUp() const {
    pollfd line{port_.handle(), POLLIN, 0};
    return ::poll(&line, 1, 0) < 0 || (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialPort::failAndRetry() {
    const int delay = reopenDelayMs_;
    reopenDelayMs_ = std::min(2 * reopenDelayMs_, kMaxReopenDelayMs);
    reopenTimer_.start(delay);
    qCInfo(readerLog) << "reopening" << device_ << "in" << delay << "ms";
    emit failed(error_, delay);
}

void SerialPort::reopen() {
    if (openPort()) {
        qCInfo(readerLog) << "reader on" << device_ << "reopened";
        reopenDelayMs_ = kFirstReopenDelayMs;
        return;
    }
    qCWarning(readerLog).noquote() << error_;
    failAndRetry();
}

void SerialPort::scheduleDelivery() {
    if (deliveryScheduled_)
        return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(this, &SerialPort::deliverReceived, Qt::QueuedConnection);
}

void SerialPort::deliverReceived() {
    deliveryScheduled_ = false;
    if (!port_.isOpen())
        return;
    QByteArray bytes = port_.readAll();
    if (discardNull_)
        bytes.removeIf([](char byte) { return byte == '\0'; });
    if (!bytes.isEmpty())
        emit dataReceived(bytes);
}

}  // namespace serial
