// Where the label lookup's sounds live. The files are settings of the
// workstation: the environment variables LABEL_SOUND_OK and LABEL_SOUND_ERROR
// name them; unset, the plant's historical paths are used.
#pragma once

#include <QString>

namespace label {

QString successSoundFile();  // default "C:\Work\Ok.wav"
QString errorSoundFile();    // default "C:\Work\Erro.wav"

}  // namespace label
