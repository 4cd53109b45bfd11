// The plain SQLite driver.
#include "support/sqlite_driver.h"

#include "platform/data/date_time.h"
#include "platform/data/driver_registry.h"

#include <QString>

#include <sqlite3.h>

#include <optional>
#include <string_view>

namespace data {
namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& sql)
{
    int position = -1;
#if SQLITE_VERSION_NUMBER >= 3038000
    position = sqlite3_error_offset(db);
#endif
    throw DatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db), sql, position);
}

bool containsWord(const std::string& upperType, const char* word)
{
    return upperType.find(word) != std::string::npos;
}

std::optional<ColumnType> declaredType(const char* declared)
{
    if (!declared)
        return std::nullopt;
    const std::string type = QString::fromUtf8(declared).toUpper().toStdString();
    if (containsWord(type, "DATE") || containsWord(type, "TIME"))
        return ColumnType::DateTime;
    if (containsWord(type, "INT"))
        return ColumnType::Integer;
    for (const char* word : {"REAL", "FLOA", "DOUB", "NUM", "DEC"})
        if (containsWord(type, word))
            return ColumnType::Float;
    return ColumnType::String;
}

ColumnType storedType(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Float;
    default: return ColumnType::String;
    }
}

std::string dateTimeText(DateTimeValue value)
{
    const QDateTime dateTime = toQDateTime(value);
    const char* format = dateTime.time().msec() ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss";
    return dateTime.toString(QString::fromLatin1(format)).toStdString();
}

// Reads "YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]]" by hand: this runs for every date of
// every row, and Qt's pattern parsing would cost more than the rest of the fetch.
std::optional<DateTimeValue> parseDateTime(std::string_view text)
{
    std::size_t at = 0;
    auto number = [&](std::size_t digits) -> std::optional<int> {
        if (at + digits > text.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        at += digits;
        return value;
    };
    auto expect = [&](char c) {
        if (at >= text.size() || text[at] != c)
            return false;
        ++at;
        return true;
    };

    const auto year = number(4);
    const auto month = expect('-') ? number(2) : std::nullopt;
    const auto day = expect('-') ? number(2) : std::nullopt;
    if (!year || !month || !day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (at < text.size()) {
        if (!expect(' ') && !expect('T'))
            return std::nullopt;
        const auto h = number(2);
        const auto m = expect(':') ? number(2) : std::nullopt;
        if (!h || !m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (expect(':')) {
            const auto sec = number(2);
            if (!sec)
                return std::nullopt;
            second = *sec;
            if (expect('.')) {
                const auto ms = number(3);
                if (!ms)
                    return std::nullopt;
                msec = *ms;
            }
        }
        if (at != text.size() || !QTime::isValid(hour, minute, second, msec))
            return std::nullopt;
    }
    const double fraction = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / (24.0 * 60 * 60 * 1000);
    const double days = toDateTimeValue(date).days;
    return DateTimeValue{days < 0 ? days - fraction : days + fraction};
}

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* statement, std::string sql)
        : db_(db), statement_(statement), sql_(std::move(sql))
    {
        hasRow_ = step();
        const int count = sqlite3_column_count(statement_);
        for (int i = 0; i < count; ++i) {
            Column column{sqlite3_column_name(statement_, i), ColumnType::String};
            if (auto type = declaredType(sqlite3_column_decltype(statement_, i)))
                column.type = *type;
            else if (hasRow_)
                column.type = storedType(sqlite3_column_type(statement_, i));
            columns_.push_back(std::move(column));
        }
    }
    ~SqliteCursor() override { sqlite3_finalize(statement_); }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch(std::vector<Value>& row) override
    {
        if (!hasRow_)
            return false;
        row.resize(columns_.size());
        for (int i = 0; i < int(columns_.size()); ++i)
            row[i] = read(i);
        hasRow_ = step();
        return true;
    }

private:
    bool step()
    {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(db_, sql_);
    }

    Value read(int i) const
    {
        const int stored = sqlite3_column_type(statement_, i);
        if (stored == SQLITE_NULL)
            return std::monostate{};
        switch (columns_[i].type) {
        case ColumnType::DateTime:
            if (stored == SQLITE_TEXT) {
                const std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)),
                                            std::size_t(sqlite3_column_bytes(statement_, i)));
                if (auto value = parseDateTime(text))
                    return *value;
                throw DatabaseError("Column " + columns_[i].name + " holds '" + std::string(text) +
                                        "', which is not a date",
                                    0, sql_);
            }
            return DateTimeValue{sqlite3_column_double(statement_, i)};
        case ColumnType::Float:
            if (stored == SQLITE_INTEGER || stored == SQLITE_FLOAT)
                return sqlite3_column_double(statement_, i);
            break;
        case ColumnType::Integer:
        case ColumnType::String:
            break;
        }
        switch (stored) {
        case SQLITE_INTEGER: return std::int64_t(sqlite3_column_int64(statement_, i));
        case SQLITE_FLOAT: return sqlite3_column_double(statement_, i);
        default:
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement_, i)),
                               std::size_t(sqlite3_column_bytes(statement_, i)));
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_;
    std::string sql_;
    std::vector<Column> columns_;
    bool hasRow_ = false;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path)
    {
        const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw DatabaseError("Cannot open database file '" + path + "': " + reason, rc);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    std::unique_ptr<Cursor> execute(const std::string& sql, const Parameters& parameters) override
    {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &statement, &tail) != SQLITE_OK)
            fail(db_, sql);
        if (!statement)
            throw DatabaseError("The statement is empty", 0, sql);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
        checkNothingFollows(tail, sql);
        bind(statement, parameters, sql);
        auto cursor = std::make_unique<SqliteCursor>(db_, guard.release(), sql);
        if (cursor->columns().empty())
            rowsAffected_ = sqlite3_changes64(db_);
        return cursor;
    }

    std::int64_t rowsAffected() const override { return rowsAffected_; }

private:
    void checkNothingFollows(const char* tail, const std::string& sql)
    {
        sqlite3_stmt* next = nullptr;
        if (tail && *tail && sqlite3_prepare_v2(db_, tail, -1, &next, nullptr) == SQLITE_OK && !next)
            return;
        sqlite3_finalize(next);
        if (tail && *tail)
            throw DatabaseError("Only one statement can be run at a time", 0, sql, int(tail - sql.c_str()));
    }

    void bind(sqlite3_stmt* statement, const Parameters& parameters, const std::string& sql)
    {
        const int count = sqlite3_bind_parameter_count(statement);
        for (int i = 1; i <= count; ++i) {
            const char* marker = sqlite3_bind_parameter_name(statement, i);
            const QString name = marker ? QString::fromUtf8(marker + 1) : QString::number(i);
            const Value* value = find(parameters, name);
            if (!value)
                throw DatabaseError("No value for parameter '" + name.toStdString() + "'", 0, sql);
            int rc = SQLITE_OK;
            if (auto text = std::get_if<std::string>(value))
                rc = sqlite3_bind_text(statement, i, text->data(), int(text->size()), SQLITE_TRANSIENT);
            else if (auto number = std::get_if<double>(value))
                rc = sqlite3_bind_double(statement, i, *number);
            else if (auto integer = std::get_if<std::int64_t>(value))
                rc = sqlite3_bind_int64(statement, i, *integer);
            else if (auto dateTime = std::get_if<DateTimeValue>(value))
                rc = sqlite3_bind_text(statement, i, dateTimeText(*dateTime).c_str(), -1, SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_null(statement, i);
            if (rc != SQLITE_OK)
                fail(db_, sql);
        }
    }

    static const Value* find(const Parameters& parameters, const QString& name)
    {
        for (const auto& [parameterName, value] : parameters)
            if (QString::fromStdString(parameterName).compare(name, Qt::CaseInsensitive) == 0)
                return &value;
        return nullptr;
    }

    sqlite3* db_ = nullptr;
    std::int64_t rowsAffected_ = 0;
};

class SqliteDriver final : public Driver {
public:
    std::string name() const override { return "SQLITE"; }

    std::unique_ptr<Connection> connect(const ConnectionParameters& parameters) override
    {
        for (const auto& [name, value] : parameters) {
            const QString key = QString::fromStdString(name);
            if (key.compare(u"SERVER NAME", Qt::CaseInsensitive) == 0 || key.compare(u"PATH", Qt::CaseInsensitive) == 0) {
                if (value.empty())
                    break;
                return std::make_unique<SqliteConnection>(value);
            }
        }
        throw DatabaseError("SQLITE driver: no database file given (parameter SERVER NAME or PATH)");
    }
};

}  // namespace

std::unique_ptr<Driver> makeSqliteDriver()
{
    return std::make_unique<SqliteDriver>();
}

namespace {

// Registered before main: the data layer's tests open plain SQLite files by name.
[[maybe_unused]] const bool registered = (registerDriver(makeSqliteDriver()), true);

}  // namespace

}  // namespace data
