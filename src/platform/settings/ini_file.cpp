// Reading INI files by the Windows private-profile rules.
#include "platform/settings/ini_file.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A settings file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// A byte-order mark names the encoding (Notepad saves "Unicode" as UTF-16 with
// one); without one, UTF-8, or Latin-1 when that is not valid UTF-8.
QString decode(const QByteArray& bytes)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);  // drops the mark itself
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Opens without blocking (a FIFO or a device would wait for a writer or hand out
// bytes forever) and reads only a regular file of reasonable size. A missing file
// is no error: it reads as empty.
QByteArray readRegularFile(const QString& fileName, QString& error)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            error = QStringLiteral("cannot open %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    QFile file;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        error = QStringLiteral("%1 is not a regular file").arg(fileName);
    else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
    if (!file.isOpen()) {
        ::close(fd);
        return {};
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        error = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
    else if (bytes.size() > kMaxFileSize)
        error = QStringLiteral("%1 is larger than %2 bytes").arg(fileName).arg(kMaxFileSize);
    return error.isEmpty() ? bytes : QByteArray();
}

QString unquoted(const QString& value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<qint64> wholeNumber(QString text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    bool ok = false;
    const qint64 magnitude = text.toLongLong(&ok, base);
    if (!ok || text.isEmpty() || !text.front().isLetterOrNumber())
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName)
{
    parse(decode(readRegularFile(fileName, readError_)));
}

IniFile IniFile::fromContent(const QByteArray& bytes)
{
    IniFile ini;
    ini.parse(decode(bytes));
    return ini;
}

void IniFile::parse(const QString& text)
{
    Section* current = nullptr;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed().toString();
            sections_.push_back({name, {}});
            current = &sections_.back();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals < 0)
            continue;
        current->entries.push_back({line.left(equals).trimmed().toString(),
                                    unquoted(line.mid(equals + 1).trimmed().toString())});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (const Section& section : sections_) {
        if (section.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    const QString wanted = key.trimmed();
    for (const Entry& entry : found->entries) {
        if (entry.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    const std::optional<qint64> number = wholeNumber(entry->value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(*number);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    const std::optional<qint64> number = entry ? wholeNumber(entry->value) : std::nullopt;
    return number ? *number != 0 : defaultValue;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList keys;
    if (const Section* found = findSection(section)) {
        for (const Entry& entry : found->entries)
            keys << entry.key;
    }
    return keys;
}
