// The reader's port settings as PORT.INI gives them, and the device a port name opens.
#include "platform/serial/port_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace serial {

void PrintTo(const PortSettings& s, std::ostream* out) {
    *out << "{port " << s.port.toStdString() << ", baud " << s.baudRate << ", data " << s.dataBits
         << ", parity " << s.parity << ", stop " << s.stopBits << ", flow " << static_cast<int>(s.flowControl)
         << "}";
}

namespace {

PortSettings with(void (*change)(PortSettings&)) {
    PortSettings settings;
    change(settings);
    return settings;
}

struct IniCase {
    const char* name;
    std::optional<const char*> fileText;  // nullopt: no file at all
    PortSettings expected;
};

const IniCase kIniCases[] = {
    {"AbsentFile", std::nullopt, PortSettings{}},
    {"OtherSectionOnly", "[ComPort1]\nPort=COM4\nBaudRate=19200\n", PortSettings{}},
    {"EmptySection", "[ComPort2]\n", PortSettings{}},
    {"EveryKey",
     "[ComPort2]\nPort=/dev/ttyUSB0\nBaudRate=19200\nStopBits=2\nDataBits=7\nParity=Odd\nFlowControl=Software\n",
     with([](PortSettings& s) {
         s.port = "/dev/ttyUSB0";
         s.baudRate = 19200;
         s.stopBits = QSerialPort::TwoStop;
         s.dataBits = QSerialPort::Data7;
         s.parity = QSerialPort::OddParity;
         s.flowControl = FlowControl::Software;
     })},
    {"PortNameUsedUnchanged", "[ComPort2]\nPort=com3\n", with([](PortSettings& s) { s.port = "com3"; })},
    {"KeyAndSectionNamesAnyCase", "[comport2]\nbaudrate=115200\nPARITY=space\n", with([](PortSettings& s) {
         s.baudRate = 115200;
         s.parity = QSerialPort::SpaceParity;
     })},
    {"UnknownBaudRate", "[ComPort2]\nBaudRate=9601\n", PortSettings{}},
    {"NonStandardBaudRateFromTheList", "[ComPort2]\nBaudRate=56000\n",
     with([](PortSettings& s) { s.baudRate = 56000; })},
    {"CustomBaudRate", "[ComPort2]\nBaudRate=custom\nCustomBaudRate=250000\n",
     with([](PortSettings& s) { s.baudRate = 250000; })},
    {"CustomBaudRateMissing", "[ComPort2]\nBaudRate=Custom\n", PortSettings{}},
    {"CustomBaudRateNotANumber", "[ComPort2]\nBaudRate=Custom\nCustomBaudRate=fast\n", PortSettings{}},
    {"CustomBaudRateNotPositive", "[ComPort2]\nBaudRate=Custom\nCustomBaudRate=-4800\n", PortSettings{}},
    {"CustomBaudRateIgnoredWithoutCustom", "[ComPort2]\nBaudRate=4800\nCustomBaudRate=250000\n",
     with([](PortSettings& s) { s.baudRate = 4800; })},
    {"ParityEvenLowerCase", "[ComPort2]\nParity=even\n", with([](PortSettings& s) { s.parity = QSerialPort::EvenParity; })},
    {"ParityMark", "[ComPort2]\nParity=MARK\n", with([](PortSettings& s) { s.parity = QSerialPort::MarkParity; })},
    {"UnknownParity", "[ComPort2]\nParity=Evens\n", PortSettings{}},
    {"StopBitsOneAndHalf", "[ComPort2]\nStopBits=1.5\n",
     with([](PortSettings& s) { s.stopBits = QSerialPort::OneAndHalfStop; })},
    {"UnknownStopBits", "[ComPort2]\nStopBits=3\n", PortSettings{}},
    {"DataBitsFive", "[ComPort2]\nDataBits=5\n", with([](PortSettings& s) { s.dataBits = QSerialPort::Data5; })},
    {"UnknownDataBits", "[ComPort2]\nDataBits=9\n", PortSettings{}},
    {"FlowControlNoneAnyCase", "[ComPort2]\nFlowControl=NONE\n",
     with([](PortSettings& s) { s.flowControl = FlowControl::None; })},
    {"FlowControlHardware", "[ComPort2]\nFlowControl=hardware\n", PortSettings{}},
    {"FlowControlCustom", "[ComPort2]\nFlowControl=Custom\n",
     with([](PortSettings& s) { s.flowControl = FlowControl::Custom; })},
    {"UnknownFlowControlIsCustom", "[ComPort2]\nFlowControl=RTS\n",
     with([](PortSettings& s) { s.flowControl = FlowControl::Custom; })},
    {"EmptyValueNamesNothing", "[ComPort2]\nBaudRate=\nFlowControl=\n",
     with([](PortSettings& s) { s.flowControl = FlowControl::Custom; })},
};

class PortSettingsFromIni : public ::testing::TestWithParam<IniCase> {};

TEST_P(PortSettingsFromIni, ReadsSectionComPort2) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("PORT.INI");
    if (GetParam().fileText) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*GetParam().fileText);
    }
    EXPECT_EQ(PortSettings::load(path, "ComPort2"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PortSettingsFromIni, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeviceCase {
    const char* name;
    const char* port;
    const char* device;
};

const DeviceCase kDeviceCases[] = {
    {"Com1IsFirstSerialDevice", "COM1", "/dev/ttyS0"},
    {"LowerCaseCom", "com3", "/dev/ttyS2"},
    {"TwoDigitCom", "COM10", "/dev/ttyS9"},
    {"ComZeroIsNoComPort", "COM0", "COM0"},
    {"ComWithoutNumber", "COM", "COM"},
    {"ComWithSuffix", "COM1:", "COM1:"},
    {"PathAsGiven", "/dev/serial/by-id/usb-reader", "/dev/serial/by-id/usb-reader"},
    {"BareDeviceName", "ttyUSB0", "ttyUSB0"},
};

class DeviceName : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceName, MapsPortName) {
    PortSettings settings;
    settings.port = GetParam().port;
    EXPECT_EQ(settings.deviceName().toStdString(), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceName, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace serial
