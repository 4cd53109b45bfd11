// Grabs the label lookup for the README, maximised on a full-HD monitor with
// texts as long as a plant's: showing a label with its history, and with its
// barcode reader down (the red band counting down to the next attempt):
//   label_screenshot docs
// writes docs/label-lookup.png and docs/label-lookup-reader-down.png.
// Not a test suite: run by hand when the screen's look changes.
#include "label/U_ConsultaEtiqueta.h"
#include "plant_fixture.h"
#include "platform/grid/control_grid.h"
#include "platform/toolkit/application.h"
#include "pseudo_terminal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QTest>

namespace {

QString outputFolder;

class Screenshot : public PlantFixture {
protected:
    void SetUp() override
    {
        PlantFixture::SetUp();
        run(QStringLiteral("update kelmo_ven.produto set descricao = 'PICANHA BOVINA S/ OSSO RESFRIADA VÁCUO'"
                           " where sequencial_produto = 1000"));
        run(QStringLiteral("update kelmo_pcp.parametro_lote set descricao = 'PRODUÇÃO DO DIA - TURNO DA MANHÃ'"));
        run(QStringLiteral("update kelmo_mat.almoxarifado set nome = 'CÂMARAS DE PRODUTO ACABADO'"));
        run(QStringLiteral("update kelmo_mat.camara set descricao = 'CÂMARA 02 - RESFRIADOS' where id_camara = 1"));
        run(QStringLiteral("update kelmo_fin.cliente set razao_social = 'COMERCIAL ALIMENTOS NORDESTE S/A'"));
    }

    // Maximised on a full-HD plant monitor, under the title bar.
    std::unique_ptr<TF_ConsultaEtiqueta> openMaximised()
    {
        std::unique_ptr<TF_ConsultaEtiqueta> screen(toolkit::Form::create<TF_ConsultaEtiqueta>());
        screen->resize(1920, 1080 - 30);
        screen->show();
        return screen;
    }

    static void save(TF_ConsultaEtiqueta& screen, const char* name)
    {
        QTest::qWait(100);
        const QString file = QDir(outputFolder).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(screen.grab().save(file)) << file.toStdString();
    }
};

TEST_F(Screenshot, LabelWithItsHistory)
{
    qputenv("ClientName", "BALCAO01");
    auto screen = openMaximised();
    screen->edtCodBar->setText(QStringLiteral("123456"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    ASSERT_GE(screen->ctrlgrdOperacao->cardCount(), 5);
    save(*screen, "label-lookup.png");
}

TEST_F(Screenshot, ReaderDown)
{
    qputenv("ClientName", "LEITOR01");  // the terminal whose reader is serial
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(folder());
    serial::testing::PseudoTerminal reader;
    const QString link = QDir(folder()).filePath(QStringLiteral("leitor"));
    ASSERT_TRUE(QFile::link(reader.devicePath(), link));
    QFile ini(QStringLiteral("PORT.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ComPort2]\r\nPort=" + link.toUtf8() + "\r\nBaudRate=9600\r\nFlowControl=None\r\n");
    ini.close();

    auto screen = openMaximised();
    reader.write("ABC123456XYZQ\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->ctrlgrdOperacao->cardCount() >= 5; }, 5000));
    reader.hangUp();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->pnlLeitorParado->text().contains(QStringLiteral("Reconectando em 4 s")); }, 10000));
    save(*screen, "label-lookup-reader-down.png");
    screen.reset();
    QDir::setCurrent(previousFolder);
}

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    toolkit::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    outputFolder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    return RUN_ALL_TESTS();
}
