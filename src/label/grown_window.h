// The windows the label lookup opens (traceability, storage movements) grow with
// the lookup's type, so that a maximised screen's operator reads them from where
// they read the screen.
#pragma once

#include <QSize>

class QTableView;
class QWidget;

namespace label {

// Makes `window` `scale` times its designed client area (under its 37-pixel
// toolbar band), never larger than the window that owns it (or its screen's free
// area), and `grid`'s type and rows `scale` times their designed size.
void growWithType(QWidget& window, QSize designedClientArea, QTableView& grid, double scale);

}  // namespace label
