// libFuzzer target: the statements the search dialogs build around a caller's
// SELECT (WHERE line from any column name, comparison, typed text and case mode;
// ORDER BY on any column; the state boxes' line) and the sort routine's rewrite
// of a query's own WHERE and ORDER BY. Each built statement must parse.
//
// Input: one byte of choices (comparison, case mode, state boxes), then the
// column name, the typed text and a caller's statement, separated by NUL bytes.
#include "platform/engine/ast.h"
#include "search/search_statement.h"
#include "search/sort_statement.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

const QString kCallerStatement = QStringLiteral("select id_lote_entrada, obs from kelmo_pcp.lote_entrada");

// The engine parses it, or the fuzzer stops with the statement that it refused.
void mustParse(const QString& statement, const char* builder)
{
    try {
        engine::sql::parse(statement.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s built a statement that does not parse: %s\n%s\n", builder, e.what(),
                     statement.toStdString().c_str());
        std::abort();
    }
}

bool parsesAsQuery(const std::string& statement)
{
    try {
        return std::holds_alternative<engine::sql::Query>(engine::sql::parse(statement));
    } catch (const std::exception&) {
        return false;
    }
}

// The column names a dialog sees come from a result: never empty, at most
// Oracle's 30 characters, and (as Oracle allows in no identifier) without a
// double quote or a NUL.
bool usableColumnName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 30 && !name.contains(u'"') && !name.contains(QChar(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned choices = data[0];
    const QStringList parts =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)).split(QChar(0));
    const QString column = parts.value(0);
    const QString typed = parts.value(1);
    const QString caller = parts.value(2);
    if (!usableColumnName(column))
        return 0;

    // Search and title click of TF_PesquisaGlobal5 / TF_PesquisaGlobal2.
    const QString comparison = search::comparisons().at(int(choices % 9));
    const auto mode = static_cast<search::CaseMode>((choices / 9) % 3);
    QStringList lines{QStringLiteral("SELECT * FROM ("), kCallerStatement, QStringLiteral(")"), search::kWhereAnchor,
                      search::kOrderByAnchor};
    lines = search::withWhereLine(lines, search::whereLine(column, comparison, typed, mode));
    mustParse(lines.join(u'\n'), "whereLine");
    lines = search::withOrderBy(lines, column);
    mustParse(lines.join(u'\n'), "withOrderBy");

    // Search of TF_PesquisaGlobal5Report, with its state boxes.
    QStringList report{QStringLiteral("SELECT T.*  FROM ("), kCallerStatement, QStringLiteral(") T "),
                       search::kWhereAnchor, search::kOrderByAnchor};
    report = search::withWhereLine(report, search::whereLine(column, comparison, typed, mode));
    report << search::activeFilterLine(column, choices & 0x40, choices & 0x80);
    mustParse(report.join(u'\n'), "activeFilterLine");

    // The sort routine on a caller's query; its text ends each line with a
    // break. A text ending in a terminator (';', or '/' as the shell has it) is
    // no query a dataset runs, though the engine's parser forgives it.
    const QString trimmed = caller.trimmed();
    const bool terminated = trimmed.endsWith(u';') || trimmed.endsWith(u'/');
    if (!terminated && !caller.contains(QChar(0)) && parsesAsQuery(caller.toStdString())) {
        QString sorted = search::sortedStatement(caller + u'\n', column);
        mustParse(sorted, "sortedStatement");
        mustParse(search::sortedStatement(sorted + u'\n', column), "sortedStatement, clicked again");
    }
    return 0;
}
