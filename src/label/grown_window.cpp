// Growing the lookup's windows with its type.
#include "label/grown_window.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace label {
namespace {

constexpr int kToolbarBand = 37;

}  // namespace

void growWithType(QWidget& window, QSize designedClientArea, QTableView& grid, double scale)
{
    QFont font = grid.font();
    if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    grid.setFont(font);
    QHeaderView& rows = *grid.verticalHeader();
    rows.setDefaultSectionSize(
        std::max(int(std::lround(rows.defaultSectionSize() * scale)), QFontMetrics(font).height() + 4));

    // Never larger than the lookup that opens it (which its screen holds).
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QSize room = owner ? owner->size() : window.screen()->availableGeometry().size();
    window.resize((designedClientArea * scale + QSize(0, kToolbarBand)).boundedTo(room));
}

}  // namespace label
