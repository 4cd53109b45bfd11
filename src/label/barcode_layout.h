// Cutting the label number out of a scanned code by the plant's barcode layout:
// pure functions, so that any bytes a reader sends can be tried against them.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace label {

// Trims as the plant's codes are trimmed: blanks and control characters.
QString trimControl(const QString& text);

// Where the label number sits in codes of one length: `digits` characters from the
// 1-based `position` (below 1 counts as 1).
struct LabelNumberLayout {
    std::int64_t position = 0;
    std::int64_t digits = 0;
};

// The label number inside `code` (trimmed first), or nothing when the layout asks
// for characters the code does not have. No digits give an empty number.
std::optional<QString> labelNumberOf(const QString& code, const LabelNumberLayout& layout);

}  // namespace label
