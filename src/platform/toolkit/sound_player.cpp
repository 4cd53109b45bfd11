// A WAV player over Qt Multimedia that never reports the device's errors.
#include "platform/toolkit/sound_player.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace toolkit {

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
