// libFuzzer target: any code against any layout. A label number, when there is
// one, is exactly the layout's characters of the trimmed code.
#include "label/barcode_layout.h"

#include "require.h"

#include <cstring>

// Input: the position and the digit count (8 bytes each, any value), then the code
// as the reader's bytes (each byte one character).
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 16)
        return 0;
    label::LabelNumberLayout layout;
    std::memcpy(&layout.position, data, 8);
    std::memcpy(&layout.digits, data + 8, 8);
    const QString code = QString::fromLatin1(reinterpret_cast<const char*>(data + 16), qsizetype(size - 16));

    const QString trimmed = label::trimControl(code);
    require(trimmed.isEmpty() || (trimmed.front().unicode() > 0x20 && trimmed.back().unicode() > 0x20),
            "trimmed codes start and end with a printable character");
    require(code.contains(trimmed), "trimming only removes characters at the ends");

    const std::optional<QString> number = label::labelNumberOf(code, layout);
    if (layout.digits == 0) {
        require(number && number->isEmpty(), "no digits give an empty number");
    } else if (number) {
        require(layout.digits > 0 && number->size() == layout.digits, "a number has the layout's length");
        const qsizetype start = qsizetype(std::max<std::int64_t>(layout.position, 1) - 1);
        require(trimmed.mid(start, number->size()) == *number, "a number is the layout's slice of the code");
    } else {
        const std::int64_t start = std::max<std::int64_t>(layout.position, 1) - 1;
        require(layout.digits < 0 || layout.digits > trimmed.size() || start > trimmed.size() - layout.digits,
                "a code long enough for the layout gives a number");
    }
    return 0;
}
