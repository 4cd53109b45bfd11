// What a host leaves for DBSync: its connection parameters as rows of
// kelmo.kelmo_session on its own connection, one "*BDE*<name>" row per
// "NAME=value" line, numbered in order. Each session sees only its own rows.
//
//   host::writeSessionRows(connection, {"USER NAME=kelmo$admin", "LANGUAGE=3"});
#pragma once

#include "platform/data/driver.h"

#include <QStringList>

namespace host {

inline void writeSessionRows(data::Connection& connection, const QStringList& parameters)
{
    double position = 0;
    for (const QString& line : parameters) {
        const qsizetype equals = line.indexOf(u'=');
        connection.execute("insert into kelmo.kelmo_session (name, c_value, n_value) values (:name, :value, :position)",
                           {{"name", ("*BDE*" + line.left(equals)).toStdString()},
                            {"value", line.mid(equals + 1).toStdString()},
                            {"position", ++position}});
    }
}

}  // namespace host
