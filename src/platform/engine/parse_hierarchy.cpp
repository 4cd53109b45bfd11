// START WITH ... CONNECT BY.
#include "platform/engine/parser_internal.h"

namespace engine::sql::parsing {

void Parser::hierarchy(QueryBlock& b)
{
    for (int clause = 0; clause < 2; ++clause) {
        if (!b.startWith && atKeyword("START") && peek().is("WITH")) {
            pos_ += 2;
            b.startWith = expression();
        } else if (!b.connectBy && atKeyword("CONNECT") && peek().is("BY")) {
            pos_ += 2;
            b.noCycle = accept("NOCYCLE");
            b.connectBy = expression();
        }
    }
    if (b.startWith && !b.connectBy)
        fail(1788, "CONNECT BY clause required in this query block");
}

}  // namespace engine::sql::parsing
