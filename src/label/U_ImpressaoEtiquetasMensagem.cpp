// TF_ImpressaoEtiquetasMensagem: message text, OK / Sim / Não and the error sound.
#include "label/U_ImpressaoEtiquetasMensagem.h"

#include "label/label_sounds.h"
#include "label/repeated_message_box.h"
#include "platform/toolkit/application.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 137;
constexpr int kButtonHeight = 28;
// The designed size; the dialog grows taller when its text needs more lines.
constexpr QSize kDesignedSize(896, 130);
const QColor kDarkRed(191, 0, 0);

QFont timesBold(int pixels)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    button->setObjectName(name);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(19);
    button->setFont(font);
    button->resize(kButtonWidth, kButtonHeight);
    return button;
}

}  // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* owner)
    : toolkit::Form(owner), playerErro_(label::errorSoundFile())
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kDesignedSize);
    playerErro_.setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(4);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setWordWrap(true);
    Panel1->setFont(timesBold(21));
    Panel1->setAutoFillBackground(true);
    QPalette panel = Panel1->palette();
    panel.setColor(QPalette::Window, palette().color(QPalette::Button));
    panel.setColor(QPalette::WindowText, kDarkRed);
    Panel1->setPalette(panel);
    layout->addWidget(Panel1);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setFont(timesBold(24));
    Label1->setGeometry(10, 10, width() - 20, 30);

    SpeedButton2 = makeButton(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("&Sim"),
                              QStyle::SP_DialogYesButton);
    SpeedButton3 = makeButton(Panel1, QStringLiteral("SpeedButton3"), QStringLiteral("&Não"),
                              QStyle::SP_DialogNoButton);
    SpeedButton1 = makeButton(Panel1, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"),
                              QStyle::SP_DialogOkButton);
    placeButtons();
    SpeedButton1->setDefault(true);
    setTabOrder(SpeedButton2, SpeedButton3);
    setTabOrder(SpeedButton3, SpeedButton1);

    // The hidden "Não" item of the popup menu: Esc from anywhere in the dialog.
    No2 = new QAction(QStringLiteral("&Não"), this);
    No2->setObjectName(QStringLiteral("No2"));
    No2->setShortcut(Qt::Key_Escape);
    No2->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(No2);

    toolkit::connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TF_ImpressaoEtiquetasMensagem::BitBtn1Click);
    toolkit::connectGuarded(SpeedButton3, &QPushButton::clicked, this,
                            &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
    toolkit::connectGuarded(No2, &QAction::triggered, this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
}

void TF_ImpressaoEtiquetasMensagem::showMessage(const QString& text)
{
    const bool showing = isShowingModal();
    repeats_ = showing && text == message_ ? repeats_ + 1 : 1;
    message_ = text;
    Label1->clear();
    Panel1->setText(label::countedMessage(text, repeats_));
    fitToText();
    SpeedButton1->setVisible(true);
    SpeedButton2->setVisible(false);
    SpeedButton3->setVisible(false);
    if (showing) {
        SomErro();
        return;
    }
    showModal();
}

void TF_ImpressaoEtiquetasMensagem::fitToText()
{
    // The text is centred in the panel (whose frame is all its margin: a frame
    // resets its margins when it is polished), so the room the buttons take at
    // the bottom stays free at the top too, where the upper line goes.
    const QMargins frame = Panel1->contentsMargins();
    const QRect room(0, 0, kDesignedSize.width() - frame.left() - frame.right(), QWIDGETSIZE_MAX);
    const int text =
        Panel1->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, Panel1->text()).height();
    const int height = std::max(kDesignedSize.height(), text + 2 * (kButtonHeight + 10));
    if (height == this->height())
        return;
    setFixedSize(kDesignedSize.width(), height);
    layout()->activate();  // the panel takes the new height now, before it is drawn
    placeButtons();
    if (isVisible())
        centre();
}

void TF_ImpressaoEtiquetasMensagem::placeButtons()
{
    const int top = height() - kButtonHeight - 10;
    const int middle = (width() - kButtonWidth) / 2;
    SpeedButton2->move(middle - kButtonWidth - 24, top);
    SpeedButton1->move(middle, top);
    SpeedButton3->move(middle + kButtonWidth + 24, top);
}

void TF_ImpressaoEtiquetasMensagem::centre()
{
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event)
{
    // Before the window is mapped, so that it appears where it belongs.
    centre();
    toolkit::Form::showEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::formShow()
{
    toolkit::Form::formShow();
    SpeedButton1->setFocus();
    SomErro();
}

void TF_ImpressaoEtiquetasMensagem::SomErro()
{
    playerErro_.setEnabled(playerErro_.fileExists());
    if (playerErro_.isEnabled())
        playerErro_.play();
    else
        toolkit::beep();
}

void TF_ImpressaoEtiquetasMensagem::BitBtn1Click()
{
    setModalResult(toolkit::ModalResult::Ok);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    setModalResult(toolkit::ModalResult::Cancel);
}
