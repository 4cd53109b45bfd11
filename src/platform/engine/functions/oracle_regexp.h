// Oracle's regular expressions (REGEXP_LIKE, _SUBSTR, _INSTR, _REPLACE, _COUNT)
// on ICU's engine: POSIX ERE with Oracle's Perl extensions (\d, \w, \s, lazy
// quantifiers, back references), positions counted in characters. An equivalence
// class [=a=] in a bracket expression matches the letter with any accent or case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class RegularExpression {
public:
    // `matchParameter`: i (ignore case), c (respect case), n ('.' matches a newline),
    // m (^ and $ at every line), x (blanks ignored); the last of i and c wins.
    // ORA-01760 for another letter, ORA-127xx for a pattern that does not read.
    RegularExpression(std::string_view pattern, std::string_view matchParameter);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    bool readFrom(std::string_view pattern, std::string_view matchParameter) const;

    bool found(std::string_view text) const;
    std::int64_t count(std::string_view text, std::int64_t position) const;
    // The occurrence-th match from `position`, or its subexpression-th group: empty when there is none.
    std::string substring(std::string_view text, std::int64_t position, std::int64_t occurrence,
                          std::int64_t subexpression) const;
    // Where that match (or group) starts, or ends when `after`; 0 when there is none.
    std::int64_t position(std::string_view text, std::int64_t position, std::int64_t occurrence, bool after,
                          std::int64_t subexpression) const;
    // Every match from `position` (occurrence 0) or only the occurrence-th one replaced;
    // \1 ... \9 in `replacement` stand for the groups, \\ for a backslash.
    std::string replace(std::string_view text, std::string_view replacement, std::int64_t position,
                        std::int64_t occurrence) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
    std::string pattern_;
    std::string matchParameter_;
};

}  // namespace engine
