// TF_Erro and Translate on the real plant engine: the ordinary path with the
// database's texts, the ways the form closes, the clipboard text, and the
// accounting path with its window and clearing block.
#include "errors_fixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/data/query.h"
#include "platform/grid/data_grid.h"
#include "platform/toolkit/system.h"
#include "support/modal.h"
#include "support/qt_printers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace errors_test {
namespace {

struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;  // the memo's text
};

class OrdinaryPathTest : public ErrorsFixture, public testing::WithParamInterface<MessageCase> {};

TEST_P(OrdinaryPathTest, ShowsTheDatabaseTextAndKeepsTheRawMessage)
{
    const MessageCase& c = GetParam();
    QString memoWhileShown;
    bool visibleWhileShown = false;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        visibleWhileShown = modal == erro_.get();
        memoWhileShown = erro_->Memo1->toPlainText();
        erro_->SpeedButton1->click();
    });

    erro_->Translate(nullptr, data::DatabaseError(c.message));

    EXPECT_TRUE(visibleWhileShown);
    EXPECT_EQ(memoWhileShown, QString::fromUtf8(c.shown));
    EXPECT_EQ(erro_->sMensagemTecnica, QString::fromUtf8(c.message));
    EXPECT_EQ(erro_->modalResult(), toolkit::ModalResult::Ok);
    EXPECT_FALSE(erro_->isVisible());
    EXPECT_EQ(answerer.unexpected(), 0);
}

const MessageCase messageCases[] = {
    {"TranslatedByCode", "ORA-00942: table or view does not exist",
     "Tabela ou visão inexistente no banco de dados. Comunique o suporte."},
    {"UnknownTextPassesThrough", "Etiqueta bloqueada", "Etiqueta bloqueada"},
    {"LowerCaseMarkerIsOrdinary", "ORA-20100: ctb_online: falha", "ORA-20100: ctb_online: falha"},
    {"EmptyMessageGivesNullText", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Messages, OrdinaryPathTest, testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TranslateTest = ErrorsFixture;

TEST_F(TranslateTest, ASecondErrorReplacesTheFirst)
{
    // One answerer per showing: an answerer answers each window once.
    for (const char* message : {"ORA-01403: no data found", "ORA-01722: invalid number"}) {
        test_support::ModalAnswerer answerer;
        answerer.then(test_support::closeWindow());
        erro_->Translate(nullptr, std::runtime_error(message));
    }
    EXPECT_EQ(erro_->Memo1->toPlainText(), QStringLiteral("Número inválido."));
    EXPECT_EQ(erro_->sMensagemTecnica, QStringLiteral("ORA-01722: invalid number"));
}

struct TranslationFailureCase {
    const char* name;
    std::function<void(ErrorsFixture&)> breakTranslation;
    const char* failure;  // in the technical text
};

class TranslationFailureTest : public ErrorsFixture, public testing::WithParamInterface<TranslationFailureCase> {
public:
    void resetDatabase() { database_.reset(); }
    void run(const char* script) { plant_.run(script); }
};

// fault: the translation's failure used to replace the original error.
TEST_P(TranslationFailureTest, ShowsTheOriginalErrorWithTheFailureAsTechnicalDetail)
{
    GetParam().breakTranslation(*this);
    const QString original = QStringLiteral("ORA-00001: unique constraint (KELMO.PK_CIDADE) violated");
    QString memoWhileShown;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) {
        memoWhileShown = erro_->Memo1->toPlainText();
        erro_->SpeedButton1->click();
    });
    erro_->Translate(nullptr, std::runtime_error(original.toStdString()));

    EXPECT_EQ(memoWhileShown, original);
    EXPECT_TRUE(erro_->sMensagemTecnica.startsWith(original + QStringLiteral("\r\n"))) << erro_->sMensagemTecnica.toStdString();
    EXPECT_THAT(erro_->sMensagemTecnica.toStdString(), testing::HasSubstr(GetParam().failure));
    EXPECT_EQ(answerer.unexpected(), 0);
}

const TranslationFailureCase translationFailures[] = {
    {"ConnectionGone", [](ErrorsFixture& f) { static_cast<TranslationFailureTest&>(f).resetDatabase(); },
     "Data_Base"},
    {"MessageTableDropped",
     [](ErrorsFixture& f) { static_cast<TranslationFailureTest&>(f).run("drop table kelmo.mensagem_erro;"); },
     "ORA-00942"},
};
INSTANTIATE_TEST_SUITE_P(Failures, TranslationFailureTest, testing::ValuesIn(translationFailures),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    std::function<void(TF_Erro&)> close;
};

class CloseTest : public ErrorsFixture, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, EndsTheModalDisplay)
{
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) { GetParam().close(*erro_); });
    erro_->Translate(nullptr, std::runtime_error("falha"));
    EXPECT_EQ(erro_->modalResult(), toolkit::ModalResult::Ok);
    EXPECT_EQ(answerer.unexpected(), 0);
}

const CloseCase closeCases[] = {
    {"OkButton", [](TF_Erro& form) { form.SpeedButton1->click(); }},
    {"FecharMenuItem", [](TF_Erro& form) { form.Fechar1->trigger(); }},
    {"EnterInTheMemo", [](TF_Erro& form) { QTest::keyClick(form.Memo1, Qt::Key_Return); }},
    {"KeypadEnterInTheMemo", [](TF_Erro& form) { QTest::keyClick(form.Memo1, Qt::Key_Enter); }},
};
INSTANTIATE_TEST_SUITE_P(Ways, CloseTest, testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslateTest, EscapeDoesNothing)
{
    bool stillShowing = false;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) {
        QTest::keyClick(erro_->Memo1, Qt::Key_Escape);
        QCoreApplication::processEvents();
        stillShowing = erro_->isVisible() && erro_->isShowingModal();
        erro_->SpeedButton1->click();
    });
    erro_->Translate(nullptr, std::runtime_error("falha"));
    EXPECT_TRUE(stillShowing);
}

TEST_F(TranslateTest, MemoMenuHoldsCopyThenClose)
{
    ASSERT_EQ(erro_->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(erro_->PopupMenu1->actions()[0], erro_->Copiarinformaestcnicas1);
    EXPECT_EQ(erro_->PopupMenu1->actions()[1], erro_->Fechar1);
    EXPECT_EQ(erro_->Copiarinformaestcnicas1->text(), QStringLiteral("Copiar informações técnicas"));
    EXPECT_EQ(erro_->Memo1->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(erro_->Memo1->isReadOnly());
    EXPECT_EQ(erro_->size(), QSize(479, 208));
    EXPECT_EQ(erro_->Image1->pixmap().size(), QSize(479, 209));
    EXPECT_EQ(erro_->Image2->pixmap().size(), QSize(48, 49));
}

TEST_F(TranslateTest, CopyPutsTheShownAndTheTechnicalTextOnTheClipboardLineByLine)
{
    plant_.run("insert into kelmo.mensagem_erro (codigo_erro, mensagem) values ('ORA-20001', 'Linha um\nLinha dois');");
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget*) {
        erro_->Copiarinformaestcnicas1->trigger();
        erro_->SpeedButton1->click();
    });
    erro_->Translate(nullptr, std::runtime_error("ORA-20001: saldo negativo"));

    EXPECT_EQ(toolkit::clipboardText(), QStringLiteral("****** Mensagem Exibida ******\r\n"
                                                       "Linha um\r\n"
                                                       "Linha dois\r\n"
                                                       "\r\n"
                                                       "****** Mensagem Técnica ******\r\n"
                                                       "ORA-20001: saldo negativo\r\n"));
}

TEST_F(TranslateTest, AnErrorWhileTheFormShowsIsShownOnTopWithoutLosingTheFirst)
{
    QString nestedMemo;
    test_support::ModalAnswerer answerer;
    answerer
        .then([&](QWidget*) {
            toolkit::guard(erro_.get(), [] { throw std::runtime_error("ORA-01722: invalid number"); });
            erro_->SpeedButton1->click();
        })
        .then([&](QWidget* nested) {
            nestedMemo = nested->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            EXPECT_NE(nested, erro_.get());
            nested->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        });
    erro_->Translate(nullptr, std::runtime_error("ORA-01403: no data found"));
    EXPECT_EQ(nestedMemo, QStringLiteral("Número inválido."));
    EXPECT_EQ(erro_->Memo1->toPlainText(), QStringLiteral("Nenhum registro encontrado."));
    EXPECT_EQ(answerer.unexpected(), 0);
}

// The accounting path.

TEST_F(TranslateTest, AccountingErrorListsEveryRecordedRowThenClearsThemAll)
{
    addPendingError(1, 1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"));
    addPendingError(2, 1, QStringLiteral("17/10/2024"), QStringLiteral("COMPRA"));
    addPendingError(3, 2, QStringLiteral("16/10/2024"), QStringLiteral("OUTRA EMPRESA"));  // not recorded
    addInconsistency(2, QStringLiteral("18/10/2024"), QStringLiteral("ANTIGA"), QStringLiteral("de antes"));
    erro_->Memo1->setPlainText(QStringLiteral("anterior"));
    erro_->sMensagemTecnica = QStringLiteral("técnica anterior");

    QStringList especies;
    QString footer;
    test_support::ModalAnswerer answerer;
    answerer.then([&](QWidget* modal) {
        auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window, F_ProcessarContabilizacaoInconsistencia.data());
        const QAbstractItemModel* model = window->cxGrid1DBTableView1->model();
        const int especie = window->Q_Inconsistencia->fieldByName(QStringLiteral("ESPECIE")).index();
        for (int row = 0; row < model->rowCount(); ++row)
            especies << model->index(row, especie).data().toString();
        footer = window->cxGrid1DBTableView1Footer->text();
        window->B_Sair->click();
    });
    erro_->Translate(nullptr, std::runtime_error(accountingError));

    EXPECT_EQ(especies, (QStringList{QStringLiteral("COMPRA"), QStringLiteral("ANTIGA"), QStringLiteral("VENDA")}));
    EXPECT_EQ(footer, QStringLiteral("Total:3"));
    EXPECT_EQ(answerer.texts(), QStringList{QStringLiteral("Inconsistências Contábeis")});
    // The error form stayed hidden and untouched.
    EXPECT_EQ(erro_->Memo1->toPlainText(), QStringLiteral("anterior"));
    EXPECT_EQ(erro_->sMensagemTecnica, QStringLiteral("técnica anterior"));
    // Cleared: the table is empty, the listed pending rows are gone.
    EXPECT_THAT(column(QStringLiteral("select count(*) from kelmo_fis.inconsistencia_contabilizacao")),
                testing::ElementsAre(QStringLiteral("0")));
    EXPECT_THAT(column(QStringLiteral("select especie from kelmo_fis.contabilizacao_pendente")),
                testing::ElementsAre(QStringLiteral("OUTRA EMPRESA")));
    processDeferredDeletes();
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
}

TEST_F(TranslateTest, AccountingErrorWithNothingRecordedShowsNothingButStillClears)
{
    addPendingError(1, 1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"), QStringLiteral("já listada"), 1);
    test_support::ModalAnswerer answerer;
    erro_->Translate(nullptr, std::runtime_error(accountingError));
    EXPECT_EQ(answerer.answered() + answerer.unexpected(), 0);
    EXPECT_THAT(column(QStringLiteral("select count(*) from kelmo_fis.contabilizacao_pendente")),
                testing::ElementsAre(QStringLiteral("0")));
    EXPECT_FALSE(erro_->isVisible());
}

TEST_F(TranslateTest, AFailingRecordingBlockLeavesBeforeAnyWindowOrClearing)
{
    addInconsistency(1, QStringLiteral("18/10/2024"), QStringLiteral("ANTIGA"), QStringLiteral("fica"));
    plant_.run("drop table kelmo_fis.contabilizacao_pendente;");
    test_support::ModalAnswerer answerer;
    EXPECT_THROW(erro_->Translate(nullptr, std::runtime_error(accountingError)), data::DatabaseError);
    EXPECT_EQ(answerer.answered() + answerer.unexpected(), 0);
    EXPECT_THAT(column(QStringLiteral("select especie from kelmo_fis.inconsistencia_contabilizacao")),
                testing::ElementsAre(QStringLiteral("ANTIGA")));
}

TEST_F(TranslateTest, AFailingCompanyQueryIsTranslatedNestedAndTheWindowStillShows)
{
    addPendingError(1, 1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"));
    plant_.run("drop table kelmo_fis.empresa;");
    QString nestedMemo;
    QString empresa = QStringLiteral("unset");
    QString periodo = QStringLiteral("unset");
    test_support::ModalAnswerer answerer;
    answerer
        .then([&](QWidget* modal) {
            EXPECT_EQ(modal, erro_.get());
            nestedMemo = erro_->Memo1->toPlainText();
            erro_->SpeedButton1->click();
        })
        .then([&](QWidget* modal) {
            auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
            ASSERT_NE(window, nullptr);
            empresa = window->sEmpresaContabil;
            periodo = window->sPeriodoContabil;
            window->B_Sair->click();
        });
    erro_->Translate(nullptr, std::runtime_error(accountingError));
    EXPECT_THAT(erro_->sMensagemTecnica.toStdString(), testing::HasSubstr("ORA-00942"));
    EXPECT_FALSE(nestedMemo.isEmpty());
    EXPECT_EQ(empresa, QString());
    EXPECT_EQ(periodo, QString());
    EXPECT_EQ(answerer.unexpected(), 0);
}

TEST_F(TranslateTest, APrintingErrorInTheWindowIsTranslatedNestedAndTheWindowGoesOn)
{
    addPendingError(1, 1, QStringLiteral("18/10/2024"), QStringLiteral("VENDA"));
    QString nestedMemo;
    test_support::ModalAnswerer answerer;
    answerer
        .then([&](QWidget* modal) {
            auto* window = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
            ASSERT_NE(window, nullptr);
            window->Relatorio->setPrinterName(QStringLiteral("impressora-inexistente"));
            window->Relatorio->setDevice(report::Device::Printer);
            // Returns once the nested error form is closed.
            toolkit::guard(window, [window] { window->Relatorio->print(); });
            window->B_Sair->click();
        })
        .then([&](QWidget* modal) {
            EXPECT_EQ(modal, erro_.get());
            nestedMemo = erro_->Memo1->toPlainText();
            erro_->SpeedButton1->click();
        });
    erro_->Translate(nullptr, std::runtime_error(accountingError));
    EXPECT_EQ(nestedMemo, QStringLiteral("Printer \"impressora-inexistente\" is not installed"));
    EXPECT_EQ(erro_->sMensagemTecnica, nestedMemo);
    EXPECT_EQ(answerer.unexpected(), 0);
    EXPECT_THAT(column(QStringLiteral("select count(*) from kelmo_fis.inconsistencia_contabilizacao")),
                testing::ElementsAre(QStringLiteral("0")));
}

}  // namespace
}  // namespace errors_test
