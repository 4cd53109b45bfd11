// The error form's two pictures, drawn at run time: the background (479 × 209)
// and the icon (48 × 49).
#pragma once

#include <QPixmap>

QPixmap errorFormBackground();
QPixmap errorFormIcon();
