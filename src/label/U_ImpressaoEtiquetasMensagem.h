// TF_ImpressaoEtiquetasMensagem: the large borderless message box of the label
// lookup, read from a distance and heard: every showing plays the error sound, or
// the system beep when the sound file is missing.
//
// Caller protocol: Label1 empty, Panel1 the message, SpeedButton1 ("OK") visible,
// SpeedButton2 ("Sim") and SpeedButton3 ("Não") hidden, then showModal(). Closing
// only hides the dialog; it stays alive for the next message. Every showing
// centres it on its screen (a window manager would otherwise put a hidden and
// re-shown window wherever it likes). Texts are plain text, never markup; a text
// of more lines than the designed 896 x 130 holds makes the dialog taller.
#pragma once

#include "platform/toolkit/form.h"
#include "platform/toolkit/sound_player.h"

class QAction;
class QLabel;
class QPushButton;

class TF_ImpressaoEtiquetasMensagem : public toolkit::Form {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* owner = nullptr);

    // Shows `text` with the caller protocol above. When the dialog is already
    // showing (a reader packet handled inside its modal loop) the text changes, the
    // same text again counts how many times it came, and the error sound plays
    // again, instead of a second modal showing.
    void showMessage(const QString& text);

    void SomErro();
    toolkit::SoundPlayer& PlayerErro() { return playerErro_; }

    QLabel* Panel1;
    QLabel* Label1;
    QPushButton* SpeedButton2;  // "Sim"
    QPushButton* SpeedButton1;  // "OK"
    QPushButton* SpeedButton3;  // "Não"
    QAction* No2;               // Esc

    void BitBtn1Click();
    void SpeedButton3Click();

protected:
    void formShow() override;
    void showEvent(QShowEvent* event) override;

private:
    // Grows the dialog (never below its designed size) to show the whole text,
    // the repeat count's line too, with the buttons below it.
    void fitToText();
    void placeButtons();
    // On its screen's centre (the owner's screen when it has one).
    void centre();

    toolkit::SoundPlayer playerErro_;
    QString message_;
    int repeats_ = 0;
};
