// DateTimeValue to and from Qt's date-times.
#include "platform/data/date_time.h"

#include <gtest/gtest.h>

namespace data {
namespace {

TEST(DateTimeValueTest, ConvertsBothWaysAndDropsTheTime)
{
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0, 0, 250));
    EXPECT_EQ(toQDateTime(toDateTimeValue(noon)), noon);
    EXPECT_EQ(toDateTimeValue(QDate(2024, 3, 5)).days, 45356.0);
    EXPECT_EQ(toQDateTime(DateTimeValue{-1.25}), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(dateOnly(DateTimeValue{-1.25}).days, -1.0);
    EXPECT_EQ(dateOnly(toDateTimeValue(noon)).days, 45356.0);
}

}  // namespace
}  // namespace data
