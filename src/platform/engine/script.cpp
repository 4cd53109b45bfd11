// Splitting a script into statements: ';' ends a SQL statement, a line holding
// only '/' ends a PL/SQL block (whose own ';' belong to it).
#include "platform/engine/engine.h"

#include "platform/engine/lexer.h"
#include "platform/engine/plsql_tree.h"

namespace engine {
namespace {

bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

size_t quotedNameEnd(const std::string& script, size_t start)
{
    const size_t close = script.find('"', start + 1);
    return close == std::string::npos ? close : close + 1;
}

// Only comments and blanks: nothing to run.
bool isEmptyStatement(const std::string& text)
{
    try {
        return sql::tokenize(text).size() == 1;
    } catch (const data::DatabaseError&) {
        return false;  // let running it report the fault
    }
}

}  // namespace

bool plsql::startsBlock(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
            ++i;
        } else if (text.compare(i, 2, "--") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos)
                return false;
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos)
                return false;
            i += 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return word == "BEGIN" || word == "DECLARE";
}

std::vector<std::string> splitScript(const std::string& script)
{
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        if (!isBlank(current) && !isEmptyStatement(current))
            statements.push_back(current);
        current.clear();
    };
    size_t i = 0;
    bool lineStart = true;
    while (i < script.size()) {
        // A line holding only '/' ends the statement or block in progress.
        if (lineStart) {
            size_t end = script.find('\n', i);
            const std::string line = script.substr(i, end == std::string::npos ? std::string::npos : end - i);
            const size_t first = line.find_first_not_of(" \t\r");
            if (first != std::string::npos && line[first] == '/' && line.find_first_not_of(" \t\r", first + 1) == std::string::npos) {
                flush();
                i = end == std::string::npos ? script.size() : end + 1;
                continue;
            }
        }
        const char c = script[i];
        lineStart = false;
        if (const size_t literal = c == '"' ? quotedNameEnd(script, i) : sql::literalEnd(script, i)) {
            const size_t stop = literal == std::string::npos ? script.size() : literal;
            current += script.substr(i, stop - i);
            i = stop;
            continue;
        }
        if (script.compare(i, 2, "--") == 0) {
            const size_t end = script.find('\n', i);
            const size_t stop = end == std::string::npos ? script.size() : end;
            current += script.substr(i, stop - i);
            i = stop;
            continue;
        }
        if (script.compare(i, 2, "/*") == 0) {
            const size_t end = script.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? script.size() : end + 2;
            current += script.substr(i, stop - i);
            i = stop;
            continue;
        }
        if (c == ';' && !plsql::startsBlock(current)) {
            flush();
            ++i;
            continue;
        }
        current += c;
        lineStart = c == '\n';
        ++i;
    }
    flush();
    return statements;
}

}  // namespace engine
