// A WAV player over Qt Multimedia that never reports the device's errors.
#include "platform/toolkit/sound_player.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <dlfcn.h>

namespace toolkit {

namespace {

// Qt Multimedia is not made to be unloaded: once a sound played, its sample
// cache, audio engine and network objects live on in Qt's global state and in
// threads of their own, and only the end of the process frees them in order. So
// it stays loaded after the plug-in that loaded it is unloaded.
void keepMultimediaLoaded()
{
    static const bool kept = [] {
        Dl_info library{};
        return dladdr(reinterpret_cast<const void*>(&QSoundEffect::staticMetaObject), &library) != 0
               && dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    Q_UNUSED(kept);
}

}  // namespace

SoundPlayer::SoundPlayer(const QString& fileName) : fileName_(fileName) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::setFileName(const QString& fileName)
{
    if (fileName == fileName_)
        return;
    fileName_ = fileName;
    effect_.reset();
}

bool SoundPlayer::fileExists() const
{
    return !fileName_.isEmpty() && QFileInfo(fileName_).isFile();
}

void SoundPlayer::play()
{
    if (!enabled_ || !fileExists())
        return;
    // Made on first use: most screens never play their sounds.
    if (!effect_) {
        keepMultimediaLoaded();
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(QFileInfo(fileName_).absoluteFilePath()));
    }
    effect_->play();
}

void SoundPlayer::stop()
{
    if (effect_)
        effect_->stop();
}

void beep()
{
    QApplication::beep();
}

}  // namespace toolkit
