// libFuzzer target: any bytes as a settings file. Every section and key the
// reader reports must be found again by name, and reading numbers must never
// fail, whatever the encoding marks and line ends.
#include "platform/settings/ini_file.h"

#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const IniFile ini =
        IniFile::fromContent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& section : {QStringLiteral("ComPort2"), QStringLiteral("Database"), QStringLiteral("1")}) {
        for (const QString& key : ini.readSection(section)) {
            require(ini.sectionExists(section), "a section with keys exists");
            require(ini.valueExists(section, key), "a listed key has a value");
            require(key == key.trimmed() && !key.contains(u'\n'), "keys are trimmed single lines");
            const QString value = ini.readString(section, key, QStringLiteral("\x01missing"));
            require(value != QStringLiteral("\x01missing"), "a listed key reads its value");
            require(!value.contains(u'\n'), "values are single lines");
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
        }
    }
    return 0;
}
