// Aligned tables and CSV from a cursor.
#include "result_printer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plantdb {
namespace {

// 1899-12-30 is day 0; the civil-from-days algorithm of H. Hinnant.
std::string dateTimeText(double days)
{
    long long seconds = std::llround(days * 86400.0);
    long long day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long secondOfDay = seconds - day * 86400;
    long long z = day - 25569 + 719468;  // days since 1970-01-01, shifted to 0000-03-01
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long dayOfEra = z - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    long long dayOfMonth = dayOfYear - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    long long year = yearOfEra + era * 400 + (month <= 2);
    char text[160];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", year, month, dayOfMonth,
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

// A NUMBER reaches the client as the double nearest to it; past 15 significant
// digits a double's further digits are binary noise, not the number's, so it is
// written with its first 15, in plain notation.
std::string numberText(double number)
{
    if (number == 0) return "0";  // no "-0"
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.14e", number);  // "-d.dddddddddddddde+XX"
    std::string text(scientific);
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    const bool negative = text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(1, 1);  // the point
    digits.erase(digits.find_last_not_of('0') + 1);
    const int integerDigits = exponent + 1;
    std::string out;
    if (integerDigits <= 0)
        out = "0." + std::string(std::size_t(-integerDigits), '0') + digits;
    else if (std::size_t(integerDigits) >= digits.size())
        out = digits + std::string(std::size_t(integerDigits) - digits.size(), '0');
    else
        out = digits.substr(0, std::size_t(integerDigits)) + "." + digits.substr(std::size_t(integerDigits));
    return negative ? "-" + out : out;
}

bool isNumber(const data::Value& value)
{
    return std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value);
}

// Characters as a terminal counts them: UTF-8 continuation bytes take no column.
std::size_t displayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++width;
    return width;
}

void pad(std::ostream& out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) out << ' ';
}

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string displayText(const data::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&value)) return numberText(*number);
    if (const auto* dateTime = std::get_if<data::DateTimeValue>(&value)) return dateTimeText(dateTime->days);
    return {};
}

void printTable(data::Cursor& cursor, std::ostream& out)
{
    const auto& columns = cursor.columns();
    std::vector<std::size_t> widths;
    for (const auto& column : columns) widths.push_back(displayWidth(column.name));
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<bool>> rightAligned;
    std::vector<data::Value> row;
    while (cursor.fetch(row)) {
        auto& line = texts.emplace_back();
        auto& alignment = rightAligned.emplace_back();
        for (std::size_t i = 0; i < row.size() && i < columns.size(); ++i) {
            line.push_back(displayText(row[i]));
            alignment.push_back(isNumber(row[i]));
            widths[i] = std::max(widths[i], displayWidth(line.back()));
        }
    }
    auto printLine = [&](const std::vector<std::string>& cells, const std::vector<bool>* alignment) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out << "  ";
            std::size_t gap = widths[i] - displayWidth(cells[i]);
            bool right = alignment && (*alignment)[i];
            if (right) pad(out, gap);
            out << cells[i];
            if (!right && i + 1 < cells.size()) pad(out, gap);
        }
        out << '\n';
    };
    std::vector<std::string> header;
    std::vector<std::string> rule;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        header.push_back(columns[i].name);
        rule.push_back(std::string(widths[i], '-'));
    }
    printLine(header, nullptr);
    printLine(rule, nullptr);
    for (std::size_t r = 0; r < texts.size(); ++r) printLine(texts[r], &rightAligned[r]);
    out << "(" << texts.size() << (texts.size() == 1 ? " row)" : " rows)") << '\n';
}

void printCsv(data::Cursor& cursor, std::ostream& out)
{
    const auto& columns = cursor.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << csvField(columns[i].name);
    out << "\r\n";
    std::vector<data::Value> row;
    while (cursor.fetch(row)) {
        for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << csvField(displayText(row[i]));
        out << "\r\n";
    }
}

}  // namespace plantdb
