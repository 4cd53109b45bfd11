// The message dialog: the caller protocol, closing by OK and by Esc although
// "Não" is hidden, a second message while showing, and the error sound's file.
#include "label/U_ImpressaoEtiquetasMensagem.h"
#include "support/modal.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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

// Runs `whileShowing` inside the dialog's next modal showing, then presses OK.
// (The modal answerer sees a window once; these tests show the same one again.)
void onNextShowing(TF_ImpressaoEtiquetasMensagem& dialog, std::function<void()> whileShowing)
{
    QTimer::singleShot(0, &dialog, [&dialog, whileShowing] {
        whileShowing();
        dialog.SpeedButton1->click();
    });
}

TEST(MessageDialog, TheSameMessageAgainCountsAndAnotherReplacesIt)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    const QString junk = QStringLiteral("Caixa não localizada !\n1234567");
    QStringList shown;
    onNextShowing(dialog, [&] {
        for (const QString& text : {junk, junk, QStringLiteral("Código de barra inválido !"), junk}) {
            dialog.showMessage(text);
            shown << dialog.Panel1->text();
        }
    });
    dialog.showMessage(junk);
    EXPECT_EQ(shown, (QStringList{junk + QStringLiteral("\n(2 vezes)"), junk + QStringLiteral("\n(3 vezes)"),
                                  QStringLiteral("Código de barra inválido !"), junk}));

    QString shownAgain;
    onNextShowing(dialog, [&] { shownAgain = dialog.Panel1->text(); });
    dialog.showMessage(junk);
    EXPECT_EQ(shownAgain, junk) << "a new showing starts counting again";
}

// The text's lines as the panel draws them (centred in its contents), in the dialog.
QRect textArea(const TF_ImpressaoEtiquetasMensagem& dialog)
{
    const QRect contents = dialog.Panel1->contentsRect();
    QRect text = dialog.Panel1->fontMetrics().boundingRect(contents, Qt::AlignCenter | Qt::TextWordWrap,
                                                          dialog.Panel1->text());
    return text.translated(dialog.Panel1->mapTo(&dialog, QPoint()));
}

// Fault: the count line "(2 vezes)" was hidden under the OK button.
TEST(MessageDialog, GrowsToShowTheWholeTextAboveItsButtons)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    const QString junk = QStringLiteral("Caixa não localizada !\n1234567");
    QRect text;
    QRect ok;
    QRect window;
    onNextShowing(dialog, [&] {
        dialog.showMessage(junk);
        text = textArea(dialog);
        ok = dialog.SpeedButton1->geometry().translated(dialog.Panel1->mapTo(&dialog, QPoint()));
        window = dialog.geometry();
    });
    dialog.showMessage(junk);
    EXPECT_TRUE(dialog.Panel1->text().endsWith(QStringLiteral("(2 vezes)")));
    EXPECT_LE(text.bottom(), ok.top()) << "the text ends at " << text.bottom() << ", OK starts at " << ok.top();
    EXPECT_GE(text.top(), 0);
    EXPECT_LE(ok.bottom(), window.height());
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    EXPECT_LE((window.center() - screenCentre).manhattanLength(), 2) << "still centred once grown";

    QSize sizeAfter;
    onNextShowing(dialog, [&] { sizeAfter = dialog.size(); });
    dialog.showMessage(QStringLiteral("Código de barra inválido !"));
    EXPECT_EQ(sizeAfter, QSize(896, 130)) << "a one-line message keeps the designed size";
}

TEST(MessageDialog, TextIsNeverMarkup)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    EXPECT_EQ(dialog.Panel1->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.Label1->textFormat(), Qt::PlainText);
}

// A window manager may put a re-shown window anywhere; each showing centres it.
TEST(MessageDialog, CentredOnItsScreenAtEveryShowing)
{
    TF_ImpressaoEtiquetasMensagem dialog;
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    for (int showing = 0; showing < 2; ++showing) {
        dialog.move(0, 0);
        QPoint centre;
        onNextShowing(dialog, [&] { centre = dialog.geometry().center(); });
        dialog.showMessage(QStringLiteral("Caixa não localizada !"));
        EXPECT_LE((centre - screenCentre).manhattanLength(), 2) << centre.x() << "," << centre.y();
    }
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
