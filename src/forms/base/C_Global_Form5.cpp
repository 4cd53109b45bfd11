// C_Global_Form5: the toolbar band shared by the library's screens.
#include "forms/base/C_Global_Form5.h"

#include <QFrame>
#include <QPalette>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QFrame* whitePanel(const char* name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : toolkit::Form(parent),
      Panel_ToolBar(whitePanel("Panel_ToolBar", this)),
      Panel_TopToolBar(whitePanel("Panel_TopToolBar", Panel_ToolBar)),
      ToolBar1(new QToolBar(Panel_ToolBar)),
      Bevel_Panel(new QFrame(Panel_ToolBar)),
      Panel_Separator_1(whitePanel("Panel_Separator_1", ToolBar1)),
      clientArea_(new QWidget(this))
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(398, 210);
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Button));
    formPalette.setColor(QPalette::WindowText, Qt::white);
    setPalette(formPalette);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->setIconSize(QSize(70, 26));
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setPalette(Panel_ToolBar->palette());
    Panel_Separator_1->setFixedSize(1, 26);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto* band = new QVBoxLayout(Panel_ToolBar);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    band->addWidget(Panel_TopToolBar);
    band->addWidget(ToolBar1);
    band->addStretch();
    band->addWidget(Bevel_Panel);

    clientArea_->setObjectName(QStringLiteral("clientArea"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(Panel_ToolBar);
    frame->addWidget(clientArea_, 1);
}
