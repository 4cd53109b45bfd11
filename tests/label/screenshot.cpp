// Grabs the label lookup showing a label with its history, for the README:
//   label_screenshot docs/label-lookup.png
// Not a test suite: run by hand when the screen's look changes.
#include "label/U_ConsultaEtiqueta.h"
#include "plant_fixture.h"
#include "platform/grid/control_grid.h"
#include "platform/toolkit/application.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QTest>

namespace {

QString outputPath;

class Screenshot : public PlantFixture {};

TEST_F(Screenshot, LabelWithItsHistory)
{
    qputenv("ClientName", "BALCAO01");
    std::unique_ptr<TF_ConsultaEtiqueta> screen(toolkit::Form::create<TF_ConsultaEtiqueta>());
    screen->resize(1600, 1000);  // a plant monitor, the screen maximised
    screen->show();
    screen->edtCodBar->setText(QStringLiteral("123456"));
    QTest::keyClick(screen->edtCodBar, Qt::Key_Return);
    ASSERT_GE(screen->ctrlgrdOperacao->cardCount(), 5);
    QTest::qWait(100);
    const QPixmap shot = screen->grab();
    ASSERT_TRUE(shot.save(outputPath)) << outputPath.toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale::c());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    toolkit::Application application;
    ::testing::InitGoogleTest(&argc, argv);
    outputPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("label-lookup.png");
    return RUN_ALL_TESTS();
}
