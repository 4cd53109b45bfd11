// The label lookup screen driven through its components by name, on the fixture
// plant: typed lookups, the extraction rules, the details panel, the history
// cards and the status colours, the messages, F9, the two windows, and how the
// screen shows data: as plain text, in type that grows with the window.
#include "label/U_ConsultaEtiqueta.h"
#include "label/U_ConsultaEtiquetaDetalhe.h"
#include "label/U_ConsultaEtiquetaEnderecamento.h"
#include "label/U_ImpressaoEtiquetasMensagem.h"
#include "plant_fixture.h"
#include "platform/grid/control_grid.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/data_label.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <ostream>

namespace {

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
            texts << QStringLiteral("unexpected window: ") + modal->windowTitle();
            modal->close();
        }
    };
}

class LabelScreenTest : public PlantFixture {
protected:
    void SetUp() override
    {
        PlantFixture::SetUp();
        qputenv("ClientName", "BALCAO01");  // a terminal without reader
        screen_ = toolkit::Form::create<TF_ConsultaEtiqueta>();
        screen_->show();
        screen_->activateWindow();
        screen_->edtCodBar->setFocus();
    }

    void TearDown() override
    {
        delete screen_;
        PlantFixture::TearDown();
    }

    // Types the code and presses Enter; the messages shown, in order.
    QStringList type(const QString& code)
    {
        QStringList messages;
        test_support::ModalAnswerer answerer;
        answerer.then(readAndConfirm(messages)).then(readAndConfirm(messages));
        screen_->edtCodBar->setFocus();
        screen_->edtCodBar->clear();
        QTest::keyClicks(screen_->edtCodBar, code);
        QTest::keyClick(screen_->edtCodBar, Qt::Key_Return);
        EXPECT_EQ(answerer.unexpected(), 0);
        return messages;
    }

    QString detail(const char* field) const
    {
        return screen_->findChild<QLabel*>(QStringLiteral("dbt") + QString::fromLatin1(field))->text();
    }

    QString card(int row, const char* field) const
    {
        QWidget* card = screen_->ctrlgrdOperacao->card(row);
        return card ? card->findChild<QLabel*>(QString::fromLatin1(field))->text() : QStringLiteral("<no card>");
    }

    QColor statusColour() const { return screen_->pnlStatus->palette().color(QPalette::Window); }

    TF_ConsultaEtiqueta* screen_ = nullptr;
};

TEST_F(LabelScreenTest, OpensInTypedEntryOnATerminalWithoutReader)
{
    EXPECT_TRUE(screen_->cbCodBarManual->isChecked());
    EXPECT_FALSE(screen_->cbCodBarManual->isEnabled());
    EXPECT_TRUE(screen_->edtCodBar->isEnabled());
    EXPECT_FALSE(screen_->pnlStatus->isVisible());
    EXPECT_FALSE(screen_->B_DetalhesEtiqueta->isEnabled());
    EXPECT_EQ(screen_->windowTitle(), QStringLiteral("Consulta Etiqueta"));
    EXPECT_FALSE(screen_->PlayerOK().isEnabled()) << "no Ok.wav here: a found label beeps";
}

TEST_F(LabelScreenTest, TypedLabelFillsDetailsHistoryAndStatus)
{
    EXPECT_EQ(type(QStringLiteral("123456")), QStringList());

    EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("123456"));
    EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("2001 - Picanha Bovina"));
    EXPECT_EQ(detail("NUMERO_LOTE"), QStringLiteral("L0301 - Lote de março"));
    EXPECT_EQ(detail("PESO_BRUTO"), QStringLiteral("1,236.000"));
    EXPECT_EQ(detail("TARA_TOTAL"), QStringLiteral("1.500"));
    EXPECT_EQ(detail("PESO_LIQUIDO"), QStringLiteral("1,234.500"));
    EXPECT_EQ(detail("ALMOXARIFADO"), QStringLiteral("10 - Expedição"));
    EXPECT_EQ(detail("CAMARA"), QStringLiteral("Câmara 01"));
    EXPECT_EQ(detail("SITUACAO_PALLET"), QStringLiteral("COMPLETO"));
    EXPECT_EQ(detail("DATA_ETIQUETA"), QStringLiteral("01/03/2024 08:00:00"));
    EXPECT_EQ(detail("SIGLA"), QStringLiteral("UE"));
    EXPECT_EQ(screen_->lblEndereco->text(), QStringLiteral("Rua A - 01"));
    EXPECT_TRUE(screen_->B_DetalhesEtiqueta->isEnabled());

    ASSERT_EQ(screen_->ctrlgrdOperacao->cardCount(), 5);
    const char* newestFirst[] = {"Faturamento", "Expedição", "Produção Desbloqueada", "Produção Bloqueada",
                                 "Produção"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(card(row, "OPERACAO"), QString::fromUtf8(newestFirst[row]));
        EXPECT_EQ(card(row, "SEQUENCIA_OPERACAO"), QString::number(5 - row));
    }
    EXPECT_EQ(card(0, "PESO_OPERACAO"), QStringLiteral("1234.50 Kg"));
    EXPECT_EQ(card(0, "LINHA_3"), QStringLiteral("Cliente: 500 - Mercado Central"));
    EXPECT_TRUE(screen_->pnlStatus->isVisible());
    EXPECT_EQ(screen_->txtStatus->text(), QStringLiteral("Vendida"));
    EXPECT_EQ(statusColour(), QColor(128, 128, 128));
}

TEST_F(LabelScreenTest, EnterLooksUpOnceAndKeepsTheFocusInTheCodeField)
{
    int opened = 0;
    QObject::connect(screen_->Q_LoteEntrada, &data::Query::opened, [&opened] { ++opened; });
    type(QStringLiteral("123456"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screen_->focusWidget(), screen_->edtCodBar);
    EXPECT_EQ(screen_->edtCodBar->selectedText(), QStringLiteral("123456")) << "ready for the next code";

    screen_->B_Sair->setFocus(Qt::TabFocusReason);  // leaving the field unchanged looks nothing up
    EXPECT_EQ(opened, 1);
}

struct ExtractionCase {
    const char* name;
    const char* code;
    int imprimeEmpresa;  // -1: the company has no numbering row
    const char* shownNumber;
    const char* message;
};

const ExtractionCase kExtractionCases[] = {
    {"SegmentInsideTheCode", "ABC123456XYZQ", 0, "123456", ""},
    {"FactoryCodeLengthensTheNumber", "ABC123456789Q", 1, "123456789", ""},
    {"FactoryCodeIgnoredWithoutCompanyRow", "ABC123456XYZQ", -1, "123456", ""},
    {"FactoryCodeIgnoredWithOtherFlag", "ABC123456XYZQ", 2, "123456", ""},
    {"PositionZeroStartsAtFirst", "123456ABCDEF", 0, "123456", ""},
    {"NegativePositionStartsAtFirst", "123456ABCD", 0, "123456", ""},
    {"SegmentPastTheEndIsInvalid", "ABCDEFGHI123456", 0, "ABCDEFGHI123456", "Código de barra inválido !"},
    {"LengthWithoutLayoutFindsNothing", "1234567", 0, "", "Caixa não localizada !\n1234567"},
    {"LayoutWithoutNumberSegmentFindsNothing", "123456789", 0, "", "Caixa não localizada !\n123456789"},
    {"UnknownNumberFindsNothing", "999999", 0, "", "Caixa não localizada !\n999999"},
};

void PrintTo(const ExtractionCase& c, std::ostream* out)
{
    *out << c.code;
}

class ExtractionTest : public LabelScreenTest, public ::testing::WithParamInterface<ExtractionCase> {};

TEST_P(ExtractionTest, CodeBecomesLabelNumber)
{
    const ExtractionCase& c = GetParam();
    if (c.imprimeEmpresa < 0)
        run(QStringLiteral("delete kelmo_pcp.parametro_numero_etiqueta where codigo_empresa = 1"));
    else
        run(QStringLiteral("update kelmo_pcp.parametro_numero_etiqueta set imprime_empresa = %1")
                .arg(c.imprimeEmpresa));

    const QStringList messages = type(QString::fromUtf8(c.code));
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(messages, message.isEmpty() ? QStringList() : QStringList{message});
    EXPECT_EQ(screen_->edtCodBar->text(), QString::fromUtf8(c.shownNumber));
}

INSTANTIATE_TEST_SUITE_P(LabelNumber, ExtractionTest, ::testing::ValuesIn(kExtractionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelScreenTest, LiveAndReversedRowsShowTheRowWhoseEmissionTextSortsLast)
{
    type(QStringLiteral("222222"));
    ASSERT_EQ(screen_->Q_LoteEntrada->recordCount(), 2);
    // 20/01/2023 sorts after 10/02/2024 as text: the reversed row comes first.
    EXPECT_EQ(detail("DATA_ETIQUETA"), QStringLiteral("20/01/2023 08:00:00"));
    EXPECT_EQ(detail("QUANTIDADE"), QStringLiteral("7"));
    EXPECT_EQ(detail("SIGLA"), QString()) << "a reversed row has no destination";
    screen_->Q_LoteEntrada->next();
    EXPECT_EQ(detail("SIGLA"), QStringLiteral("CH"));
    EXPECT_EQ(card(0, "OPERACAO"), QStringLiteral("Estorno Produção"));
}

struct ColourCase {
    const char* name;
    const char* number;
    const char* status;
    QColor colour;
    int cards;
};

const ColourCase kColourCases[] = {
    {"Code0Green", "444444", "Produzida", QColor(0, 128, 0), 1},
    {"Code1Red", "333333", "Bloqueada", QColor(255, 0, 0), 2},
    {"Code2Grey", "123456", "Vendida", QColor(128, 128, 128), 5},
    {"EmptyHistoryGreenWithoutText", "555555", "", QColor(0, 128, 0), 0},
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.number;
}

class StatusColourTest : public LabelScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(StatusColourTest, NewestOperationColoursTheStatusPanel)
{
    const ColourCase& c = GetParam();
    type(QStringLiteral("333333"));  // a red panel before, so every colour is a change
    type(QString::fromUtf8(c.number));
    EXPECT_TRUE(screen_->pnlStatus->isVisible());
    EXPECT_EQ(screen_->txtStatus->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(statusColour(), c.colour);
    EXPECT_EQ(screen_->ctrlgrdOperacao->cardCount(), c.cards);
}

INSTANTIATE_TEST_SUITE_P(Status, StatusColourTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelScreenTest, NotFoundClearsDetailsButKeepsThePreviousHistory)
{
    type(QStringLiteral("123456"));
    EXPECT_EQ(type(QStringLiteral("999999")), QStringList{QStringLiteral("Caixa não localizada !\n999999")});
    EXPECT_EQ(screen_->edtCodBar->text(), QString());
    EXPECT_EQ(detail("DESCRICAO"), QString());
    EXPECT_EQ(screen_->lblEndereco->text(), QString());
    EXPECT_FALSE(screen_->B_DetalhesEtiqueta->isEnabled());
    EXPECT_EQ(screen_->ctrlgrdOperacao->cardCount(), 5);
    EXPECT_EQ(screen_->txtStatus->text(), QStringLiteral("Vendida"));
}

TEST_F(LabelScreenTest, InvalidCodeChangesNothingOnScreen)
{
    type(QStringLiteral("123456"));
    EXPECT_EQ(type(QStringLiteral("ABCDEFGHI123456")), QStringList{QStringLiteral("Código de barra inválido !")});
    EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("2001 - Picanha Bovina"));
    EXPECT_TRUE(screen_->B_DetalhesEtiqueta->isEnabled());
    EXPECT_EQ(screen_->ctrlgrdOperacao->cardCount(), 5);
}

TEST_F(LabelScreenTest, NextCodeReplacesTheOneLeftByAnInvalidCodeOrF9)
{
    for (const bool f9 : {false, true}) {
        SCOPED_TRACE(f9 ? "after F9" : "after an invalid code");
        if (f9) {
            screen_->edtCodBar->setText(QStringLiteral("999999"));
            QTest::keyClick(screen_->edtCodBar, Qt::Key_F9);
        } else {
            ASSERT_EQ(type(QStringLiteral("ABCDEFGHI123456")), QStringList{QStringLiteral("Código de barra inválido !")});
        }
        // The next scan, typed or from a keyboard-wedge reader, into the field as it is.
        QStringList messages;
        test_support::ModalAnswerer answerer;
        answerer.then(readAndConfirm(messages));
        screen_->edtCodBar->setFocus();
        QTest::keyClicks(screen_->edtCodBar, QStringLiteral("444444"));
        QTest::keyClick(screen_->edtCodBar, Qt::Key_Return);
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("3005 - Costela Desossada"));
    }
}

TEST_F(LabelScreenTest, BlankEntryLooksNothingUp)
{
    EXPECT_EQ(type(QStringLiteral("   ")), QStringList());
    EXPECT_FALSE(screen_->Q_LoteEntrada->isActive());
}

TEST_F(LabelScreenTest, F9LooksTheFieldUpAsALabelNumberSilently)
{
    test_support::ModalAnswerer answerer;
    screen_->edtCodBar->setText(QStringLiteral("444444"));
    QTest::keyClick(screen_->edtCodBar, Qt::Key_F9);
    EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("3005 - Costela Desossada"));

    // A raw code of digits converts to a number that names no label; one with letters would
    // raise ORA-01722 against the numeric column, as Oracle does.
    screen_->edtCodBar->setText(QStringLiteral("1014444449999"));
    QTest::keyClick(screen_->edtCodBar, Qt::Key_F9);
    EXPECT_EQ(detail("DESCRICAO"), QString()) << "a raw code is no label number";
    EXPECT_FALSE(screen_->B_DetalhesEtiqueta->isEnabled());
    EXPECT_EQ(answerer.unexpected(), 0) << "no message, no sound";
}

TEST_F(LabelScreenTest, DetailsWindowListsTheOriginsSorted)
{
    type(QStringLiteral("123456"));
    QStringList captions;
    QStringList origins;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();  // the grid fetches the rows it shows
        for (int column = 0; column < window->grdDetalhe->visibleColumnCount(); ++column)
            captions << window->grdDetalhe->columnCaption(column);
        QAbstractItemModel* rows = window->grdDetalhe->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            origins << rows->index(row, 1).data().toString() + " " + rows->index(row, 3).data().toString();
        QTest::keyClick(window->grdDetalhe, Qt::Key_Escape);
    });
    screen_->B_DetalhesEtiqueta->click();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Data Abate"), QStringLiteral("Lote/Recepção"),
                                     QStringLiteral("Procedência"), QStringLiteral("Peso")}));
    EXPECT_EQ(origins, (QStringList{QStringLiteral("7 60.000"), QStringLiteral("8 55.000")}));
    EXPECT_EQ(answerer.unexpected(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen_->findChild<TF_ConsultaEtiquetaDetalhe*>(), nullptr) << "released after use";
}

// Fault: Enter alternated between the grid and the "Sair" button.
TEST_F(LabelScreenTest, EnterInTheDetailsGridStaysInItsOnlyControl)
{
    type(QStringLiteral("123456"));
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        window->grdDetalhe->setFocus();
        window->grdDetalhe->setCurrentIndex(window->grdDetalhe->model()->index(0, 0));
        for (int enter = 0; enter < 3; ++enter) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(window->focusWidget(), window->grdDetalhe) << "Enter " << enter + 1;
        }
        EXPECT_EQ(window->grdDetalhe->currentIndex().column(), 0);
        window->B_Sair->click();
    });
    screen_->B_DetalhesEtiqueta->click();
    EXPECT_EQ(answerer.unexpected(), 0);
}

// Fault: after F9 had shown the label, leaving the field looked the number up
// again as a barcode, wiped the label and said "Caixa não localizada !".
TEST_F(LabelScreenTest, LeavingTheFieldAfterALookupLooksNothingUpAgain)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen_)) << "an inactive window's field gets no focus-out";
    const std::pair<const char*, Qt::Key> lookups[] = {{"F9", Qt::Key_F9}, {"Enter", Qt::Key_Return}};
    const std::pair<const char*, Qt::FocusReason> exits[] = {{"Tab", Qt::TabFocusReason},
                                                             {"click", Qt::MouseFocusReason}};
    for (const auto& [lookupName, lookupKey] : lookups) {
        for (const auto& [exitName, reason] : exits) {
            SCOPED_TRACE(std::string(lookupName) + " then " + exitName);
            screen_->edtCodBar->setFocus();
            screen_->edtCodBar->clear();
            QTest::keyClicks(screen_->edtCodBar, QStringLiteral("444444"));
            QTest::keyClick(screen_->edtCodBar, lookupKey);
            ASSERT_EQ(detail("DESCRICAO"), QStringLiteral("3005 - Costela Desossada"));

            int lookupsAfter = 0;
            const QMetaObject::Connection counting =
                QObject::connect(screen_->Q_LoteEntrada, &data::Query::opened, [&lookupsAfter] { ++lookupsAfter; });
            test_support::ModalAnswerer answerer;
            if (reason == Qt::TabFocusReason)
                QTest::keyClick(screen_->edtCodBar, Qt::Key_Tab);
            else
                screen_->ctrlgrdOperacao->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            QObject::disconnect(counting);
            EXPECT_NE(screen_->focusWidget(), screen_->edtCodBar) << "the field was left";
            EXPECT_EQ(lookupsAfter, 0);
            EXPECT_EQ(answerer.unexpected(), 0) << "no message";
            EXPECT_EQ(detail("DESCRICAO"), QStringLiteral("3005 - Costela Desossada"));
            EXPECT_EQ(screen_->edtCodBar->text(), QStringLiteral("444444"));
        }
    }
}

TEST_F(LabelScreenTest, DetailsWithoutTraceabilityWarnsWithoutWindow)
{
    type(QStringLiteral("444444"));
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages));
    screen_->B_DetalhesEtiqueta->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Etiqueta informada não possui detalhes!")});
}

TEST_F(LabelScreenTest, AddressLinkOpensTheStorageMovementsOldestFirst)
{
    type(QStringLiteral("123456"));
    QStringList rows;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->grdEnderecamento->visibleColumnCount(), 5);
        QAbstractItemModel* model = window->grdEnderecamento->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 2).data().toString() + "|" + model->index(row, 3).data().toString() + "|"
                        + model->index(row, 4).data().toString();
        window->B_Sair->click();
    });
    QTest::mouseClick(screen_->lblEndereco, Qt::LeftButton);
    // The second movement has no cold room of its own: the address's one shows.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Câmara 01|Rua A - 01|ana"), QStringLiteral("Câmara 02|Rua B - 07|bia")}));
    EXPECT_EQ(screen_->findChild<TF_ConsultaEtiquetaEnderecamento*>(), nullptr) << "freed after use";
}

TEST_F(LabelScreenTest, AddressWithoutMovementsShowsTheMessage)
{
    type(QStringLiteral("444444"));
    EXPECT_EQ(screen_->lblEndereco->text(), QStringLiteral("Rua B - 07"));
    QStringList messages;
    test_support::ModalAnswerer answerer;
    answerer.then(readAndConfirm(messages));
    QTest::mouseClick(screen_->lblEndereco, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Etiqueta sem Histórico de Endereçamento!")});
}

TEST_F(LabelScreenTest, AddressHoverShowsTheLinkOnlyWhenThereIsAnAddress)
{
    type(QStringLiteral("555555"));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(screen_->lblEndereco, &enter);
    EXPECT_NE(screen_->lblEndereco->cursor().shape(), Qt::PointingHandCursor);
    test_support::ModalAnswerer answerer;
    QTest::mouseClick(screen_->lblEndereco, Qt::LeftButton);
    EXPECT_EQ(answerer.unexpected(), 0) << "an empty address opens nothing";

    type(QStringLiteral("123456"));
    QCoreApplication::sendEvent(screen_->lblEndereco, &enter);
    EXPECT_EQ(screen_->lblEndereco->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(screen_->lblEndereco->font().bold());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(screen_->lblEndereco, &leave);
    EXPECT_EQ(screen_->lblEndereco->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(screen_->lblEndereco->font().bold());
    EXPECT_TRUE(screen_->lblEndereco->font().underline());
}

TEST_F(LabelScreenTest, DataWithMarkupShowsAsWritten)
{
    run(QStringLiteral("update kelmo_ven.produto set descricao = '<h1>Picanha</h1>' where sequencial_produto = 1000"));
    run(QStringLiteral("update kelmo_mat.endereco_almoxarifado set descricao = '<font color=red>Rua A</font>'"
                       " where id_endereco_almoxarifado = 1"));
    run(QStringLiteral("update kelmo_fin.cliente set razao_social = '<b>Mercado</b>' where codigo_cliente = 500"));
    type(QStringLiteral("123456"));
    QStringList withMarkup;
    for (QLabel* label : screen_->findChildren<QLabel*>()) {
        if (!label->text().contains(u'<'))
            continue;
        withMarkup << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_GE(withMarkup.size(), 3) << "product, address and customer: " << withMarkup.join(u'|').toStdString();
}

TEST_F(LabelScreenTest, MaximisedScreenGrowsItsTypeAndElidesOnlyWhatDoesNotFit)
{
    const QString longName = QStringLiteral("Picanha bovina resfriada, embalada a vácuo, peça inteira com capa de "
                                            "gordura, exportação para a União Europeia");
    run(QStringLiteral("update kelmo_ven.produto set descricao = '%1' where sequencial_produto = 1000").arg(longName));
    type(QStringLiteral("123456"));
    auto* product = screen_->findChild<grid::DataLabel*>(QStringLiteral("dbtDESCRICAO"));
    auto* lot = screen_->findChild<grid::DataLabel*>(QStringLiteral("dbtNUMERO_LOTE"));
    const int designedPixels = lot->font().pixelSize();

    screen_->resize(1920, 1080 - 30);  // maximised under a title bar
    QCoreApplication::processEvents();
    // Fault: the values stopped at 26 px with the bottom of the screen empty.
    EXPECT_GE(lot->font().pixelSize(), designedPixels * 17 / 10) << "read from two metres";
    const QWidget* status = screen_->pnlStatus->parentWidget();
    const int recordBottom = status->mapTo(screen_, QPoint(0, status->height())).y();
    EXPECT_GE(recordBottom, screen_->height() * 9 / 10) << "the record uses the height";
    EXPECT_LE(recordBottom, screen_->height());
    EXPECT_FALSE(lot->isElided());
    EXPECT_TRUE(product->isElided());
    EXPECT_EQ(product->text(), QStringLiteral("2001 - ") + longName) << "the whole text stays for the tooltip";

    const grid::ControlGrid& history = *screen_->ctrlgrdOperacao;
    ASSERT_EQ(history.cardCount(), 5);
    int rightmost = 0;
    for (int row = 0; row < history.cardCount() && history.card(row)->y() == history.card(0)->y(); ++row)
        rightmost = std::max(rightmost, history.card(row)->geometry().right());
    EXPECT_GT(rightmost, history.viewport()->width() - 20) << "the cards use the history's width";
    EXPECT_EQ(card(0, "OPERACAO"), QStringLiteral("Faturamento")) << "cards rebuilt at the new size keep their rows";
}

// The grid's type as drawn, in pixels.
int gridPixels(const QTableView& grid)
{
    return QFontInfo(grid.font()).pixelSize();
}

// Fault: the details and storage windows opened at their designed size, in
// 8-point type, over a maximised screen.
TEST_F(LabelScreenTest, WindowsOpenedFromAMaximisedScreenGrowWithIt)
{
    type(QStringLiteral("123456"));
    int designedGridPixels = 0;
    {
        TF_ConsultaEtiquetaDetalhe designed;
        designedGridPixels = gridPixels(*designed.grdDetalhe);
    }
    screen_->resize(1920, 1080 - 30);
    QCoreApplication::processEvents();

    QSize details;
    QSize storage;
    int detailsGridPixels = 0;
    int storageGridPixels = 0;
    int rowHeight = 0;
    test_support::ModalAnswerer answerer;
    answerer
        .then([&](QWidget* modal) {
            auto* window = qobject_cast<TF_ConsultaEtiquetaDetalhe*>(modal);
            ASSERT_NE(window, nullptr);
            details = window->size();
            detailsGridPixels = gridPixels(*window->grdDetalhe);
            rowHeight = window->grdDetalhe->rowHeight(0);
            EXPECT_GE(rowHeight, window->grdDetalhe->fontMetrics().height()) << "rows as high as their type";
            window->B_Sair->click();
        })
        .then([&](QWidget* modal) {
            auto* window = qobject_cast<TF_ConsultaEtiquetaEnderecamento*>(modal);
            ASSERT_NE(window, nullptr);
            storage = window->size();
            storageGridPixels = gridPixels(*window->grdEnderecamento);
            window->B_Sair->click();
        });
    screen_->B_DetalhesEtiqueta->click();
    QTest::mouseClick(screen_->lblEndereco, Qt::LeftButton);
    EXPECT_EQ(answerer.unexpected(), 0);
    EXPECT_GE(details.width(), 538 * 3 / 2);
    EXPECT_GE(details.height(), 276 * 3 / 2);
    EXPECT_GE(storage.width(), 774 * 3 / 2);
    EXPECT_GE(storage.height(), 383 * 3 / 2);
    EXPECT_LE(storage.height(), 1080);
    EXPECT_GE(detailsGridPixels, designedGridPixels * 3 / 2);
    EXPECT_GE(storageGridPixels, designedGridPixels * 3 / 2);
}

TEST_F(LabelScreenTest, TwoScreensEachKeepTheirOwnMessageDialog)
{
    auto* second = toolkit::Form::create<TF_ConsultaEtiqueta>();
    second->show();
    ASSERT_NE(second->F_ImpressaoEtiquetasMensagem, screen_->F_ImpressaoEtiquetasMensagem);
    delete second;  // must not take the first screen's dialog with it

    EXPECT_EQ(type(QStringLiteral("999999")), QStringList{QStringLiteral("Caixa não localizada !\n999999")});
}

TEST_F(LabelScreenTest, EscAndF10CloseTheScreen)
{
    QTest::keyClick(screen_->edtCodBar, Qt::Key_F10);
    EXPECT_FALSE(screen_->isVisible());
    screen_->show();
    screen_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen_)) << "shortcuts reach the active window only";
    QTest::keyClick(screen_->edtCodBar, Qt::Key_Escape);
    EXPECT_FALSE(screen_->isVisible());
}

}  // namespace
