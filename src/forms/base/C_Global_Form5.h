// C_Global_Form5: TF_Global_Form5, the frame of the library's screens: a white
// toolbar band across the top of the window with room for buttons.
//
// Derived screens put their buttons into ToolBar1 and their controls into
// clientArea(), the part of the window below the band.
#pragma once

#include "platform/toolkit/form.h"

class QFrame;
class QToolBar;

class TF_Global_Form5 : public toolkit::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    // Everything below the toolbar band; derived forms give it a layout.
    QWidget* clientArea() const { return clientArea_; }

protected:
    QFrame* const Panel_ToolBar;
    QFrame* const Panel_TopToolBar;
    QToolBar* const ToolBar1;
    QFrame* const Bevel_Panel;
    QFrame* const Panel_Separator_1;

private:
    QWidget* const clientArea_;
};
