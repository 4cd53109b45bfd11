// Character functions on UTF-8 text, with ICU's case mappings.
#include "platform/engine/functions/oracle_text.h"

#include "platform/engine/functions/oracle_values.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Oracle's VARCHAR2 in SQL holds at most this; LPAD and RPAD stop there.
constexpr std::int64_t kLongestText = 4000;

// Byte length of the character at `offset`; an invalid byte is a character of its own.
std::size_t characterLength(std::string_view text, std::size_t offset)
{
    // U8_NEXT moves `i` past one character and sets `c` negative for an ill-formed sequence. Only
    // one byte is then counted, so "\xFFa" has two characters.
    std::int32_t i = static_cast<std::int32_t>(offset);
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    return c < 0 ? 1 : static_cast<std::size_t>(i) - offset;
}

// The byte offset `count` characters after `offset`, at most the end.
std::size_t skipCharacters(std::string_view text, std::size_t offset, std::int64_t count)
{
    // Stops at the end of the text, so a count past the end gives text.size().
    for (; count > 0 && offset < text.size(); --count)
        offset += characterLength(text, offset);
    return offset;
}

// The byte offset where each character starts.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    // Lets callers index characters or walk them backward, as findText and trimRight do.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        starts.push_back(i);
    return starts;
}

// The views point into `text` and are only valid while it lives.
std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> result;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = characterLength(text, i);
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

// Applies `map` to every code point; invalid bytes pass unchanged.
template <typename Map>
std::string mapCharacters(std::string_view text, Map map)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::int32_t next = static_cast<std::int32_t>(i);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), next, static_cast<std::int32_t>(text.size()), c);
        if (c < 0) {
            // An ill-formed byte is copied as it stands and the scan moves on by one byte.
            result += text[i++];
            continue;
        }
        const UChar32 mapped = map(c);
        std::uint8_t buffer[U8_MAX_LENGTH];
        std::int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, mapped);  // a mapped code point is always valid
        result.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
        i = static_cast<std::size_t>(next);
    }
    return result;
}

std::string padding(std::int64_t length, std::string_view pad)
{
    const std::vector<std::string_view> padCharacters = characters(pad);
    std::string result;
    for (std::int64_t i = 0; i < length; ++i)
        result += padCharacters[static_cast<std::size_t>(i) % padCharacters.size()];
    return result;
}

// The first `length` characters, or the whole text and the number of characters missing.
std::pair<std::string_view, std::int64_t> fitted(std::string_view text, std::int64_t length)
{
    // Counts characters, not bytes, and caps the length at 4000. fitted("abc", 5) gives {"abc",
    // 2}, and fitted("abcdef", 3) gives {"abc", 0}. A zero or negative length gives empty text
    // with nothing to pad.
    length = std::min(length, kLongestText);
    const std::int64_t count = characterCount(text);
    if (count <= length)
        return {text, length - count};
    return {text.substr(0, skipCharacters(text, 0, length)), 0};
}

bool inSet(std::string_view character, const std::vector<std::string_view>& set)
{
    return std::find(set.begin(), set.end(), character) != set.end();
}

}  // namespace

std::int64_t characterCount(std::string_view text)
{
    std::int64_t count = 0;
    // Each ill-formed byte counts as one character.
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i))
        ++count;
    return count;
}

std::string substring(std::string_view text, std::int64_t position, std::optional<std::int64_t> length)
{
    if (length && *length < 1)
        return {};
    const std::int64_t count = characterCount(text);
    // Position 0 acts as 1, and a negative position counts from the end. For "hello", -3 becomes 3
    // and gives "llo". A length past the end stops at the text's end. A length below 1, or a start
    // outside the text, gives empty.
    std::int64_t first = position == 0 ? 1 : position;
    if (first < 0)
        first += count + 1;
    if (first < 1 || first > count)
        return {};
    const std::size_t begin = skipCharacters(text, 0, first - 1);
    const std::size_t end = length ? skipCharacters(text, begin, *length) : text.size();
    return std::string(text.substr(begin, end - begin));
}

std::int64_t findText(std::string_view text, std::string_view part, std::int64_t position, std::int64_t occurrence)
{
    if (occurrence < 1)
        throw OracleError("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    // Position 0 or an empty `part` gives 0. An occurrence below 1 throws first.
    if (position == 0 || part.empty())
        return 0;
    const std::vector<std::size_t> starts = characterStarts(text);
    const auto count = static_cast<std::int64_t>(starts.size());
    // Compares bytes from a character start, so a match can only begin on a character boundary.
    auto matchesAt = [&](std::int64_t index) { return text.substr(starts[static_cast<std::size_t>(index)]).starts_with(part); };
    std::int64_t found = 0;
    if (position > 0) {
        // Every character start is tried, so matches may overlap: "aa" in "aaa", occurrence 2,
        // gives 2. A start past the end gives 0.
        for (std::int64_t index = position - 1; index < count; ++index)
            if (matchesAt(index) && ++found == occurrence)
                return index + 1;
    } else {
        // A negative position starts at character count+position (0-based) and goes backward. In
        // "abcabc", "bc" from -1 checks index 5 ("c"), then finds index 4 and returns 5. A
        // position before the first character runs no loop and returns 0.
        for (std::int64_t index = count + position; index >= 0; --index)
            if (matchesAt(index) && ++found == occurrence)
                return index + 1;
    }
    return 0;
}

std::string upperText(std::string_view text)
{
    return mapCharacters(text, [](UChar32 c) { return u_toupper(c); });
}

std::string lowerText(std::string_view text)
{
    return mapCharacters(text, [](UChar32 c) { return u_tolower(c); });
}

std::string initialCapitals(std::string_view text)
{
    // Words are runs of letters and digits; everything else separates them.
    bool inWord = false;
    return mapCharacters(text, [&inWord](UChar32 c) {
        const bool wordCharacter = u_isalnum(c);
        // A word's first character gets title case and the rest lower case: "hELLO wORLD2x" gives
        // "Hello World2x".
        const UChar32 mapped = wordCharacter ? (inWord ? u_tolower(c) : u_totitle(c)) : c;
        inWord = wordCharacter;
        return mapped;
    });
}

std::string padLeft(std::string_view text, std::int64_t length, std::string_view pad)
{
    const auto [kept, missing] = fitted(text, length);
    return padding(missing, pad) + std::string(kept);
}

std::string padRight(std::string_view text, std::int64_t length, std::string_view pad)
{
    const auto [kept, missing] = fitted(text, length);
    return std::string(kept) + padding(missing, pad);
}

std::string trimLeft(std::string_view text, std::string_view set)
{
    // Set members are whole UTF-8 characters, so a multibyte member trims only that character. An
    // empty set trims nothing.
    const std::vector<std::string_view> setCharacters = characters(set);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t length = characterLength(text, begin);
        if (!inSet(text.substr(begin, length), setCharacters))
            break;
        begin += length;
    }
    return std::string(text.substr(begin));
}

std::string trimRight(std::string_view text, std::string_view set)
{
    const std::vector<std::string_view> setCharacters = characters(set);
    const std::vector<std::size_t> starts = characterStarts(text);
    std::size_t end = text.size();
    // Walks character starts from the last one. Each slice from a start to the current end is
    // exactly one character.
    for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
        if (!inSet(text.substr(*start, end - *start), setCharacters))
            break;
        end = *start;
    }
    return std::string(text.substr(0, end));
}

std::optional<std::string> characterOfCode(std::uint32_t code)
{
    std::string bytes;
    do {
        // Splits the code into bytes, high byte first. For example, 65 gives the single byte "A".
        bytes.insert(bytes.begin(), static_cast<char>(code & 0xFF));
        code >>= 8;
    } while (code != 0);
    std::int32_t end = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(bytes.data()), end, static_cast<std::int32_t>(bytes.size()), c);
    // The bytes must form exactly one valid UTF-8 character. A lone lead byte, or two characters
    // such as 0x4142, gives nothing.
    if (c < 0 || end != static_cast<std::int32_t>(bytes.size()))
        return std::nullopt;
    return bytes;
}

std::int64_t codeOfFirstCharacter(std::string_view text)
{
    // The inverse of characterOfCode: reads the first character's bytes as a big-endian number.
    // "A" gives 65, and empty text gives 0.
    std::int64_t code = 0;
    if (!text.empty())
        for (char byte : text.substr(0, characterLength(text, 0)))
            code = code * 256 + static_cast<unsigned char>(byte);
    return code;
}

std::string replaceText(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string result;
    std::size_t begin = 0;
    // Replaces non-overlapping byte matches from left to right: "aa" to "b" in "aaa" gives "ba".
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, begin)) {
        result.append(text.substr(begin, found - begin)).append(to);
        begin = found + from.size();
    }
    return result.append(text.substr(begin));
}

LikePattern::LikePattern(std::string_view pattern, std::optional<std::string_view> escape)
    : pattern_(pattern), escape_(escape)
{
    // The escape must be exactly one character. After it may come only '%', '_' or the escape
    // itself; anything else, including the end of the pattern, throws ORA-01424.
    if (escape && characterCount(*escape) != 1)
        throw OracleError("ORA-01425: escape character must be character string of length 1");
    const std::vector<std::string_view> patternCharacters = characters(pattern);
    for (std::size_t i = 0; i < patternCharacters.size(); ++i) {
        std::string_view c = patternCharacters[i];
        // Compiles the pattern into steps: Any for '%', One for '_', Literal for the rest. With
        // escape '\', "a\%b%" gives Literal "a%b", then Any.
        Kind kind = c == "%" ? Kind::Any : c == "_" ? Kind::One : Kind::Literal;
        if (escape && c == *escape) {
            if (i + 1 == patternCharacters.size())
                throw OracleError("ORA-01424: missing or illegal character following the escape character");
            c = patternCharacters[++i];
            if (c != "%" && c != "_" && c != *escape)
                throw OracleError("ORA-01424: missing or illegal character following the escape character");
            kind = Kind::Literal;
        }
        // Adjacent literals merge into one step, so matches() compares runs of text rather than
        // single characters.
        if (kind == Kind::Literal && !steps_.empty() && steps_.back().kind == Kind::Literal)
            steps_.back().literal += c;
        else
            steps_.push_back({kind, kind == Kind::Literal ? std::string(c) : std::string()});
    }
}

bool LikePattern::readFrom(std::string_view pattern, std::optional<std::string_view> escape) const
{
    // Equal only when the pattern, the presence of an escape, and its value all match.
    return pattern == pattern_ && escape.has_value() == escape_.has_value() && (!escape || *escape == *escape_);
}

bool LikePattern::matches(std::string_view value) const
{
    // Greedy, and on a mismatch the last '%' takes one more character: a '%'
    // further left never needs to take more, so this is never exponential.
    std::size_t t = 0;
    std::size_t s = 0;
    std::optional<std::size_t> lastAny;
    std::size_t lastAnyText = 0;
    while (t < value.size()) {
        if (s < steps_.size() && steps_[s].kind == Kind::Any) {
            lastAny = s++;
            lastAnyText = t;
        } else if (s < steps_.size() && steps_[s].kind == Kind::One) {
            // A '_' consumes one whole character, or one ill-formed byte.
            t += characterLength(value, t);
            ++s;
        } else if (s < steps_.size() && value.substr(t).starts_with(steps_[s].literal)) {
            t += steps_[s].literal.size();
            ++s;
        } else if (lastAny) {
            // Backtracks: the last '%' takes one more character and matching restarts after it.
            // "a%c" on "abc": "a" matches, '%' starts at 1, "c" fails at 'b', then '%' takes 'b'
            // and "c" matches.
            lastAnyText += characterLength(value, lastAnyText);
            t = lastAnyText;
            s = *lastAny + 1;
        } else {
            return false;
        }
    }
    // Trailing '%' steps match empty text, so "ab%" matches "ab".
    while (s < steps_.size() && steps_[s].kind == Kind::Any)
        ++s;
    return s == steps_.size();
}

std::string translateCharacters(std::string_view text, std::string_view from, std::string_view to)
{
    const std::vector<std::string_view> sources = characters(from);
    const std::vector<std::string_view> targets = characters(to);
    std::string result;
    for (std::string_view character : characters(text)) {
        // The first place in `from` wins. A character maps to the one at the same place in `to`,
        // and is dropped when `to` is shorter: TRANSLATE("abc", "ab", "x") gives "xc".
        const auto found = std::find(sources.begin(), sources.end(), character);
        if (found == sources.end()) {
            result += character;
            continue;
        }
        const auto place = static_cast<std::size_t>(found - sources.begin());
        if (place < targets.size())
            result += targets[place];
    }
    return result;
}

}  // namespace engine
