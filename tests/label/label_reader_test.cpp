// The label lookup fed by a barcode reader: a pseudo-terminal stands in for the
// serial line named in PORT.INI, and the test writes what a reader would send.
#include "label/U_ConsultaEtiqueta.h"
#include "label/U_ImpressaoEtiquetasMensagem.h"
#include "plant_fixture.h"
#include "platform/grid/control_grid.h"
#include "platform/serial/serial_port.h"
#include "pseudo_terminal.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <QStringEncoder>

#include <chrono>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace {

using serial::testing::PseudoTerminal;

// Records the text of a message box or of the message dialog, then presses OK.
test_support::ModalAction readAndConfirm(QStringList& texts)
{
    return [&texts](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(modal)) {
            texts << dialog->Panel1->text();
            dialog->SpeedButton1->click();
        } else {
            modal->close();
        }
    };
}

class LabelReaderTest : public PlantFixture {
protected:
    void SetUp() override
    {
        PlantFixture::SetUp();
        qputenv("ClientName", "LEITOR01");  // the terminal whose reader is serial
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder());
    }

    void TearDown() override
    {
        screen_.reset();
        QDir::setCurrent(previousFolder_);
        PlantFixture::TearDown();
    }

    void writePortIni(const QString& port)
    {
        QFile ini(QDir(folder()).filePath(QStringLiteral("PORT.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ComPort2]\r\nPort=" + port.toUtf8() + "\r\nBaudRate=9600\r\nFlowControl=None\r\n");
    }

    void openScreen()
    {
        screen_.reset(toolkit::Form::create<TF_ConsultaEtiqueta>());
        screen_->show();
    }

    // Opens the screen on the pseudo-terminal.
    void openOnReader()
    {
        writePortIni(reader_.devicePath());
        test_support::ModalAnswerer answerer;
        openScreen();
        ASSERT_EQ(answerer.unexpected(), 0) << "the port opens without a message";
    }

    QString detail(const char* field) const
    {
        return screen_->findChild<QLabel*>(QStringLiteral("dbt") + QString::fromLatin1(field))->text();
    }

    template <class Predicate>
    static bool waitFor(Predicate done, int milliseconds = 3000)
    {
        return QTest::qWaitFor(done, milliseconds);
    }

    PseudoTerminal reader_;
    std::unique_ptr<TF_ConsultaEtiqueta> screen_;
    QString previousFolder_;
};

TEST_F(LabelReaderTest, ScannedCodeShowsTheLabel)
{
    openOnReader();
    EXPECT_FALSE(screen_->cbCodBarManual->isChecked());
    EXPECT_TRUE(screen_->cbCodBarManual->isEnabled());
    EXPECT_FALSE(screen_->edtCodBar->isEnabled()) << "codes come from the reader";

    reader_.write(" ABC123456XYZQ\t\r\n");
    ASSERT_TRUE(waitFor([&] { return screen_->ctrlgrdOperacao->cardCount() == 5; }));
    EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("123456"));
    EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("2001 - Picanha Bovina"));
    EXPECT_FALSE(screen_->ComPort2->discardsNull()) << "NUL bytes pass again once the code is done";
}

TEST_F(LabelReaderTest, CodeLengthWithoutLayoutIsReported)
{
    openOnReader();
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages)).then(readAndConfirm(messages));
    reader_.write("1234567\r\n\r\n");
    ASSERT_TRUE(waitFor([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Códio de Barras não parametrizado!")));
    EXPECT_FALSE(screen_->Q_LoteEntrada->isActive());
}

TEST_F(LabelReaderTest, LinesEndingInCrAloneAreNoPackets)
{
    openOnReader();
    test_support::ModalAnswerer answerer;
    reader_.write("ABC123456XYZQ\rABC123456XYZQ\r");
    QTest::qWait(200);
    EXPECT_FALSE(screen_->Q_LoteEntrada->isActive());
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST_F(LabelReaderTest, PacketWhileTheMessageIsOpenChangesItsText)
{
    openOnReader();
    QString textAfterSecondPacket;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<TF_ImpressaoEtiquetasMensagem*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Panel1->text(), QStringLiteral("Caixa não localizada !\n999999"));
        reader_.write("ABCDEFGHI123456\r\n");
        EXPECT_TRUE(waitFor([&] { return dialog->Panel1->text() != QStringLiteral("Caixa não localizada !\n999999"); }));
        textAfterSecondPacket = dialog->Panel1->text();
        dialog->SpeedButton1->click();
    });
    reader_.write("999999\r\n");
    ASSERT_TRUE(waitFor([&] { return !textAfterSecondPacket.isEmpty(); }));
    EXPECT_EQ(textAfterSecondPacket, QStringLiteral("Código de barra inválido !"));
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answerer.unexpected(), 0) << "one dialog for both packets";
}

TEST_F(LabelReaderTest, GarbageFromTheReaderIsReportedAndTheLinkKeepsWorking)
{
    openOnReader();
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages)).then(readAndConfirm(messages));
    QByteArray garbage(10000, '\x7f');
    for (int i = 0; i < garbage.size(); i += 7)
        garbage[i] = char(i % 256);
    garbage.replace("\r\n", "..");
    reader_.write(garbage);  // no line end: dropped in 1024-byte pieces, the rest ends below
    reader_.write(QByteArray("\r\n\xff\xfe\r\n\0ABC123456XYZQ\r\n", 22));
    ASSERT_TRUE(waitFor([&] { return screen_->ctrlgrdOperacao->cardCount() == 5; }));
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Códio de Barras não parametrizado!")));
    EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("123456"));
    EXPECT_EQ(answerer.unexpected(), 0);
}

// Junk lines at 100 a second with nobody at the screen: one box, counting, and
// the reader keeps looking codes up behind it.
TEST_F(LabelReaderTest, JunkSharesOneCountingBoxAndCodesFlowBehindIt)
{
    openOnReader();
    QString countedText;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        for (int junk = 0; junk < 50; ++junk) {
            reader_.write("1234567\r\n");
            QTest::qWait(10);
        }
        reader_.write("ABC123456XYZQ\r\n");
        EXPECT_TRUE(waitFor([&] { return screen_->ctrlgrdOperacao->cardCount() == 5; })) << "a code behind the box";
        EXPECT_TRUE(waitFor([&] { return box->text().endsWith(QStringLiteral("(51 vezes)")); }))
            << box->text().toStdString();
        countedText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    reader_.write("1234567\r\n");
    ASSERT_TRUE(waitFor([&] { return !countedText.isEmpty(); }, 10000));
    EXPECT_EQ(countedText, QStringLiteral("Códio de Barras não parametrizado!\n(51 vezes)"));
    EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("123456"));
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(answerer.unexpected(), 0) << "no box inside the box";
}

// Codes that follow each other within milliseconds, as a reader sends a stack of
// cartons: none is lost or garbled, and they are looked up in the order sent.
TEST_F(LabelReaderTest, CodesMillisecondsApartAreAllLookedUpInOrder)
{
    openOnReader();
    QStringList lookedUp;
    QObject::connect(screen_->Q_LoteEntrada, &data::Query::opened, [&] {
        const data::Value bound = screen_->Q_LoteEntrada->paramByName(QStringLiteral("NUMERO_CAIXA")).value();
        lookedUp << QString::fromStdString(std::get<std::string>(bound));
    });
    const char* labels[] = {"123456", "444444", "333333", "222222"};
    QStringList sent;
    std::thread reader([&] {
        for (int i = 0; i < 60; ++i) {
            reader_.write("ABC" + QByteArray(labels[i % 4]) + "XYZQ\r\n");
            std::this_thread::sleep_for(std::chrono::microseconds(500 * (i % 7)));
        }
    });
    for (int i = 0; i < 60; ++i)
        sent << QString::fromLatin1(labels[i % 4]);
    const bool all = waitFor([&] { return lookedUp.size() >= sent.size(); }, 20000);
    reader.join();
    ASSERT_TRUE(all) << lookedUp.size() << " lookups";
    EXPECT_EQ(lookedUp, sent);
    EXPECT_TRUE(screen_->ComPort2->isOpen());
}

TEST_F(LabelReaderTest, BurstOfCodesIsHandledInOrder)
{
    openOnReader();
    int lookups = 0;
    QObject::connect(screen_->Q_LoteEntrada, &data::Query::opened, [&lookups] { ++lookups; });
    const char* labels[] = {"ABC123456XYZQ", "ABC444444XYZQ", "ABC333333XYZQ", "ABC222222XYZQ"};
    QByteArray burst;
    for (int i = 0; i < 100; ++i)
        burst += QByteArray(labels[i % 4]) + "\r\n";
    reader_.write(burst);
    ASSERT_TRUE(waitFor([&] { return lookups == 100; }, 20000)) << lookups << " lookups";
    EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("222222")) << "the last code is the one shown";
}

TEST_F(LabelReaderTest, PortThatCannotOpenIsReportedAndTypingStaysPossible)
{
    writePortIni(QStringLiteral("/dev/no-such-reader"));
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages));
    openScreen();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Não foi possível iniciar o leitor na porta: /dev/no-such-reader")});
    EXPECT_FALSE(screen_->ComPort2->isOpen());
    EXPECT_TRUE(screen_->pnlLeitorParado->isVisible()) << "the band stays once the message is closed";
    EXPECT_TRUE(screen_->pnlLeitorParado->text().contains(QStringLiteral("/dev/no-such-reader")))
        << screen_->pnlLeitorParado->text().toStdString();
    EXPECT_TRUE(screen_->cbCodBarManual->isEnabled());
    screen_->cbCodBarManual->setChecked(true);
    EXPECT_TRUE(screen_->edtCodBar->isEnabled());
    screen_->cbCodBarManual->setChecked(false);
    EXPECT_FALSE(screen_->edtCodBar->isEnabled());
}

TEST_F(LabelReaderTest, PortSettingsThatCannotBeReadAreNamedAndNothingFreezes)
{
    const QString ini = QDir(folder()).filePath(QStringLiteral("PORT.INI"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages));
    openScreen();  // would block here on a FIFO nobody writes to
    EXPECT_EQ(messages, QStringList{QStringLiteral("Não foi possível ler as configurações do leitor: ") + ini});
    EXPECT_FALSE(screen_->ComPort2->isOpen()) << "no guessing COM1";
    EXPECT_TRUE(screen_->pnlLeitorParado->isVisible());
    EXPECT_TRUE(screen_->pnlLeitorParado->text().contains(ini)) << screen_->pnlLeitorParado->text().toStdString();
}

TEST_F(LabelReaderTest, Utf16PortSettingsOpenTheReader)
{
    QFile ini(QDir(folder()).filePath(QStringLiteral("PORT.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    ini.write(utf16.encode(QStringLiteral("[ComPort2]\r\nPort=%1\r\nFlowControl=None\r\n").arg(reader_.devicePath())));
    ini.close();
    test_support::ModalAnswerer answerer;
    openScreen();
    EXPECT_EQ(answerer.unexpected(), 0);
    ASSERT_TRUE(screen_->ComPort2->isOpen());
    EXPECT_EQ(screen_->lblLeitor->text(), QStringLiteral("Leitor: ") + reader_.devicePath());
}

// The seconds of the band's countdown; -1 without one.
int countdown(const QLabel& band)
{
    static const QRegularExpression seconds(QStringLiteral("Reconectando em (\\d+) s"));
    const QRegularExpressionMatch match = seconds.match(band.text());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The reader unplugged and plugged in again: a red band on the screen says the
// reader stopped, why, and counts down to the next attempt; the port reopens by
// itself, the band goes and codes are taken again.
// Fault: the only sign was 11-pixel text in the toolbar, drawn black.
TEST_F(LabelReaderTest, LostReaderShowsARedBandUntilItComesBackByItself)
{
    const QString link = QDir(folder()).filePath(QStringLiteral("reader"));
    ASSERT_TRUE(QFile::link(reader_.devicePath(), link));
    writePortIni(link);
    openScreen();
    ASSERT_TRUE(screen_->ComPort2->isOpen());
    EXPECT_EQ(screen_->lblLeitor->text(), QStringLiteral("Leitor: ") + link);
    EXPECT_FALSE(screen_->pnlLeitorParado->isVisible());

    reader_.hangUp();
    const QLabel& band = *screen_->pnlLeitorParado;
    ASSERT_TRUE(waitFor([&] { return band.isVisible(); })) << "no band";
    EXPECT_TRUE(band.text().startsWith(QStringLiteral("LEITOR PARADO: "))) << band.text().toStdString();
    EXPECT_TRUE(band.text().contains(link)) << "what is wrong names the port";
    EXPECT_EQ(band.palette().color(band.backgroundRole()), QColor(255, 0, 0));
    EXPECT_EQ(band.palette().color(band.foregroundRole()), QColor(Qt::white));
    EXPECT_TRUE(band.autoFillBackground());
    EXPECT_GE(band.font().pixelSize(), 22) << "read from two metres";
    EXPECT_GE(band.width(), screen_->width() * 9 / 10) << "across the screen";

    // Reopening fails while the link leads nowhere and waits longer each time:
    // once a wait of seconds is announced, the band counts it down.
    ASSERT_TRUE(waitFor([&] { return countdown(band) >= 2; }, 8000)) << band.text().toStdString();
    const int announced = countdown(band);
    EXPECT_TRUE(waitFor([&] { const int now = countdown(band); return now >= 0 && now < announced; }, 1600))
        << "from " << announced << " s: " << band.text().toStdString();

    PseudoTerminal replugged;
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(replugged.devicePath(), link));
    ASSERT_TRUE(waitFor([&] { return screen_->ComPort2->isOpen(); }, 20000));
    EXPECT_FALSE(band.isVisible()) << "gone once the reader is back";
    EXPECT_EQ(screen_->lblLeitor->text(), QStringLiteral("Leitor: ") + link);
    replugged.write("ABC123456XYZQ\r\n");
    EXPECT_TRUE(waitFor([&] { return screen_->ctrlgrdOperacao->cardCount() == 5; }));
}

TEST_F(LabelReaderTest, ExitClosesThePort)
{
    openOnReader();
    ASSERT_TRUE(screen_->ComPort2->isOpen());
    screen_->B_Sair->click();
    EXPECT_FALSE(screen_->ComPort2->isOpen());
    EXPECT_FALSE(screen_->isVisible());
}

}  // namespace
