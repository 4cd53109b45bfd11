// Oracle's character functions on UTF-8 text: positions and lengths count
// characters, not bytes. A byte that is not valid UTF-8 counts as one character
// and is kept as it is. An empty result stands for NULL, as '' does in Oracle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::int64_t characterCount(std::string_view text);

// SUBSTR: position 0 counts as 1, a negative one counts from the end.
std::string substring(std::string_view text, std::int64_t position, std::optional<std::int64_t> length);

// INSTR: the character position of the occurrence-th match searching from
// `position` (backwards when negative), 0 when there is none. ORA-01428 for an
// occurrence below 1.
std::int64_t findText(std::string_view text, std::string_view part, std::int64_t position, std::int64_t occurrence);

// UPPER, LOWER and INITCAP over all of Unicode, one character to one character.
std::string upperText(std::string_view text);
std::string lowerText(std::string_view text);
std::string initialCapitals(std::string_view text);

// LPAD and RPAD to `length` characters; a longer text is cut to its first `length`.
std::string padLeft(std::string_view text, std::int64_t length, std::string_view pad);
std::string padRight(std::string_view text, std::int64_t length, std::string_view pad);

// LTRIM and RTRIM of any character in `set`.
std::string trimLeft(std::string_view text, std::string_view set);
std::string trimRight(std::string_view text, std::string_view set);

// CHR and ASCII in the database character set, AL32UTF8: a character's code is
// its UTF-8 bytes read as one big-endian number (50089 is 'é'). A code that is
// not one whole character gives nothing; empty text has code 0.
std::optional<std::string> characterOfCode(std::uint32_t code);
std::int64_t codeOfFirstCharacter(std::string_view text);

std::string replaceText(std::string_view text, std::string_view from, std::string_view to);

// TRANSLATE: each character of `from` becomes the one at its place in `to`, or
// is dropped when `to` is shorter; the first place of a repeated one counts.
std::string translateCharacters(std::string_view text, std::string_view from, std::string_view to);

// A LIKE pattern, read once and matched against many values: '%' any run, '_'
// one character, case and accents significant.
class LikePattern {
public:
    // `escape` must be one character (ORA-01425); after it only '%', '_' or
    // itself may follow (ORA-01424).
    LikePattern(std::string_view pattern, std::optional<std::string_view> escape);

    bool matches(std::string_view value) const;
    // Whether this was read from the same pattern and escape.
    bool readFrom(std::string_view pattern, std::optional<std::string_view> escape) const;

private:
    enum class Kind { Literal, One, Any };
    struct Step {
        Kind kind;
        std::string literal;  // a run of literal characters
    };
    std::vector<Step> steps_;
    std::string pattern_;
    std::optional<std::string> escape_;
};

}  // namespace engine
