// A small player for WAV files: errors of the sound device are ignored.
//
//   toolkit::SoundPlayer ok("/opt/label/Ok.wav");
//   if (ok.fileExists()) ok.play(); else toolkit::beep();
//   ok.setEnabled(false);   // play() then does nothing
#pragma once

#include <QString>

#include <memory>

class QSoundEffect;

namespace toolkit {

class SoundPlayer {
public:
    explicit SoundPlayer(const QString& fileName = {});
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void setFileName(const QString& fileName);
    const QString& fileName() const { return fileName_; }
    bool fileExists() const;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Starts playing the file when enabled; returns at once. A missing file or a
    // failing device plays nothing, silently.
    void play();
    void stop();

private:
    QString fileName_;
    bool enabled_ = true;
    std::unique_ptr<QSoundEffect> effect_;
};

// The system's default beep.
void beep();

}  // namespace toolkit
