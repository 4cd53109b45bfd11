// Serial port settings as the reader's INI file gives them (section "ComPort2" of
// PORT.INI), with the defaults used for absent keys and for values that name nothing.
#pragma once

#include <QSerialPort>
#include <QString>

class IniFile;

namespace serial {

// "Custom" keeps whatever modes the port already has (Hardware on a new port).
enum class FlowControl { Hardware, Software, None, Custom };

struct PortSettings {
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    FlowControl flowControl = FlowControl::Hardware;

    // Reads `section` of the INI file at `iniPath`. Key names and values are compared
    // without regard to case. A missing file or section gives the defaults above.
    static PortSettings load(const QString& iniPath, const QString& section);
    // The same from a file already read (whose readError() the caller can report).
    static PortSettings fromIni(const IniFile& ini, const QString& section);

    // The device to open: "COMn" (any case) is /dev/ttyS(n-1); any other name is
    // handed to the port unchanged (a path as given, a bare name under /dev).
    QString deviceName() const;

    friend bool operator==(const PortSettings&, const PortSettings&) = default;
};

}  // namespace serial
