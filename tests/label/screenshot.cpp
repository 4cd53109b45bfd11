// Grabs the label lookup showing a label with its history, maximised on a
// full-HD monitor, with texts as long as a plant's, for the README:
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
    run(QStringLiteral("update kelmo_ven.produto set descricao = 'PICANHA BOVINA S/ OSSO RESFRIADA VÁCUO'"
                       " where sequencial_produto = 1000"));
    run(QStringLiteral("update kelmo_pcp.parametro_lote set descricao = 'PRODUÇÃO DO DIA - TURNO DA MANHÃ'"));
    run(QStringLiteral("update kelmo_mat.almoxarifado set nome = 'CÂMARAS DE PRODUTO ACABADO'"));
    run(QStringLiteral("update kelmo_mat.camara set descricao = 'CÂMARA 02 - RESFRIADOS' where id_camara = 1"));
    run(QStringLiteral("update kelmo_fin.cliente set razao_social = 'COMERCIAL ALIMENTOS NORDESTE S/A'"));
    std::unique_ptr<TF_ConsultaEtiqueta> screen(toolkit::Form::create<TF_ConsultaEtiqueta>());
    screen->resize(1920, 1080 - 30);  // maximised on a full-HD plant monitor, under the title bar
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
