// A read-only INI file with the Windows private-profile rules.
//
//   IniFile ini(path);                                 // a missing file reads as empty
//   QString port = ini.readString("ComPort2", "Port", "COM1");
//   int speed = ini.readInteger("ComPort2", "CustomBaudRate", 9600);
//
// Rules: section and key names compare without regard to case; the first matching
// section and, inside it, the first matching key win; blanks around names and
// values are trimmed; one pair of matching quotes ('…' or "…") around a value is
// removed; lines starting with ';' and lines without '=' are ignored; a missing
// file, section or key gives the default. The file is read once, at construction:
// by its byte-order mark (UTF-8, UTF-16, UTF-32), else as UTF-8, or as Latin-1
// when it is not valid UTF-8, so that no byte is lost. Only a regular file is
// read; anything else (a FIFO, a device, a folder, a file that cannot be opened
// or is over a megabyte) reads as empty with the reason in readError().
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class IniFile {
public:
    explicit IniFile(const QString& fileName);
    // The same rules on bytes already in memory.
    static IniFile fromContent(const QByteArray& bytes);

    const QString& fileName() const { return fileName_; }
    // Why an existing file could not be read; empty when it was, or is missing.
    const QString& readError() const { return readError_; }

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is not a whole number (decimal, or hexadecimal with 0x or $)
    // gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number: 0 is false, anything else true; no number gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The keys of the section, in file order.
    QStringList readSection(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

    IniFile() = default;
    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString fileName_;
    QString readError_;
    std::vector<Section> sections_;
};
