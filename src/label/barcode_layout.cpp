// Slicing scanned codes by the barcode layout.
#include "label/barcode_layout.h"

#include <algorithm>

namespace label {

QString trimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<QString> labelNumberOf(const QString& code, const LabelNumberLayout& layout)
{
    if (layout.digits == 0)
        return QString();  // a layout without a label number: matches no label
    const QString trimmed = trimControl(code);
    const std::int64_t start = std::max<std::int64_t>(layout.position, 1) - 1;
    if (layout.digits < 0 || layout.digits > trimmed.size() || start > trimmed.size() - layout.digits)
        return std::nullopt;
    return trimmed.mid(qsizetype(start), qsizetype(layout.digits));
}

}  // namespace label
