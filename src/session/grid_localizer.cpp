// The grid suite's translator over an INI translation file.
#include "session/grid_localizer.h"

#include "platform/settings/ini_file.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <stdexcept>

// Removes the translator from the application so that the application keeps no pointer to a
// destroyed object.
GridLocalizer::~GridLocalizer()
{
    setActive(false);
}

void GridLocalizer::loadFromFile(const QString& fileName, int languageIndex)
{
    // State is reset before the checks, so a failed load leaves no texts but still reports the new
    // file name and language index.
    texts_.clear();
    fileName_ = fileName;
    languageIndex_ = languageIndex;

    // The INI reader takes an unreadable file for an empty one; this must not.
    QFile file(fileName);
    // The file is opened only to prove it can be read; its contents are read through IniFile
    // below.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read the grid translation file %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    file.close();

    const IniFile ini(fileName);
    // Language 1 reads section [1].
    const QString section = QString::number(languageIndex);
    if (!ini.sectionExists(section))
        throw std::runtime_error(QStringLiteral("The grid translation file %1 has no texts for language %2")
                                     .arg(fileName, section)
                                     .toStdString());
    for (const QString& text : ini.readSection(section))
        texts_.insert(text, ini.readString(section, text, text));
}

void GridLocalizer::setActive(bool active)
{
    // Nothing happens when there is no application object, and active_ keeps its old value, so a
    // later call can still install the translator.
    if (active == active_ || !QCoreApplication::instance())
        return;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
    active_ = active;
}

QString GridLocalizer::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Any other context, or a text the file lacks, yields an empty string, which Qt treats as no
    // translation; the source text is then shown.
    if (!context || std::strcmp(context, "grid") != 0)
        return {};
    return texts_.value(QString::fromUtf8(sourceText));
}
