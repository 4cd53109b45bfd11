// Lays a report's bands out on pages and paints them on a paged device.
#pragma once

#include "platform/report/report.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace report {

// The texts of one detail row, one entry per text element of the detail band
// (the field's display text for a field element; unused for the others).
using RowTexts = std::vector<QString>;

struct PageContent {
    const Band& header;
    const Band& detail;
    const Band& footer;
    const Band& summary;
    const std::vector<RowTexts>& rows;
    QString issueDate;
};

// Paints header, rows, summary and footer page by page with a painter already
// begun on the device, from its painting origin (the top-left margin corner);
// returns the number of pages. The pages are laid out once without painting
// first, so that every page can name the total. Throws std::runtime_error when
// the device refuses a new page.
int paintPages(const PageContent& content, QPainter& painter, QPagedPaintDevice& device);

}  // namespace report
