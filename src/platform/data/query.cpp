// Queries: statement, parameters, fetched rows, navigation and cached edits.
#include "platform/data/query.h"

#include "platform/data/database.h"
#include "platform/data/sql_parameter_names.h"

#include <climits>

namespace data {

// ---- SqlLines ----

void SqlLines::add(const QString& line)
{
    lines_.append(line);
    // Each edit, even of one line, rebuilds the parameter list from the whole text and closes an
    // open query.
    changed();
}

void SqlLines::insert(int index, const QString& line)
{
    lines_.insert(index, line);
    changed();
}

void SqlLines::removeAt(int index)
{
    lines_.removeAt(index);
    changed();
}

void SqlLines::clear()
{
    lines_.clear();
    changed();
}

void SqlLines::setLines(const QStringList& lines)
{
    lines_ = lines;
    changed();
}

QString SqlLines::text() const
{
    QString text;
    // Each line gets its own break, so "select *" and "from t" join as "select *\nfrom t\n" and do
    // not run together.
    for (const QString& line : lines_)
        text += line + u'\n';
    return text;
}

void SqlLines::changed()
{
    owner_.statementChanged();
}

// ---- Query ----

Query::Query(QObject* parent) : QObject(parent), sql_(*this) {}

// Emits closed() so attached models reset, but leaves out the after-close event that close() would
// run.
Query::~Query()
{
    if (isActive()) {
        closeSilently();
        emit closed();
    }
}

DatabaseError Query::error(const std::string& message) const
{
    const QString name = objectName();
    // A query named "qLote" gives "qLote: Field 'X' not found"; an unnamed one gives the message
    // alone.
    return DatabaseError(name.isEmpty() ? message : name.toStdString() + ": " + message);
}

void Query::checkInactive() const
{
    if (isActive())
        throw error("Cannot perform this operation on an open dataset");
}

void Query::checkActive() const
{
    if (!isActive())
        throw error("Cannot perform this operation on a closed dataset");
}

void Query::setDatabaseName(const QString& name)
{
    checkInactive();
    databaseName_ = name;
}

void Query::statementChanged()
{
    // The new list follows the text; a name found in the old list, ignoring case, takes over the
    // old Param with its value and type. E.g. old a and b, new text uses b and c: b keeps its
    // value, c starts unassigned, a is dropped.
    std::vector<Param> params;
    for (const QString& name : sqlParameterNames(sql_.text())) {
        Param param(name);
        if (const Param* kept = findParam(name))
            param = *kept;
        params.push_back(std::move(param));
    }
    params_ = std::move(params);
    // Last, so that an after-close failure leaves the parameters matching the text.
    close();
}

Param& Query::param(int index)
{
    if (index < 0 || index >= paramCount())
        throw error("Parameter index " + std::to_string(index) + " out of range (" +
                    std::to_string(paramCount()) + " parameters)");
    return params_[std::size_t(index)];
}

Param* Query::findParam(const QString& name)
{
    for (Param& param : params_)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

Param& Query::paramByName(const QString& name)
{
    if (Param* param = findParam(name))
        return *param;
    throw error("Parameter '" + name.toStdString() + "' not found");
}

std::unique_ptr<Cursor> Query::run(Database& database)
{
    const QString text = sql_.text();
    // A statement of only blanks or empty lines counts as missing.
    if (text.trimmed().isEmpty())
        throw error("No SQL statement to run");
    Parameters parameters;
    for (const Param& param : params_) {
        // A parameter set by setNull() passes; the first unassigned one stops the run before
        // anything reaches the database.
        if (!param.isAssigned())
            throw error("No value for parameter '" + param.name().toStdString() + "'");
        parameters.emplace_back(param.name().toStdString(), param.value());
    }
    Connection& connection = database.connection();
    auto cursor = connection.execute(text.toStdString(), parameters);
    // Only a statement without result columns records rows affected; a select resets the count to
    // 0.
    rowsAffected_ = cursor->columns().empty() ? connection.rowsAffected() : 0;
    return cursor;
}

void Query::open()
{
    // An open query is not run again, so parameters set since take effect only after close().
    if (isActive())
        return;
    Database& database = Database::byName(databaseName_);
    auto cursor = run(database);
    // The statement has already run when this throws; the local cursor is released and the query
    // stays closed.
    if (cursor->columns().empty())
        throw error("The statement returned no result set");
    cursor_ = std::move(cursor);
    for (const Column& column : cursor_->columns())
        fields_.push_back(std::make_unique<Field>(*this, int(fields_.size()), column));
    database_ = &database;
    database.attach(this);
    state_ = State::Browse;
    // The first row is fetched at once so eof() and isEmpty() are right after open; on failure
    // closeSilently() undoes the fields, the cursor and the attach made above.
    try {
        fetchRow();
    } catch (...) {
        closeSilently();
        throw;
    }
    // bof is set even when rows exist, as the query starts on its first row.
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    bof_ = true;
    emit opened();
    if (afterOpen_)
        afterOpen_(*this);
}

void Query::execSql()
{
    // Closing first runs the after-close event and drops fetched rows; the cursor returned by
    // run() is released at once.
    close();
    run(Database::byName(databaseName_));
}

void Query::close()
{
    if (!isActive())
        return;
    closeSilently();
    emit closed();
    if (afterClose_)
        afterClose_(*this);
}

void Query::closeSilently()
{
    // References to Fields taken before this point must not be used afterwards, as the fields are
    // destroyed here.
    cursor_.reset();
    fields_.clear();
    rows_.clear();
    editBuffer_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    state_ = State::Inactive;
    // database_ is cleared, so a second call finds nothing to detach.
    if (database_) {
        database_->detach(this);
        database_ = nullptr;
    }
}

Field& Query::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw error("Field index " + std::to_string(index) + " out of range (" + std::to_string(fieldCount()) +
                    " fields)");
    return *fields_[std::size_t(index)];
}

Field* Query::findField(const QString& name)
{
    // When two columns share a name, the first one is found.
    for (auto& field : fields_)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& Query::fieldByName(const QString& name)
{
    if (Field* field = findField(name))
        return *field;
    throw error("Field '" + name.toStdString() + "' not found");
}

bool Query::fetchRow()
{
    // cursor_ is null once the result ended or the query closed, which is what allRowsFetched()
    // reports.
    if (!cursor_)
        return false;
    std::vector<Value> row;
    if (!cursor_->fetch(row)) {
        // Releasing the cursor at the end makes later calls return false without asking the
        // driver.
        cursor_.reset();
        return false;
    }
    rows_.push_back(std::move(row));
    return true;
}

bool Query::fetchUpTo(int row)
{
    const int before = fetchedRowCount();
    // Stops once row `row` exists or the result ends; with 3 rows fetched, fetchUpTo(4) fetches
    // rows 3 and 4. rowsFetched is emitted once per call, only if rows came.
    while (fetchedRowCount() <= row && fetchRow()) {
    }
    if (fetchedRowCount() != before)
        emit rowsFetched();
    return row < fetchedRowCount();
}

int Query::fetchMore(int count)
{
    if (!isActive())
        return 0;
    const int before = fetchedRowCount();
    // With 256 rows fetched and count 256, fetches up to row 511; a count of 0 or less names a row
    // already present and fetches nothing.
    fetchUpTo(before + count - 1);
    return fetchedRowCount() - before;
}

void Query::setCurrent(int row)
{
    const bool moving = row != current_;
    current_ = row;
    if (moving)
        emit moved();
}

void Query::first()
{
    checkActive();
    // Each move posts a pending edit first, so edited values land in rows_ before the current row
    // changes.
    post();
    eof_ = rows_.empty();
    bof_ = true;
    setCurrent(rows_.empty() ? -1 : 0);
}

void Query::next()
{
    checkActive();
    post();
    // At the last fetched row one more is fetched; at the end of the result the current row stays
    // and only eof is set.
    if (fetchUpTo(current_ + 1)) {
        eof_ = bof_ = false;
        setCurrent(current_ + 1);
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    checkActive();
    post();
    // At row 0 the current row stays and bof is set; eof is cleared only on an actual move.
    if (current_ > 0) {
        eof_ = bof_ = false;
        setCurrent(current_ - 1);
    } else {
        bof_ = true;
    }
}

void Query::last()
{
    checkActive();
    post();
    // Reads the whole result; on an empty one the current row becomes -1 and bof stays true.
    fetchUpTo(INT_MAX - 1);
    eof_ = true;
    bof_ = rows_.empty();
    setCurrent(fetchedRowCount() - 1);
}

bool Query::moveTo(int row)
{
    checkActive();
    post();
    // A negative row or one past the end returns false with current, eof and bof unchanged, though
    // a pending edit was posted and rows may have been fetched.
    if (row < 0 || !fetchUpTo(row))
        return false;
    eof_ = false;
    bof_ = row == 0;
    setCurrent(row);
    return true;
}

bool Query::isEmpty() const
{
    return rows_.empty();
}

int Query::recordCount()
{
    checkActive();
    fetchUpTo(INT_MAX - 1);
    return fetchedRowCount();
}

const Value& Query::valueAt(int row, int column) const
{
    if (row < 0 || row >= fetchedRowCount() || column < 0 || column >= fieldCount())
        throw error("No value at row " + std::to_string(row) + ", column " + std::to_string(column));
    // The current row in edit mode is read from the edit buffer, so fields and grids show unposted
    // values.
    if (row == current_ && state_ == State::Edit)
        return editBuffer_[std::size_t(column)];
    return rows_[std::size_t(row)][std::size_t(column)];
}

const Value& Query::currentValue(int column) const
{
    // A closed or empty query reads as a null Value rather than throwing.
    static const Value null;
    if (current_ < 0)
        return null;
    return valueAt(current_, column);
}

void Query::setCachedUpdates(bool on)
{
    checkInactive();
    cachedUpdates_ = on;
}

void Query::edit()
{
    checkActive();
    if (!cachedUpdates_)
        throw error("Cannot modify a read-only dataset");
    // A second edit() keeps the pending buffer instead of copying the row afresh.
    if (state_ == State::Edit)
        return;
    if (current_ < 0)
        throw error("Cannot edit an empty dataset");
    editBuffer_ = rows_[std::size_t(current_)];
    state_ = State::Edit;
}

void Query::setFieldValue(int column, Value value)
{
    if (state_ != State::Edit)
        throw error("Dataset not in edit mode");
    editBuffer_[std::size_t(column)] = std::move(value);
    emit changed();
}

void Query::post()
{
    if (state_ != State::Edit)
        return;
    // The whole row is replaced by the buffer; the buffer is cleared after the move.
    rows_[std::size_t(current_)] = std::move(editBuffer_);
    editBuffer_.clear();
    state_ = State::Browse;
    emit changed();
}

void Query::cancel()
{
    if (state_ != State::Edit)
        return;
    // The row in rows_ was never touched, so dropping the buffer restores it.
    editBuffer_.clear();
    state_ = State::Browse;
    emit changed();
}

void Query::notifyFieldDisplayChanged()
{
    // Sent for display label or format changes so bound grids redraw.
    emit changed();
}

}  // namespace data
