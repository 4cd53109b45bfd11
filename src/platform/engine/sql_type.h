// The Oracle type the translator infers for a column or an expression.
#pragma once

namespace engine {

enum class SqlType { Unknown, Number, Text, Date, Rowid };

}  // namespace engine
