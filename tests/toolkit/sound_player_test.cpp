// The sound player: which files count as present, and device or file errors
// never reaching the caller.
#include "platform/toolkit/sound_player.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A mono 8 kHz 16-bit WAV of 100 silent samples.
QByteArray silentWav()
{
    const quint32 dataSize = 200;
    QByteArray wav;
    auto put32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    auto put16 = [&wav](quint16 v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff); };
    wav += "RIFF";
    put32(36 + dataSize);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataSize);
    wav += QByteArray(dataSize, '\0');
    return wav;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    QTemporaryDir folder;
};

TEST_F(SoundPlayerTest, OnlyAnExistingFileCounts)
{
    toolkit::SoundPlayer player;
    EXPECT_FALSE(player.fileExists());
    player.setFileName(folder.filePath("Ok.wav"));
    EXPECT_FALSE(player.fileExists());
    player.setFileName(folder.path());
    EXPECT_FALSE(player.fileExists());
    player.setFileName(write("Ok.wav", silentWav()));
    EXPECT_TRUE(player.fileExists());
}

TEST_F(SoundPlayerTest, PlayingIgnoresMissingBrokenAndUnplayableFiles)
{
    for (const QString& file : {folder.filePath("absent.wav"), write("broken.wav", "not a wav"),
                                write("Erro.wav", silentWav())}) {
        toolkit::SoundPlayer player(file);
        EXPECT_NO_THROW(player.play());
        EXPECT_NO_THROW(player.play());  // again, while the first may still play
        player.setEnabled(false);
        EXPECT_NO_THROW(player.play());
        player.stop();
    }
    EXPECT_NO_THROW(toolkit::beep());
}

}  // namespace
