// The message dialog: the caller protocol, closing by OK and by Esc although
// "Não" is hidden, a second message while showing, and the error sound's file.
#include "label/U_ImpressaoEtiquetasMensagem.h"
#include "support/modal.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MessageDialog, ShowsTheTextWithOnlyOkAndClosesWithOk)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    dialog.Label1->setText(QStringLiteral("left over"));
    QStringList seen;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        seen << modal->findChild<QLabel*>(QStringLiteral("Panel1"))->text()
             << modal->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        EXPECT_TRUE(modal->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->isVisible());
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->isVisible());
        EXPECT_FALSE(modal->findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->isVisible());
        EXPECT_EQ(modal->focusWidget(), modal->findChild<QPushButton*>(QStringLiteral("SpeedButton1")));
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    dialog.showMessage(QStringLiteral("Caixa não localizada !"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Caixa não localizada !"), QString()}));
    EXPECT_EQ(dialog.modalResult(), toolkit::ModalResult::Ok);
    EXPECT_FALSE(dialog.isVisible()) << "hidden, kept for the next message";
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST(MessageDialog, EscClosesWithCancelThoughNaoIsHidden)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    test_support::ModalAnswerer answerer;
    answerer.then([](QWidget* modal) { QTest::keyClick(modal->focusWidget(), Qt::Key_Escape); });
    dialog.showMessage(QStringLiteral("Código de barra inválido !"));
    EXPECT_EQ(dialog.modalResult(), toolkit::ModalResult::Cancel);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST(MessageDialog, ASecondMessageWhileShowingOnlyChangesTheText)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    QString shownAfterSecond;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        dialog.showMessage(QStringLiteral("Código de barra inválido !"));
        shownAfterSecond = dialog.Panel1->text();
        modal->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    });
    dialog.showMessage(QStringLiteral("Caixa não localizada !"));
    EXPECT_EQ(shownAfterSecond, QStringLiteral("Código de barra inválido !"));
    EXPECT_EQ(answerer.answered(), 1) << "one modal showing for both messages";
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST(MessageDialog, ErrorSoundPlaysOnlyAnExistingFileElseBeeps)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("Erro.wav"));
    qputenv("LABEL_SOUND_ERROR", wav.toUtf8());
    TF_ImpressaoEtiquetasMensagem dialog;
    qunsetenv("LABEL_SOUND_ERROR");
    EXPECT_EQ(dialog.PlayerErro().fileName(), wav);

    dialog.SomErro();
    EXPECT_FALSE(dialog.PlayerErro().isEnabled()) << "missing file: the beep instead";

    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(44, '\0'));
    file.close();
    dialog.SomErro();
    EXPECT_TRUE(dialog.PlayerErro().isEnabled());
}

TEST(MessageDialog, DefaultSoundIsThePlantsErroWav)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    EXPECT_EQ(dialog.PlayerErro().fileName(), QStringLiteral("C:\\Work\\Erro.wav"));
}

}  // namespace
