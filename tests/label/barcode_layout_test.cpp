// The label number cut out of a scanned code by the layout's position and length.
#include "label/barcode_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct SliceCase {
    const char* name;
    const char* code;
    std::int64_t position;
    std::int64_t digits;
    const char* number;  // nullptr: an invalid code
};

const SliceCase kSliceCases[] = {
    {"Inside", "ABC123456XYZQ", 4, 6, "123456"},
    {"WholeCode", "123456", 1, 6, "123456"},
    {"EndsAtTheLastCharacter", "ABC123456", 4, 6, "123456"},
    {"RunsPastTheEnd", "ABC12345678XY", 10, 6, nullptr},
    {"LongerThanTheCode", "12345", 1, 6, nullptr},
    {"PositionZeroIsTheFirst", "123456ABC", 0, 6, "123456"},
    {"NegativePositionIsTheFirst", "123456ABC", -5, 6, "123456"},
    {"HugePositionIsPastTheEnd", "123456", std::numeric_limits<std::int64_t>::max(), 1, nullptr},
    {"TrimmedBeforeSlicing", " \t123456\r", 1, 6, "123456"},
    {"NoDigitsGiveAnEmptyNumber", "123456", 99, 0, ""},
    {"NegativeDigitsAreInvalid", "123456", 1, -1, nullptr},
    {"EmptyCode", "", 1, 1, nullptr},
};

class SliceTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(SliceTest, LabelNumberOf)
{
    const SliceCase& c = GetParam();
    const std::optional<QString> number =
        label::labelNumberOf(QString::fromLatin1(c.code), {c.position, c.digits});
    if (c.number)
        EXPECT_EQ(number, QString::fromLatin1(c.number));
    else
        EXPECT_EQ(number, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Layout, SliceTest, ::testing::ValuesIn(kSliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
