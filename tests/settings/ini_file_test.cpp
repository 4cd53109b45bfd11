// The INI reader's private-profile rules, on real files in a temporary folder.
#include "platform/settings/ini_file.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& content)
    {
        const QString path = folder.filePath("PORT.INI");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
};

struct IniCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected;  // "<default>" when the default comes back
};

class IniRuleTest : public IniFileTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniRuleTest, ReadString)
{
    const IniCase& c = GetParam();
    const IniFile ini(write(c.content));
    EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), QString::fromUtf8(c.expected));
}

const IniCase iniCases[] = {
    {"Plain", "[ComPort2]\nPort=COM3\n", "ComPort2", "Port", "COM3"},
    {"SectionAndKeyIgnoreCase", "[comport2]\nPORT=COM3\n", "ComPort2", "port", "COM3"},
    {"BlanksTrimmed", "  [ ComPort2 ]  \n  Port  =  COM3  \n", "ComPort2", "Port", "COM3"},
    {"CarriageReturns", "[ComPort2]\r\nPort=COM3\r\nBaudRate=9600\r\n", "ComPort2", "Port", "COM3"},
    {"DoubleQuotesRemoved", "[S]\nK=\" padded \"\n", "S", "K", " padded "},
    {"SingleQuotesRemoved", "[S]\nK='x'\n", "S", "K", "x"},
    {"UnmatchedQuotesKept", "[S]\nK=\"x'\n", "S", "K", "\"x'"},
    {"FirstKeyWins", "[S]\nK=first\nk=second\n", "S", "K", "first"},
    {"FirstSectionWins", "[S]\nA=1\n[s]\nK=later\n", "S", "K", "<default>"},
    {"ValueKeepsFurtherEquals", "[S]\nK=a=b\n", "S", "K", "a=b"},
    {"EmptyValue", "[S]\nK=\n", "S", "K", ""},
    {"CommentLineIgnored", "[S]\n;K=commented\nK=real\n", "S", "K", "real"},
    {"LineWithoutEqualsIgnored", "[S]\nK\nK=real\n", "S", "K", "real"},
    {"KeyBeforeAnySectionIgnored", "K=orphan\n[S]\n", "S", "K", "<default>"},
    {"MissingSection", "[Other]\nK=1\n", "S", "K", "<default>"},
    {"MissingKey", "[S]\nOther=1\n", "S", "K", "<default>"},
    {"KeyOfTheNextSectionNotSeen", "[S]\n[T]\nK=1\n", "S", "K", "<default>"},
    {"Utf8", "[S]\nK=Código\n", "S", "K", "Código"},
    {"Latin1WhenNotUtf8", "[S]\nK=C\xf3\x64igo\n", "S", "K", "Código"},
    {"NulBytesDoNotStopIt", "[S]\nA=\x01\x02\nK=ok\n", "S", "K", "ok"},
};
INSTANTIATE_TEST_SUITE_P(Rules, IniRuleTest, ::testing::ValuesIn(iniCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AMissingFileGivesTheDefaults)
{
    const IniFile ini(folder.filePath("absent.ini"));
    EXPECT_FALSE(ini.sectionExists("ComPort2"));
    EXPECT_EQ(ini.readString("ComPort2", "Port", "COM1"), "COM1");
    EXPECT_EQ(ini.readInteger("ComPort2", "CustomBaudRate", 9600), 9600);
    EXPECT_EQ(ini.readError(), QString()) << "a missing file is no error";
}

TEST_F(IniFileTest, ByteOrderMarkNamesTheEncoding)
{
    const QString text = QStringLiteral("[ComPort2]\r\nPort=Código\r\n");
    for (auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const IniFile ini(write(encoder.encode(text)));
        EXPECT_EQ(ini.readString("ComPort2", "Port", "<default>"), QStringLiteral("Código"))
            << QStringConverter::nameForEncoding(encoding);
        EXPECT_EQ(ini.readError(), QString());
    }
}

TEST_F(IniFileTest, OnlyARegularFileIsReadAndTheReasonNamesIt)
{
    const std::pair<const char*, std::function<QString()>> notReadable[] = {
        {"fifo",
         [&] {
             const QString path = folder.filePath("fifo.ini");
             EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
             return path;
         }},
        {"folder",
         [&] {
             EXPECT_TRUE(QDir(folder.path()).mkdir("folder.ini"));
             return folder.filePath("folder.ini");
         }},
        {"device", [] { return QStringLiteral("/dev/zero"); }},
        {"oversized", [&] { return write("[ComPort2]\nPort=COM3\n" + QByteArray(2 * 1024 * 1024, ';')); }},
    };
    for (const auto& [kind, make] : notReadable) {
        const QString path = make();
        const IniFile ini(path);  // returns at once, also for the FIFO nobody writes to
        EXPECT_FALSE(ini.sectionExists("ComPort2")) << kind;
        EXPECT_TRUE(ini.readError().contains(path)) << kind << ": " << ini.readError().toStdString();
    }
}

TEST_F(IniFileTest, NumbersAndFlags)
{
    const IniFile ini(write("[S]\nDec= 42 \nHex=0x1F\nPascalHex=$10\nNeg=-7\nBad=12ab\nHuge=99999999999\n"
                            "On=1\nOff=0\nWord=yes\n"));
    EXPECT_EQ(ini.readInteger("S", "Dec", 0), 42);
    EXPECT_EQ(ini.readInteger("S", "Hex", 0), 31);
    EXPECT_EQ(ini.readInteger("S", "PascalHex", 0), 16);
    EXPECT_EQ(ini.readInteger("S", "Neg", 0), -7);
    EXPECT_EQ(ini.readInteger("S", "Bad", 5), 5);
    EXPECT_EQ(ini.readInteger("S", "Huge", 5), 5);
    EXPECT_TRUE(ini.readBool("S", "On", false));
    EXPECT_FALSE(ini.readBool("S", "Off", true));
    EXPECT_TRUE(ini.readBool("S", "Word", true));
    EXPECT_FALSE(ini.readBool("S", "Missing", false));
}

TEST_F(IniFileTest, SectionsAndKeysInFileOrder)
{
    const IniFile ini(write("[ComPort2]\nPort=COM2\nbaudrate=Custom\nCustomBaudRate=1200\n"));
    EXPECT_TRUE(ini.sectionExists("COMPORT2"));
    EXPECT_TRUE(ini.valueExists("comport2", "BaudRate"));
    EXPECT_FALSE(ini.valueExists("comport2", "Parity"));
    EXPECT_EQ(ini.readSection("ComPort2"), (QStringList{"Port", "baudrate", "CustomBaudRate"}));
}

TEST_F(IniFileTest, RandomBytesNeverCrashIt)
{
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    noise.insert(100, "\n[S]\nK=v\n");
    const IniFile ini(write(noise));
    EXPECT_EQ(ini.readString("S", "K", "<default>"), "v");
}

}  // namespace
