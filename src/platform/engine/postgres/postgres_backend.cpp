// The plant server's back-end: values as text to and from the server, the
// catalogue in the engine's own schema, DDL printed for PostgreSQL, temporary
// tables whose rows each session alone sees, roles checked by the server, and
// a connection that comes back on the statement after it was lost.
#include "platform/engine/postgres/postgres_backend.h"

#include "platform/engine/ddl.h"
#include "platform/engine/functions/calendar.h"
#include "platform/engine/functions/oracle_values.h"
#include "platform/engine/postgres/connection.h"
#include "platform/engine/postgres/role_proof.h"
#include "platform/engine/postgres/support_script.h"
#include "platform/engine/session_impl.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace engine {
namespace {

using postgres::Connection;
using postgres::Text;

const std::string engineSchema = quoteIdentifier(std::string(postgresSupportSchema));

std::string engineTable(const std::string& name) { return engineSchema + "." + name; }

// The hidden column of a temporary table that keys each row to its session.
const char* const sessionColumn = "plant_session";

// "KELMO.T" as "KELMO"."T".
std::string serverName(const std::string& qualified) { return postgresDialect().table(qualified); }

std::string columnList(const std::vector<std::string>& columns)
{
    std::string out;
    for (const std::string& c : columns)
        out += (out.empty() ? "" : ", ") + quoteIdentifier(c);
    return out;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// ---- values ----

std::string dateText(double days)
{
    const CivilDateTime t = civilFromSeconds(secondsFromDays(days));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

// "2024-03-15 10:30:00[.123456]" as a day count.
Value dateValue(std::string_view text)
{
    CivilDateTime t;
    double fraction = 0;
    if (std::sscanf(std::string(text).c_str(), "%d-%d-%d %d:%d:%d%lf", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &fraction) < 3)
        return std::string(text);
    return DateTimeValue{(static_cast<double>(secondsFromCivil(t)) + fraction) / kSecondsPerDay};
}

// As Oracle stores: an empty text is NULL. A number goes as Oracle writes it,
// which is also its text where nothing types the bind.
Text bindText(const Value& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return text->empty() ? Text() : Text(*text);
    if (const auto* number = std::get_if<double>(&value))
        return numberText(*number);
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return std::to_string(*integer);
    if (const auto* date = std::get_if<DateTimeValue>(&value))
        return dateText(date->days);
    return Text();
}

Value resultValue(const postgres::Result& result, int row, int column, SqlType type)
{
    if (result.isNull(row, column))
        return std::monostate{};
    const std::string_view text = result.text(row, column);
    switch (type) {
    case SqlType::Number: return std::strtod(std::string(text).c_str(), nullptr);
    case SqlType::Date: return dateValue(text);
    default: return std::string(text);
    }
}

// The oids of the server's types the engine binds and reads as numbers and dates.
constexpr unsigned numericType = 1700, timestampType = 1114;
constexpr int kGateWaitMs = 30000;

// A number or a date keeps its type, as on the file; a text takes the type its place asks for.
unsigned boundType(const Value& value)
{
    if (std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value))
        return numericType;
    return std::holds_alternative<DateTimeValue>(value) ? timestampType : 0;
}

SqlType resultType(unsigned oid)
{
    switch (oid) {
    case 20: case 21: case 23: case 700: case 701: case numericType: return SqlType::Number;  // int8, int2, int4, float4, float8
    case 1082: case timestampType: case 1184: return SqlType::Date;  // date, timestamptz
    default: return SqlType::Text;
    }
}

ColumnType reportedType(SqlType type)
{
    switch (type) {
    case SqlType::Number: return ColumnType::Float;
    case SqlType::Date: return ColumnType::DateTime;
    default: return ColumnType::String;
    }
}

// A result outliving its session reads as ended, as on the file.
class ServerCursor final : public ResultCursor {
public:
    ServerCursor(std::unique_ptr<Connection::Rows> rows, const std::vector<OutputColumn>& columns,
                 std::shared_ptr<const bool> sessionOpen)
        : rows_(std::move(rows)), sessionOpen_(std::move(sessionOpen))
    {
        for (const OutputColumn& c : columns) {
            // A column of no known type (NULL, a bind variable) reports and reads as text.
            const SqlType type = c.type == SqlType::Unknown ? SqlType::Text : c.type;
            columns_.push_back(data::Column{c.name, reportedType(type)});
            types_.push_back(type);
        }
    }

    const std::vector<Column>& columns() const override { return columns_; }

    bool fetch(std::vector<Value>& row) override
    {
        if (!*sessionOpen_)
            return false;
        const std::optional<postgres::Result> next = rows_->next();
        if (!next)
            return false;
        row.clear();
        for (size_t i = 0; i < types_.size(); ++i)
            row.push_back(resultValue(*next, 0, static_cast<int>(i), types_[i]));
        return true;
    }

    void readAll() override { rows_->readAll(); }

private:
    std::unique_ptr<Connection::Rows> rows_;
    std::shared_ptr<const bool> sessionOpen_;
    std::vector<Column> columns_;
    std::vector<SqlType> types_;
};

// ---- the engine's schema ----

const char* const engineObjects = R"(
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_columns (table_name text NOT NULL, column_name text NOT NULL,
  position int NOT NULL, data_type text NOT NULL, length int NOT NULL, not_null boolean NOT NULL,
  default_sql text NOT NULL, PRIMARY KEY (table_name, column_name));
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_temporary_tables (table_name text PRIMARY KEY,
  delete_rows_at_commit boolean NOT NULL);
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_sequences (name text PRIMARY KEY);
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_indexes (name text PRIMARY KEY);
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_schema_grants (schema_name text NOT NULL,
  role_name text NOT NULL, PRIMARY KEY (schema_name, role_name));
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".catalogue_version (version bigint NOT NULL);
CREATE TABLE IF NOT EXISTS "PLANT_ENGINE".support_script (digest text NOT NULL);
INSERT INTO "PLANT_ENGINE".catalogue_version SELECT 0 WHERE NOT EXISTS (SELECT FROM "PLANT_ENGINE".catalogue_version);
GRANT USAGE ON SCHEMA "PLANT_ENGINE" TO PUBLIC;
GRANT SELECT ON ALL TABLES IN SCHEMA "PLANT_ENGINE" TO PUBLIC;
)";

// Owner sessions make what is missing, and the support functions anew when
// they changed; two starting together take turns.
void ensureEngineSchema(Connection& connection)
{
    const std::string digest = std::to_string(std::hash<std::string>()(postgres::supportScript()));
    if (connection.execute("SELECT to_regclass('\"PLANT_ENGINE\".support_script') IS NOT NULL").text(0, 0) == "t" &&
        connection.execute("SELECT FROM \"PLANT_ENGINE\".support_script WHERE digest = $1", {digest}).rows() == 1)
        return;
    std::string sql = "BEGIN; SELECT pg_advisory_xact_lock(7362512); CREATE EXTENSION IF NOT EXISTS orafce;"
                      "CREATE SCHEMA IF NOT EXISTS " + engineSchema + ";";
    for (const std::string& schema : plantSchemas())
        sql += "CREATE SCHEMA IF NOT EXISTS " + quoteIdentifier(schema) + ";";
    connection.run(sql + engineObjects + postgres::supportScript());
    connection.execute("DELETE FROM \"PLANT_ENGINE\".support_script");
    connection.execute("INSERT INTO \"PLANT_ENGINE\".support_script VALUES ($1)", {digest});
    connection.run("COMMIT");
}

std::string randomKey()
{
    std::random_device random;
    char key[33];
    std::snprintf(key, sizeof key, "%08x%08x%08x%08x", random(), random(), random(), random());
    return key;
}

// Oracle compares VARCHAR2 by code point; a database collated for a language
// would sort and compare the plant's text otherwise, so it is refused.
void requireCodePointOrder(Connection& connection)
{
    const postgres::Result order = connection.execute(
        "SELECT CASE d.datlocprovider WHEN 'i' THEN 'ICU ' || d.daticulocale ELSE d.datcollate END, "
        "(SELECT array_agg(t ORDER BY t) = array_agg(t ORDER BY t COLLATE \"C\") FROM (VALUES ('a'), ('B'), "
        "('á'), ('z'), ('a b'), ('ab'), ('ß'), ('ss')) v(t)) FROM pg_database d "
        "WHERE d.datname = current_database()");
    if (order.text(0, 1) != "t")
        throw oraError(12705, "the plant database " + connection.server() + " sorts text by its collation '" +
                                  std::string(order.text(0, 0)) +
                                  "', not by code point as Oracle does: make its database with LC_COLLATE 'C' "
                                  "(plantdb create does) and move the plant there");
}

// ---- DDL ----

std::string serverType(const CatalogueColumn& c, const std::string& declared)
{
    switch (c.type) {
    case SqlType::Number:
        return c.precision == 0 ? "numeric"
                                : "numeric(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
    case SqlType::Date: return c.timestamp ? "timestamp" : "timestamp(0)";
    default:
        if (c.length == 0)
            return "text";
        const std::string upper = upperAscii(declared);
        return (upper.rfind("CHAR", 0) == 0 || upper.rfind("NCHAR", 0) == 0 ? "char(" : "varchar(") +
               std::to_string(c.length) + ")";
    }
}

class ServerDdl final : public DdlTarget {
public:
    ServerDdl(Connection& connection, const DatabaseState& shared) : connection_(connection), shared_(shared) {}

    void createTable(const TableDefinition& d) override
    {
        const CatalogueTable& table = d.table;
        const bool temporary = table.temporary != sql::Temporary::No;
        // A temporary table is a view of a shared table in the engine's schema
        // that shows, and lets write, only the session's own rows.
        const std::string stored = temporary ? rowsTable(table.name) : serverName(table.name);
        std::string sql = "CREATE TABLE " + stored + " (";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const CatalogueColumn& c = table.columns[i];
            sql += (i ? ", " : "") + quoteIdentifier(c.name) + " " + serverType(c, d.declaredTypes[i]);
            if (c.notNull)
                sql += " NOT NULL";
        }
        if (temporary)
            sql += std::string(", ") + sessionColumn + " text NOT NULL DEFAULT current_setting('plant.session')";
        if (!d.primaryKey.empty())
            sql += ", PRIMARY KEY (" + keyColumns(table, d.primaryKey) + ")";
        for (const auto& unique : d.uniqueKeys)
            sql += ", UNIQUE (" + keyColumns(table, unique) + ")";
        for (const ResolvedForeignKey& fk : d.foreignKeys) {
            sql += ", FOREIGN KEY (" + columnList(fk.columns) + ") REFERENCES " + serverName(fk.parent);
            if (!fk.parentColumns.empty())
                sql += " (" + columnList(fk.parentColumns) + ")";
        }
        connection_.run(sql + ")");
        if (temporary) {
            std::vector<std::string> names;
            for (const CatalogueColumn& c : table.columns)
                names.push_back(c.name);
            connection_.run("CREATE VIEW " + serverName(table.name) + " AS SELECT " + columnList(names) + " FROM " +
                            stored + " WHERE " + sessionColumn + " = current_setting('plant.session', true)" +
                            " WITH CASCADED CHECK OPTION");
            connection_.execute("INSERT INTO " + engineTable("catalogue_temporary_tables") + " VALUES ($1, $2)",
                                {table.name, table.temporary == sql::Temporary::DeleteRows ? "t" : "f"});
        }
        if (shared_.privateTables.count(table.name))
            connection_.run("REVOKE ALL ON " + serverName(table.name) + " FROM PUBLIC" + grantedRoles(table.name));
        int position = 0;
        for (const CatalogueColumn& c : table.columns)
            connection_.execute("INSERT INTO " + engineTable("catalogue_columns") +
                                    " VALUES ($1, $2, $3, $4, $5, $6, $7)",
                                {table.name, c.name, std::to_string(++position), storedTypeName(c),
                                 std::to_string(c.length), c.notNull ? "t" : "f", c.defaultSql});
        changed();
    }

    void createIndex(const std::string& index, const std::string& table, const std::vector<std::string>& columns,
                     bool unique) override
    {
        // The server keeps an index in its table's schema.
        const bool temporary = isTemporary(table);
        std::vector<std::string> keyed = columns;
        if (temporary)
            keyed.push_back(sessionColumn);
        connection_.run(std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                        quoteIdentifier(index.substr(index.find('.') + 1)) + " ON " +
                        (temporary ? rowsTable(table) : serverName(table)) + " (" + columnList(keyed) + ")");
        connection_.execute("INSERT INTO " + engineTable("catalogue_indexes") + " VALUES ($1)", {index});
        changed();
    }

    void createSequence(const std::string& sequence, double start, double increment) override
    {
        const long long first = std::llround(start), step = std::llround(increment);
        const std::string bound = step < 0 ? " MAXVALUE " + std::to_string(std::max(first, -1LL))
                                           : " MINVALUE " + std::to_string(std::min(first, 1LL));
        connection_.run("CREATE SEQUENCE " + serverName(sequence) + " START WITH " + std::to_string(first) +
                        " INCREMENT BY " + std::to_string(step) + bound);
        connection_.execute("INSERT INTO " + engineTable("catalogue_sequences") + " VALUES ($1)", {sequence});
        changed();
    }

    void dropTable(const std::string& table) override
    {
        if (isTemporary(table))
            connection_.run("DROP VIEW " + serverName(table) + "; DROP TABLE " + rowsTable(table));
        else
            connection_.run("DROP TABLE " + serverName(table));
        for (const char* catalogueTable : {"catalogue_columns", "catalogue_temporary_tables"})
            connection_.execute("DELETE FROM " + engineTable(catalogueTable) + " WHERE table_name = $1", {table});
        connection_.execute("DELETE FROM " + engineTable("catalogue_indexes") + " WHERE name LIKE $1 || '.%' AND NOT "
                                "EXISTS (SELECT FROM pg_indexes WHERE schemaname = $1 AND indexname = "
                                "substr(name, length($1) + 2))",
                            {table.substr(0, table.find('.'))});
        changed();
    }

    void dropIndex(const std::string& index) override
    {
        const postgres::Result found = connection_.execute(
            "SELECT schemaname FROM pg_indexes WHERE indexname = $1 AND schemaname IN ($2, $3)",
            {index.substr(index.find('.') + 1), index.substr(0, index.find('.')), std::string(postgresSupportSchema)});
        connection_.run("DROP INDEX " + quoteIdentifier(found.rows() ? std::string(found.text(0, 0))
                                                                     : index.substr(0, index.find('.'))) +
                        "." + quoteIdentifier(index.substr(index.find('.') + 1)));
        connection_.execute("DELETE FROM " + engineTable("catalogue_indexes") + " WHERE name = $1", {index});
        changed();
    }

    void dropSequence(const std::string& sequence) override
    {
        connection_.run("DROP SEQUENCE " + serverName(sequence));
        connection_.execute("DELETE FROM " + engineTable("catalogue_sequences") + " WHERE name = $1", {sequence});
        changed();
    }

private:
    bool isTemporary(const std::string& table) const
    {
        return connection_
                   .execute("SELECT FROM " + engineTable("catalogue_temporary_tables") + " WHERE table_name = $1",
                            {table})
                   .rows() > 0;
    }

    // The shared table behind a temporary table's view: "PLANT_ENGINE"."KELMO.T".
    static std::string rowsTable(const std::string& table) { return engineSchema + "." + quoteIdentifier(table); }

    // A temporary table's keys hold per session: the same key in two sessions is no clash.
    static std::string keyColumns(const CatalogueTable& table, const std::vector<std::string>& columns)
    {
        return columnList(columns) +
               (table.temporary != sql::Temporary::No ? std::string(", ") + sessionColumn : std::string());
    }

    std::string grantedRoles(const std::string& table) const
    {
        const std::string schema = table.substr(0, table.find('.'));
        const postgres::Result roles = connection_.execute(
            "SELECT role_name FROM " + engineTable("catalogue_schema_grants") + " WHERE schema_name = $1", {schema});
        std::string list;
        for (int i = 0; i < roles.rows(); ++i)
            list += ", " + quoteIdentifier(std::string(roles.text(i, 0)));
        return list;
    }

    void changed() { connection_.run("UPDATE " + engineTable("catalogue_version") + " SET version = version + 1"); }

    Connection& connection_;
    const DatabaseState& shared_;
};

// ---- the back-end ----

class PostgresBackend final : public Backend {
public:
    PostgresBackend(Session::Impl& session, std::string address, std::optional<Login> login, int lockTimeoutMs)
        : session_(session), address_(std::move(address)), login_(std::move(login)), lockTimeoutMs_(lockTimeoutMs)
    {
        // libpq takes a missing user or password from the address (the owner's)
        // or the environment: a login must bring both.
        if (login_ && (login_->user.empty() || login_->password.empty()))
            throw oraError(1017, "invalid username/password; logon denied");
        connect();
    }

    ~PostgresBackend() override
    {
        *open_ = false;
        // Rows a session kept in temporary tables go with it.
        if (connection_ && !connection_->lost())
            try {
                if (connection_->inTransaction())
                    connection_->run("ROLLBACK");
                deleteSessionRows(false);
            } catch (const data::DatabaseError&) {
                // The server is going away too; nothing of the session's rows is visible to others.
            }
    }

    const Dialect& dialect() const override { return postgresDialect(); }

    // The statement after a lost connection runs on a new one, with the role
    // the session had enabled.
    void beforeStatement() override
    {
        if (connection_->lost()) {
            connect();
            if (!enabledRole_.empty())
                setRole(enabledRole_, rolePassword_);
        }
        sendDateFormat();
    }

    bool inTransaction() const override { return connection_->inTransaction(); }

    void beginWrite(const std::string&) override { connection_->run("BEGIN"); }

    void run(const std::string& sql) override { connection_->run(sql); }

    void commit() override
    {
        deleteSessionRows(true);
        connection_->run("COMMIT");
    }

    void rollback() override
    {
        if (!connection_->lost() && connection_->inTransaction())
            connection_->run("ROLLBACK");
    }

    // The server's sequences are outside its transactions already.
    void rollbackTo(const std::string& savepoint) override { connection_->run("ROLLBACK TO " + savepoint); }

    std::unique_ptr<ResultCursor> query(const BackendStatement& statement, const std::vector<Value>& binds) override
    {
        return std::make_unique<ServerCursor>(
            std::make_unique<Connection::Rows>(*connection_, statement.sql, texts(binds)), statement.columns, open_);
    }

    std::int64_t write(const BackendStatement& statement, const std::vector<Value>& binds) override
    {
        return connection_->executePrepared(statement.sql, texts(binds)).rowsAffected();
    }

    // A call's arguments: a bound value of no type the statement gives goes to
    // the routine with its own.
    std::vector<Value> row(const BackendStatement& statement, const std::vector<Value>& binds) override
    {
        std::vector<unsigned> types;
        for (const Value& v : binds)
            types.push_back(boundType(v));
        const postgres::Result result = connection_->execute(statement.sql, texts(binds), types);
        std::vector<Value> values;
        for (size_t i = 0; i < statement.columns.size() && result.rows() > 0; ++i) {
            const int column = static_cast<int>(i);
            const SqlType type = statement.columns[i].type;
            values.push_back(
                resultValue(result, 0, column, type == SqlType::Unknown ? resultType(result.columnType(column)) : type));
        }
        return values;
    }

    void executeDdl(const Catalogue& visible, const sql::Statement& ddl) override
    {
        connection_->forgetPrepared();
        ServerDdl target(*connection_, session_.shared);
        engine::executeDdl(target, visible, ddl);
    }

    void grantSchema(const std::string& schema, const std::string& role) override
    {
        const std::string s = quoteIdentifier(schema), r = quoteIdentifier(role);
        const bool ownTransaction = !inTransaction();
        std::string sql = std::string(ownTransaction ? "BEGIN;" : "") + "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = " +
                          quoteString(role) + ") THEN CREATE ROLE " + r + " NOLOGIN; END IF; END $$;" +
                          "GRANT USAGE ON SCHEMA " + s + " TO " + r + ";" +
                          "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + s + " TO " + r + ";" +
                          "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + s + " TO " + r + ";" +
                          "ALTER DEFAULT PRIVILEGES IN SCHEMA " + s +
                          " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + r + ";" +
                          "ALTER DEFAULT PRIVILEGES IN SCHEMA " + s + " GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO " +
                          r + ";";
        for (const std::string& table : session_.shared.privateTables)
            if (table.compare(0, schema.size() + 1, schema + ".") == 0)
                sql += "REVOKE ALL ON " + serverName(table) + " FROM " + r + ";";
        connection_->run(sql);
        connection_->execute("INSERT INTO " + engineTable("catalogue_schema_grants") +
                                 " VALUES ($1, $2) ON CONFLICT DO NOTHING",
                             {schema, role});
        connection_->run("UPDATE " + engineTable("catalogue_version") + " SET version = version + 1" +
                         (ownTransaction ? "; COMMIT" : ""));
    }

    void loadCatalogue(Catalogue& catalogue) override
    {
        catalogue.clear();
        std::map<std::string, CatalogueTable> tables;
        const postgres::Result columns = connection_->execute(
            "SELECT table_name, column_name, data_type, length, not_null, default_sql FROM " +
            engineTable("catalogue_columns") + " ORDER BY table_name, position");
        for (int i = 0; i < columns.rows(); ++i) {
            CatalogueTable& table = tables[std::string(columns.text(i, 0))];
            table.name = columns.text(i, 0);
            CatalogueColumn column{std::string(columns.text(i, 1)), SqlType::Unknown,
                                   std::stoi(std::string(columns.text(i, 3))), columns.text(i, 4) == "t",
                                   std::string(columns.text(i, 5))};
            readStoredType(std::string(columns.text(i, 2)), column);
            table.columns.push_back(std::move(column));
        }
        const postgres::Result temporary = connection_->execute(
            "SELECT table_name, delete_rows_at_commit FROM " + engineTable("catalogue_temporary_tables"));
        for (int i = 0; i < temporary.rows(); ++i) {
            auto it = tables.find(std::string(temporary.text(i, 0)));
            if (it != tables.end())
                it->second.temporary =
                    temporary.text(i, 1) == "t" ? sql::Temporary::DeleteRows : sql::Temporary::PreserveRows;
        }
        for (auto& [name, table] : tables)
            catalogue.addTableEntry(std::move(table));
        for (const auto& [table, add] : {std::pair{"catalogue_sequences", &Catalogue::addSequenceEntry},
                                         std::pair{"catalogue_indexes", &Catalogue::addIndexEntry}}) {
            const postgres::Result names = connection_->execute("SELECT name FROM " + engineTable(table));
            for (int i = 0; i < names.rows(); ++i)
                (catalogue.*add)(std::string(names.text(i, 0)));
        }
        const postgres::Result grants =
            connection_->execute("SELECT schema_name, role_name FROM " + engineTable("catalogue_schema_grants"));
        for (int i = 0; i < grants.rows(); ++i)
            catalogue.addSchemaGrantEntry(std::string(grants.text(i, 0)), std::string(grants.text(i, 1)));
    }

    std::int64_t catalogueVersion() override
    {
        return std::stoll(std::string(
            connection_->execute("SELECT version FROM " + engineTable("catalogue_version")).text(0, 0)));
    }

    bool checksRoles() const override { return login_.has_value(); }

    // The server checks the role's password without receiving it (see
    // enable_role): this side answers the server's challenge with a proof made
    // from the password, here. The login is a member only inside this
    // transaction, long enough to set the role.
    void setRole(const std::string& role, const std::string& password) override
    {
        // Past sixteen sessions enabling it at once, one waits for a gate. That
        // wait is on no plant data, so a session that may hardly wait for locks
        // still waits its turn here.
        const bool ownTransaction = !connection_->inTransaction();
        connection_->run(std::string(ownTransaction ? "BEGIN" : "SAVEPOINT plant_role") +
                         "; SET LOCAL lock_timeout = " + std::to_string(kGateWaitMs));
        const std::string end =
            ownTransaction ? "COMMIT" : "RELEASE plant_role; SET LOCAL lock_timeout = " + std::to_string(lockTimeoutMs_);
        try {
            const postgres::Result challenge = connection_->execute(
                "SELECT salt, iterations, challenge FROM " + engineTable("role_challenge") + "($1)", {role});
            const std::string proof = postgres::roleProof(password, std::string(challenge.text(0, 0)),
                                                          std::stoi(std::string(challenge.text(0, 1))),
                                                          std::string(challenge.text(0, 2)));
            // A wrong proof uses the challenge up too: the end below keeps that.
            if (connection_->execute("SELECT " + engineTable("enable_role") + "($1)", {proof}).text(0, 0) != "t") {
                connection_->run(end);
                throw oraError(1979, "missing or invalid password for role '" + role + "'");
            }
            connection_->run("SET ROLE " + quoteIdentifier(role));
            connection_->run(end);
        } catch (const data::DatabaseError& error) {
            if (!connection_->lost() && error.code() != 1979)
                connection_->run(ownTransaction ? "ROLLBACK" : "ROLLBACK TO plant_role; RELEASE plant_role");
            throw;
        }
        enabledRole_ = role;
        rolePassword_ = password;
    }

    void disableRoles() override
    {
        connection_->run("SET ROLE NONE");
        enabledRole_.clear();
        rolePassword_.clear();
    }

    // A login that exists is left as it is: the server checks the password
    // given by logging in with it, as a terminal would.
    void createLogin(const std::string& user, const std::string& password) override
    {
        const std::string login = lowerAscii(user);
        if (!roleExists(login)) {
            connection_->run("CREATE ROLE " + quoteIdentifier(login) + " LOGIN NOINHERIT PASSWORD " +
                             quoteString(connection_->passwordVerifier(password, login)));
            return;
        }
        try {
            Connection::open(address_, login, password);
        } catch (const data::DatabaseError& error) {
            if (error.code() != 1017)
                throw;
            throw oraError(1920, "user name '" + login + "' conflicts with another user or role name: the login " +
                                     login + " exists on the server " + connection_->server() +
                                     " with another password, and other plants' terminals may use it; give its"
                                     " password, which stays as it is");
        }
    }

    // The role itself has no password on the server: only plant_role_guard
    // knows its stored key and makes a login a member.
    void setRolePassword(const std::string& role, const std::string& password, int iterations) override
    {
        if (!roleExists(role))
            connection_->run("CREATE ROLE " + quoteIdentifier(role) + " NOLOGIN");
        connection_->run("GRANT " + quoteIdentifier(role) + " TO plant_role_guard WITH ADMIN OPTION");
        const postgres::RoleVerifier verifier = postgres::roleVerifier(password, iterations);
        connection_->execute("INSERT INTO \"PLANT_ROLES\".role_keys VALUES ($1, decode($2, 'hex'), $3, decode($4, "
                             "'hex')) ON CONFLICT (role_name) DO UPDATE SET salt = excluded.salt, iterations = "
                             "excluded.iterations, stored_key = excluded.stored_key",
                             {role, verifier.salt, std::to_string(verifier.iterations), verifier.storedKey});
    }

    // The login becomes a member of every gate (see enable_role).
    void grantRole(const std::string& role, const std::string& user) override
    {
        connection_->execute("INSERT INTO \"PLANT_ROLES\".role_grants VALUES ($1, $2) ON CONFLICT DO NOTHING",
                             {role, lowerAscii(user)});
        connection_->run("DO $$ BEGIN FOR gate IN 0..15 LOOP EXECUTE format('GRANT %I TO %I', 'plant_gate_' || gate, " +
                         quoteString(lowerAscii(user)) + "); END LOOP; END $$");
    }

    void rightsChanged() override {}

private:
    void connect()
    {
        // Unquoted, as Oracle's user names are, logins are the server's roles in lower case.
        connection_ = login_ ? Connection::open(address_, lowerAscii(login_->user), login_->password)
                             : Connection::open(address_);
        requireCodePointOrder(*connection_);
        if (!login_)
            ensureEngineSchema(*connection_);
        // No JIT: a terminal's statements are short lookups, and compiling one
        // whose cost the planner overestimates takes longer than running it.
        connection_->run("SET plant.session = '" + randomKey() + "'; SET lock_timeout = " +
                         std::to_string(lockTimeoutMs_) +
                         "; SET DateStyle = ISO, YMD; SET extra_float_digits = 3; SET jit = off");
        sentDateFormat_ = kDefaultDateFormat;  // the support functions' own default
        dateFormatSentInTransaction_ = false;
    }

    // The support functions read NLS_DATE_FORMAT from a setting of the
    // connection, sent when it changed. A rollback takes back a setting made in
    // its transaction, so one sent inside a transaction is sent again after it.
    void sendDateFormat()
    {
        if (dateFormatSentInTransaction_ && !connection_->inTransaction())
            sentDateFormat_.clear();
        const std::string format = session_.dateFormat();
        if (format == sentDateFormat_)
            return;
        connection_->execute("SELECT set_config('plant.nls_date_format', $1, false)", {format});
        sentDateFormat_ = format;
        dateFormatSentInTransaction_ = connection_->inTransaction();
    }

    bool roleExists(const std::string& role)
    {
        return connection_->execute("SELECT FROM pg_roles WHERE rolname = $1", {role}).rows() == 1;
    }

    // ON COMMIT DELETE ROWS tables lose the session's rows at commit; all go
    // when the session ends.
    void deleteSessionRows(bool atCommit)
    {
        std::vector<std::string> tables;
        {
            std::lock_guard lock(session_.shared.mutex);
            for (const CatalogueTable* table : session_.shared.catalogue.temporaryTables())
                if ((!atCommit || table->temporary == sql::Temporary::DeleteRows) &&
                    session_.shared.sees(session_.rights, table->name))  // out of sight: no row of this session
                    tables.push_back(table->name);
        }
        for (const std::string& table : tables)
            connection_->run("DELETE FROM " + serverName(table));
    }

    static std::vector<Text> texts(const std::vector<Value>& binds)
    {
        std::vector<Text> out;
        out.reserve(binds.size());
        for (const Value& v : binds)
            out.push_back(bindText(v));
        return out;
    }

    Session::Impl& session_;
    std::string address_;
    std::optional<Login> login_;  // none for the owner
    int lockTimeoutMs_;
    std::unique_ptr<Connection> connection_;
    std::string enabledRole_;
    std::string rolePassword_;  // to enable the role again on a new connection
    std::string sentDateFormat_;
    bool dateFormatSentInTransaction_ = false;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<Backend> connectPostgres(Session::Impl& session, const std::string& address, const Login* login,
                                         int lockTimeoutMs)
{
    return std::make_unique<PostgresBackend>(session, address,
                                             login ? std::optional<Login>(*login) : std::nullopt, lockTimeoutMs);
}

}  // namespace engine
