// Query: an SQL statement with named parameters and, once open, its result as a
// dataset of fields and rows, in the manner of a BDE TQuery.
//
//   data::Query q;                         // or a member of a form, or a unique_ptr
//   q.setDatabaseName("Data_Base");        // the database is found by this name
//   q.sql().add("select * from kelmo_pcp.lote_entrada");
//   q.sql().add(" where numero_caixa = :numero_caixa");
//   q.paramByName("numero_caixa").setAsString("123");
//   q.open();
//   for (q.first(); !q.eof(); q.next())
//       use(q.fieldByName("ID_LOTE_ENTRADA").asFloat());
//
// A temporary query without owner is a stack object or a std::unique_ptr: it is
// closed and freed when the scope ends, also when a statement throws.
//
// Rows are fetched from the driver as they are reached (next(), a grid's
// fetchMore()); recordCount() and last() read to the end. Fetched rows are kept
// while the query is open.
//
// Changing the statement closes the query and reads its parameters again; a
// parameter whose name stays keeps its value.
//
// Cached updates: with setCachedUpdates(true) the rows can be edited in memory
// (edit(), field setters, post() or cancel()); nothing is written to the database.
// Moving to another row posts a pending edit.
//
// Signals tell data sources (and so bound controls) what happened; the after-open
// and after-close events are callbacks whose exceptions reach the caller of
// open()/close(). Errors are DatabaseError; a failing open() leaves the query closed.
// GUI thread only.
#pragma once

#include "platform/data/driver.h"
#include "platform/data/field.h"
#include "platform/data/param.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace data {

class Database;
class Query;

// The statement as a list of lines; an entry may itself hold line breaks.
class DATAACCESS_EXPORT SqlLines {
public:
    explicit SqlLines(Query& owner) : owner_(owner) {}

    void add(const QString& line);
    void insert(int index, const QString& line);
    void removeAt(int index);
    void clear();
    void setLines(const QStringList& lines);

    int count() const { return int(lines_.size()); }
    const QString& at(int index) const { return lines_.at(index); }
    const QStringList& lines() const { return lines_; }
    // Every line followed by a line break.
    QString text() const;

private:
    void changed();

    Query& owner_;
    QStringList lines_;
};

class DATAACCESS_EXPORT Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit };
    using Event = std::function<void(Query&)>;

    explicit Query(QObject* parent = nullptr);
    ~Query() override;  // closes without running the after-close event

    QString databaseName() const { return databaseName_; }
    // Refused while open.
    void setDatabaseName(const QString& name);

    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }
    void setSql(const QStringList& lines) { sql_.setLines(lines); }

    // Parameters in the order they first occur in the text.
    int paramCount() const { return int(params_.size()); }
    Param& param(int index);
    // An unknown name throws DatabaseError naming it.
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);

    // Runs the statement and opens its result; opening an open query does nothing.
    void open();
    // Runs a statement that has no result (DML, DDL, a PL/SQL block); an open
    // query is closed first.
    void execSql();
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Rows written by the last execSql().
    std::int64_t rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return int(fields_.size()); }
    // An index out of range or an unknown name throws DatabaseError naming it.
    Field& field(int index);
    Field& fieldByName(const QString& name);
    Field* findField(const QString& name);

    void first();
    void next();
    void prior();
    void last();
    // Makes row `row` (0-based) current, fetching up to it; false past the end.
    bool moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;
    // The current row, 0-based; -1 when closed or empty.
    int recNo() const { return current_; }
    // Reads the rest of the result.
    int recordCount();

    // For grids: rows fetched so far, and row values by position.
    int fetchedRowCount() const { return int(rows_.size()); }
    bool allRowsFetched() const { return cursor_ == nullptr; }
    // Fetches up to `count` further rows; returns how many came.
    int fetchMore(int count);
    const Value& valueAt(int row, int column) const;

    bool cachedUpdates() const { return cachedUpdates_; }
    // Refused while open.
    void setCachedUpdates(bool on);
    void edit();
    void post();
    void cancel();

    void setAfterOpen(Event handler) { afterOpen_ = std::move(handler); }
    void setAfterClose(Event handler) { afterClose_ = std::move(handler); }

signals:
    void opened();
    void closed();
    // The current row changed.
    void moved();
    // Values or their display changed (an edit, a post or cancel, a display format).
    void changed();
    // Rows were added to those fetched so far.
    void rowsFetched();

private:
    friend class SqlLines;
    friend class Field;
    friend class Database;

    void statementChanged();
    DatabaseError error(const std::string& message) const;  // names the query
    void checkActive() const;
    void checkInactive() const;
    std::unique_ptr<Cursor> run(Database& database);
    void closeSilently();
    bool fetchRow();
    // Fetches until row `row` (0-based) is there; false when the result ends first.
    bool fetchUpTo(int row);
    void setCurrent(int row);
    const Value& currentValue(int column) const;
    void setFieldValue(int column, Value value);
    void notifyFieldDisplayChanged();

    QString databaseName_;
    SqlLines sql_;
    std::vector<Param> params_;
    State state_ = State::Inactive;
    Database* database_ = nullptr;
    std::unique_ptr<Cursor> cursor_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> editBuffer_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::int64_t rowsAffected_ = 0;
    bool cachedUpdates_ = false;
    Event afterOpen_;
    Event afterClose_;
};

}  // namespace data
