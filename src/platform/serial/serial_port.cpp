// The barcode reader's serial port over QSerialPort.
#include "platform/serial/serial_port.h"

#include <QMetaObject>

namespace serial {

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
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::closeOnReadFailure);
}

SerialPort::~SerialPort() = default;

bool SerialPort::open(const PortSettings& settings) {
    close();
    error_.clear();
    if (settings.flowControl != FlowControl::Custom)
        flowControl_ = settings.flowControl;
    device_ = settings.deviceName();
    port_.setPortName(device_);
    port_.setBaudRate(settings.baudRate);
    port_.setDataBits(settings.dataBits);
    port_.setParity(settings.parity);
    // Linux has no 1.5 stop bits; a receiver set to one accepts frames sent with 1.5.
    port_.setStopBits(settings.stopBits == QSerialPort::OneAndHalfStop ? QSerialPort::OneStop : settings.stopBits);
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
    if (port_.isOpen())
        port_.close();
}

bool SerialPort::isOpen() const { return port_.isOpen(); }

void SerialPort::purge() {
    if (port_.isOpen())
        port_.clear(QSerialPort::AllDirections);
}

void SerialPort::closeOnReadFailure(QSerialPort::SerialPortError error) {
    // A reader unplugged or a line hung up keeps the port readable with nothing to
    // read: left open, QSerialPort reports the failure again and again and the GUI
    // thread spins.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    error_ = QStringLiteral("Reading from %1 failed; the port was closed.").arg(device_);
    port_.close();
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
