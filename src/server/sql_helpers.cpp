// Row and value helpers shared by the stored packages and the security checks.
#include "server/sql_helpers.h"

#include "platform/engine/engine.h"

#include <charconv>
#include <cmath>

namespace server {

// Only the first row is fetched; any further rows are left unread when the cursor goes out of
// scope.
std::optional<std::vector<data::Value>> firstRow(engine::Session& session, const std::string& sql,
                                                 const data::Parameters& parameters)
{
    auto cursor = session.execute(sql, parameters);
    std::vector<data::Value> row;
    if (!cursor->fetch(row)) return std::nullopt;
    return row;
}

std::string textOf(const data::Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
    // Fixed format without a precision gives the shortest fixed-point text that reads back as the
    // same double: 2.5 gives "2.5" and 3.0 gives "3".
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[64];
        // -0.0 compares equal to 0, so it is replaced here by positive zero.
        double n = *number == 0 ? 0.0 : *number;  // no "-0"
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::fixed);
        return std::string(buffer, result.ptr);
    }
    return {};
}

std::optional<double> numberOf(const data::Value& value)
{
    // NULL is the only value that gives no number. Any value that is not a double, an integer or
    // numeric text reaches the throw below.
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string trimmed = *text;
        // Only spaces are trimmed, so a tab makes the conversion fail. Text made only of spaces
        // ends up empty.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        double number = 0;
        auto result = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
        // The whole trimmed text must parse to a finite number: " 12.5 " gives 12.5, while "12a",
        // "", "inf" and "nan" all throw.
        if (!trimmed.empty() && result.ec == std::errc() && result.ptr == trimmed.data() + trimmed.size() &&
            std::isfinite(number))
            return number;
    }
    throw engine::oraError(6502, "PL/SQL: numeric or value error: character to number conversion error");
}

void expectArgumentCount(const std::vector<data::Value>& arguments, std::size_t count, const std::string& routine)
{
    // The count must match exactly, and `routine` is quoted in the message as given.
    if (arguments.size() != count)
        throw engine::oraError(6550, "line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to '" +
                                         routine + "'");
}

}  // namespace server
