// The base forms on real widgets: the toolbar band, the exit button, Esc and the
// context menu through B_Sair, and Enter as Tab with the grid and memo exceptions.
#include "forms/base/C_Form5.h"

#include "platform/grid/data_grid.h"

#include "platform/toolkit/application.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A screen as the library derives them: controls in the client area and an exit
// handler of its own that calls the base last.
class ScreenForm : public TF_Single_Form5 {
public:
    ScreenForm()
    {
        auto* layout = new QVBoxLayout(clientArea());
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(suiteGrid), static_cast<QWidget*>(memo)})
            layout->addWidget(w);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
    }

    void B_SairClick() override
    {
        exits << focusWidget();
        TF_Single_Form5::B_SairClick();
    }

    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QTableView* grid = new QTableView;
    grid::DataGrid* suiteGrid = new grid::DataGrid;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QStandardItemModel model;
    QList<QWidget*> exits;
};

class BaseFormsTest : public testing::Test {
protected:
    BaseFormsTest() : form(toolkit::Form::create<ScreenForm>())
    {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    ~BaseFormsTest() override { delete form; }

    void focus(QWidget* w)
    {
        w->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    toolkit::Application application;
    ScreenForm* form;
};

TEST_F(BaseFormsTest, ToolbarBandAndExitButton)
{
    auto* band = form->findChild<QWidget*>(QStringLiteral("Panel_ToolBar"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->height(), 37);
    EXPECT_EQ(band->palette().color(QPalette::Window), QColor(Qt::white));
    auto* toolbar = form->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(form->B_Sair->parentWidget(), toolbar);
    EXPECT_EQ(form->B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_TRUE(form->B_Sair->font().bold());
    EXPECT_LT(form->B_Sair->mapTo(form, QPoint()).y(), band->height());
    EXPECT_TRUE(form->keyPreview());
}

TEST_F(BaseFormsTest, EnterInAnEditMovesOnAndTypesNothing)
{
    focus(form->first);
    QTest::keyClick(form->first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->second);
    EXPECT_EQ(form->first->text(), QString());

    QTest::keyClick(form->second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->grid);
}

TEST_F(BaseFormsTest, EnterInAGridSelectsTheNextColumnAndWraps)
{
    focus(form->grid);
    form->grid->setCurrentIndex(form->model.index(1, 1));
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_EQ(form->grid->currentIndex(), form->model.index(1, 2));
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_EQ(form->grid->currentIndex(), form->model.index(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), form->grid);
}

TEST_F(BaseFormsTest, EnterInAGridSkipsHiddenColumns)
{
    form->model.setColumnCount(4);
    form->grid->setColumnHidden(2, true);
    focus(form->grid);
    form->grid->setCurrentIndex(form->model.index(0, 1));
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_EQ(form->grid->currentIndex(), form->model.index(0, 3));
    form->grid->setColumnHidden(0, true);
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_EQ(form->grid->currentIndex(), form->model.index(0, 1)) << "wraps to the first shown column";
}

TEST_F(BaseFormsTest, EnterInTheGridSuitesTableMovesOnAsInAnEdit)
{
    focus(form->suiteGrid);
    QTest::keyClick(form->suiteGrid, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->memo);
}

// Fault: Enter alternated between a window's only control and "Sair".
TEST_F(BaseFormsTest, TheExitButtonNeverTakesTheFocus)
{
    EXPECT_EQ(form->B_Sair->focusPolicy(), Qt::NoFocus);
    focus(form->first);
    QTest::keyClick(form->first, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->memo) << "from the first control back to the last, past Sair";
}

TEST_F(BaseFormsTest, EnterInAMemoStartsANewLine)
{
    focus(form->memo);
    QTest::keyClicks(form->memo, QStringLiteral("a"));
    QTest::keyClick(form->memo, Qt::Key_Return);
    QTest::keyClicks(form->memo, QStringLiteral("b"));
    EXPECT_EQ(form->memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), form->memo);
}

TEST_F(BaseFormsTest, OtherKeysPassThrough)
{
    focus(form->first);
    QTest::keyClicks(form->first, QStringLiteral("12\t"));
    EXPECT_EQ(form->first->text(), QStringLiteral("12"));
}

TEST_F(BaseFormsTest, EscFromAnyControlClosesThroughTheExitButtonsHandler)
{
    for (QWidget* control : {static_cast<QWidget*>(form->second), static_cast<QWidget*>(form->memo)}) {
        form->exits.clear();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        focus(control);
        QTest::keyClick(control, Qt::Key_Escape);
        ASSERT_EQ(form->exits.size(), 1) << control->metaObject()->className();
        EXPECT_EQ(form->exits.first(), control);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(BaseFormsTest, EscOnAModalFormGivesTheCancelResult)
{
    form->hide();
    QTimer::singleShot(0, form, [this] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        form->first->setFocus();
        QTest::keyClick(form->first, Qt::Key_Escape);
    });
    QTimer::singleShot(5000, form, [this] { form->setModalResult(toolkit::ModalResult::Abort); });  // no hang
    EXPECT_EQ(form->showModal(), toolkit::ModalResult::Cancel);
    EXPECT_EQ(form->exits.size(), 1);
}

TEST_F(BaseFormsTest, ContextMenuHoldsTheExitCommand)
{
    form->customContextMenuRequested(QPoint(20, 60));
    ASSERT_TRUE(form->PopupMenu3->isVisible());
    ASSERT_EQ(form->PopupMenu3->actions().size(), 1);
    EXPECT_EQ(form->PopupMenu3->actions().first(), form->Sair1);
    EXPECT_EQ(form->Sair1->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));

    form->PopupMenu3->hide();
    form->Sair1->trigger();
    EXPECT_EQ(form->exits.size(), 1);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

TEST(BaseFormCreateTest, ProcessesTheEventsWaitingInTheQueue)
{
    toolkit::Application application;
    QObject receiver;
    bool delivered = false;
    QMetaObject::invokeMethod(&receiver, [&delivered] { delivered = true; }, Qt::QueuedConnection);

    std::unique_ptr<TF_Single_Form5> form(toolkit::Form::create<TF_Single_Form5>());

    EXPECT_TRUE(delivered);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("<Inserir um Título>"));
}

}  // namespace
