// The localization dispatcher's language list and active language.
#include "session/language_dispatcher.h"

LanguageDispatcher::LanguageDispatcher(QStringList languages, QObject* parent)
    : QObject(parent), languages_(std::move(languages))
{}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == active_)
        return;
    active_ = language;
    emit activeLanguageChanged(language);
}
