// The demo plant's barcode layouts and label numbers. The plant's company 1
// prints its factory code into the label number, so a number is the 8-digit
// carton sequence followed by the 3-digit factory code, in both layouts:
//   13 characters: "2", sequence, factory code, check digit
//   44 characters: "01", GTIN-14, "3102", net weight (6), YYMMDD, sequence,
//                  factory code, check digit
#pragma once

#include "demo_calendar.h"
#include "plant_tables.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plantdb::demo {

inline constexpr std::int64_t kLabelCompany = 1;
inline constexpr std::int64_t kFactoryCode = 101;
inline constexpr std::int64_t kLargestSequence = 99'999'999;  // 8 digits

constexpr std::int64_t numeroCaixa(std::int64_t sequence)
{
    return sequence * 1000 + kFactoryCode;
}

std::string barcode13(std::int64_t sequence);
std::string barcode44(std::int64_t sequence, std::string_view gtin14, double netWeight, CivilDate produced);

// The two layouts with their segments, and the companies' numbering flags.
void writeBarcodeLayouts(PlantTables& tables);

}  // namespace plantdb::demo
