// The OVER clause of analytic functions.
#include "platform/engine/parser_internal.h"

namespace engine::sql::parsing {

std::unique_ptr<Window> Parser::window()
{
    expect("(", 906, "missing left parenthesis");
    auto w = std::make_unique<Window>();
    if (accept("PARTITION")) {
        expect("BY", 924, "missing BY keyword");
        do
            w->partitionBy.push_back(expression());
        while (accept(","));
    }
    if (accept("ORDER")) {
        expect("BY", 924, "missing BY keyword");
        w->orderBy = orderItems();
        if (atKeyword("ROWS") || atKeyword("RANGE")) {
            w->frame = next().text;
            if (accept("BETWEEN")) {
                w->frame += " BETWEEN " + frameBound();
                expect("AND", 905, "missing keyword");
                w->frame += " AND " + frameBound();
            } else {
                w->frame += " " + frameBound();
            }
        }
    }
    expectClose();
    return w;
}

std::string Parser::frameBound()
{
    std::string bound;
    if (accept("UNBOUNDED"))
        bound = "UNBOUNDED";
    else if (accept("CURRENT")) {
        expect("ROW", 905, "missing keyword");
        return "CURRENT ROW";
    } else if (at().kind == TokenKind::Number)
        bound = next().text;
    else
        fail(905, "missing keyword");
    if (accept("PRECEDING"))
        return bound + " PRECEDING";
    expect("FOLLOWING", 905, "missing keyword");
    return bound + " FOLLOWING";
}

}  // namespace engine::sql::parsing
