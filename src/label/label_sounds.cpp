// Sound file settings of the label lookup.
#include "label/label_sounds.h"

#include "platform/toolkit/system.h"

namespace label {

namespace {

QString setting(const QString& variable, const QString& fallback)
{
    const QString value = toolkit::environmentVariable(variable);
    return value.isEmpty() ? fallback : value;
}

}  // namespace

QString successSoundFile()
{
    return setting(QStringLiteral("LABEL_SOUND_OK"), QStringLiteral("C:\\Work\\Ok.wav"));
}

QString errorSoundFile()
{
    return setting(QStringLiteral("LABEL_SOUND_ERROR"), QStringLiteral("C:\\Work\\Erro.wav"));
}

}  // namespace label
