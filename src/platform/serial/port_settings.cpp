// Reading the reader's port settings from its INI file.
#include "platform/serial/port_settings.h"

#include "platform/settings/ini_file.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace serial {

namespace {

// Looks `value` up in `table` without regard to case; anything else is `fallback`.
template <typename T, std::size_t N>
T pick(const std::array<std::pair<const char*, T>, N>& table, const QString& value, T fallback) {
    for (const auto& [name, result] : table)
        if (value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return result;
    return fallback;
}

constexpr std::array<std::pair<const char*, qint32>, 15> kBaudRates{{
    {"110", 110}, {"300", 300}, {"600", 600}, {"1200", 1200}, {"2400", 2400},
    {"4800", 4800}, {"9600", 9600}, {"14400", 14400}, {"19200", 19200}, {"38400", 38400},
    {"56000", 56000}, {"57600", 57600}, {"115200", 115200}, {"128000", 128000}, {"256000", 256000},
}};

constexpr std::array<std::pair<const char*, QSerialPort::StopBits>, 3> kStopBits{{
    {"1", QSerialPort::OneStop}, {"1.5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop},
}};

constexpr std::array<std::pair<const char*, QSerialPort::DataBits>, 4> kDataBits{{
    {"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {"7", QSerialPort::Data7}, {"8", QSerialPort::Data8},
}};

constexpr std::array<std::pair<const char*, QSerialPort::Parity>, 5> kParities{{
    {"None", QSerialPort::NoParity}, {"Odd", QSerialPort::OddParity}, {"Even", QSerialPort::EvenParity},
    {"Mark", QSerialPort::MarkParity}, {"Space", QSerialPort::SpaceParity},
}};

constexpr std::array<std::pair<const char*, FlowControl>, 4> kFlowControls{{
    {"Hardware", FlowControl::Hardware}, {"Software", FlowControl::Software},
    {"None", FlowControl::None}, {"Custom", FlowControl::Custom},
}};

constexpr qint32 kDefaultBaudRate = 9600;

}  // namespace

PortSettings PortSettings::load(const QString& iniPath, const QString& section) {
    return fromIni(IniFile(iniPath), section);
}

PortSettings PortSettings::fromIni(const IniFile& ini, const QString& section) {
    const auto read = [&](const char* key, const char* defaultValue) {
        return ini.readString(section, QLatin1String(key), QLatin1String(defaultValue));
    };

    PortSettings settings;
    settings.port = read("Port", "COM1");
    const QString baudRate = read("BaudRate", "9600");
    if (baudRate.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        const int custom = ini.readInteger(section, QStringLiteral("CustomBaudRate"), kDefaultBaudRate);
        settings.baudRate = custom > 0 ? custom : kDefaultBaudRate;
    } else {
        settings.baudRate = pick(kBaudRates, baudRate, kDefaultBaudRate);
    }
    settings.stopBits = pick(kStopBits, read("StopBits", "1"), QSerialPort::OneStop);
    settings.dataBits = pick(kDataBits, read("DataBits", "8"), QSerialPort::Data8);
    settings.parity = pick(kParities, read("Parity", "None"), QSerialPort::NoParity);
    settings.flowControl = pick(kFlowControls, read("FlowControl", "Hardware"), FlowControl::Custom);
    return settings;
}

QString PortSettings::deviceName() const {
    static const QRegularExpression comPort(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comPort.match(port);
    if (!match.hasMatch())
        return port;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok);
    return ok ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : port;
}

}  // namespace serial
