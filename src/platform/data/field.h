// Field: one column of an open query, read at the query's current row.
//
//   double net = q.fieldByName("peso_liquido").asFloat();
//   q.fieldByName("PESO_BRUTO").setDisplayFormat("##,###,##0.000");
//   QString shown = q.fieldByName("PESO_BRUTO").displayText();
//
// Reading converts between types as a TField does: NULL reads as "", 0 or day 0;
// text that is no number fails naming the field and the text. Writing works only
// while the query is being edited (cached updates) and stores the value converted
// to the field's type. Fields live from open() to close(); a reopened query has new
// fields, so display formats are set after each open (in the after-open event).
#pragma once

#include "platform/data/driver.h"

#include <QString>

#include <cstdint>

namespace data {

class Query;

class DATAACCESS_EXPORT Field {
public:
    Field(Query& query, int index, Column column);

    QString name() const { return name_; }
    ColumnType dataType() const { return column_.type; }
    int index() const { return index_; }

    // The title grids show; the name until set.
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& label);
    QString displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format);

    const Value& value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    std::int64_t asInteger() const;  // a float is rounded half to even
    DateTimeValue asDateTime() const;
    // The current value as shown: through the display format when one is set.
    QString displayText() const;
    // Any value of this column as shown (grids read rows other than the current).
    // Never throws: a value the format cannot take is shown as it is.
    QString displayTextOf(const Value& value) const;

    void setAsString(const QString& text);
    void setAsFloat(double number);
    void setAsInteger(std::int64_t number);
    void setAsDateTime(DateTimeValue dateTime);
    void setNull();

private:
    void set(const Value& value);

    Query& query_;
    int index_;
    Column column_;
    QString name_;
    QString displayLabel_;
    QString displayFormat_;
};

}  // namespace data
