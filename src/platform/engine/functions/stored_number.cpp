// NUMBER values to and from SQLite's.
#include "platform/engine/functions/stored_number.h"

#include <sqlite3.h>

#include <string_view>

namespace engine {

Decimal numberValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Decimal::fromInteger(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(value));
    case SQLITE_BLOB:
        return Decimal::decode(static_cast<const unsigned char*>(sqlite3_value_blob(value)),
                               static_cast<std::size_t>(sqlite3_value_bytes(value)));
    case SQLITE_TEXT:
        return Decimal::parse(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               static_cast<std::size_t>(sqlite3_value_bytes(value))));
    default:
        return {};
    }
}

void resultNumber(sqlite3_context* context, const Decimal& value)
{
    unsigned char bytes[Decimal::kMaxBytes];
    sqlite3_result_blob(context, bytes, static_cast<int>(value.encode(bytes)), SQLITE_TRANSIENT);
}

}  // namespace engine
