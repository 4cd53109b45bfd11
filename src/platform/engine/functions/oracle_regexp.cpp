// ICU's RegexPattern holds the compiled expression; every call matches on its
// own RegexMatcher over the text in UTF-16, and converts positions to characters.
#include "platform/engine/functions/oracle_regexp.h"

#include "platform/engine/functions/oracle_values.h"

#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace engine {

namespace {

// Thrown for a position, occurrence or group number the functions reject; the message carries the
// rejected value.
[[noreturn]] void outOfRange(std::int64_t argument)
{
    throw OracleError("ORA-01428: argument '" + std::to_string(argument) + "' is out of range");
}

// Reads the letters in order, so a later 'c' clears an earlier 'i': "ic" is case-sensitive and
// "ci" is not. An empty parameter gives 0, ICU's default flags. Any other character, a blank
// included, throws ORA-01760.
std::uint32_t flagsOf(std::string_view matchParameter)
{
    std::uint32_t flags = 0;
    for (char c : matchParameter) {
        switch (c) {
        case 'i': flags |= UREGEX_CASE_INSENSITIVE; break;
        case 'c': flags &= ~static_cast<std::uint32_t>(UREGEX_CASE_INSENSITIVE); break;
        case 'n': flags |= UREGEX_DOTALL; break;
        case 'm': flags |= UREGEX_MULTILINE; break;
        case 'x': flags |= UREGEX_COMMENTS; break;
        default: throw OracleError("ORA-01760: illegal argument for function");
        }
    }
    return flags;
}

// Maps ICU's failure codes to the nearest Oracle error. Any status without its own case becomes
// ORA-12722 with ICU's error name appended.
[[noreturn]] void patternError(UErrorCode status)
{
    switch (status) {
    case U_REGEX_MISMATCHED_PAREN: throw OracleError("ORA-12725: unmatched parentheses in regular expression");
    case U_REGEX_MISSING_CLOSE_BRACKET: throw OracleError("ORA-12726: unmatched bracket in regular expression");
    case U_REGEX_INVALID_BACK_REF: throw OracleError("ORA-12727: invalid back reference in regular expression");
    case U_REGEX_INVALID_RANGE: throw OracleError("ORA-12728: invalid range in regular expression");
    case U_REGEX_PROPERTY_SYNTAX: throw OracleError("ORA-12729: invalid character class in regular expression");
    default:
        throw OracleError(std::string("ORA-12722: regular expression internal error: ") + u_errorName(status));
    }
}

// The characters equivalent to `letter` as a set's items (\x{...} each): those
// that sort as it when accents and case are ignored, as Oracle's [=a=] matches
// a, á, à, â, ã, ä, A, Á ...
std::string equivalentCharacters(std::string_view letter)
{
    const icu::UnicodeString base =
        icu::UnicodeString::fromUTF8(icu::StringPiece(letter.data(), static_cast<int32_t>(letter.size())));
    // The class must name exactly one code point, so "[==]" or "[=ab=]" throws ORA-12730.
    if (base.countChar32() != 1)
        throw OracleError("ORA-12730: invalid equivalence class in regular expression");
    // These statics are shared by every call and thread. The mutex is held for the whole lookup
    // and scan, so each distinct letter is scanned once.
    static std::mutex mutex;
    static std::map<UChar32, std::string> known;
    static std::unique_ptr<icu::Collator> collator;
    std::lock_guard lock(mutex);
    // A letter seen before returns its cached items. A new letter gets an empty entry, which the
    // scan below fills.
    auto [found, added] = known.try_emplace(base.char32At(0));
    if (!added)
        return found->second;
    if (!collator) {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw OracleError(std::string("ORA-12722: regular expression internal error: ") + u_errorName(status));
        // Primary strength compares base letters only, so 'a' equals 'Á' but not 'b'.
        collator->setStrength(icu::Collator::PRIMARY);
    }
    // Scans the Basic Multilingual Plane only, skipping surrogates and unassigned code points. The
    // letter itself is always kept. Each hit adds an item such as \x{00E1}, so [=a=] becomes a run
    // of escapes inside the surrounding brackets.
    for (UChar32 c = 0; c <= 0xFFFF; ++c) {
        if (U_IS_SURROGATE(c) || !u_isdefined(c))
            continue;
        UErrorCode status = U_ZERO_ERROR;
        if (c == base.char32At(0) || collator->compare(icu::UnicodeString(c), base, status) == UCOL_EQUAL) {
            char item[16];
            std::snprintf(item, sizeof item, "\\x{%04X}", static_cast<unsigned>(c));
            found->second += item;
        }
    }
    return found->second;
}

// The pattern as ICU reads it: each equivalence class [=x=] of a bracket
// expression spelled out, since ICU has none.
std::string withEquivalenceClasses(std::string_view pattern)
{
    // A pattern without "[=" is returned unchanged, with no scan.
    if (pattern.find("[=") == std::string_view::npos)
        return std::string(pattern);
    std::string out;
    bool inBracket = false;
    // Tracks whether the scan is inside a bracket expression. Escapes are copied in pairs, so "\["
    // never opens one.
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '\\' && next != '\0') {
            out += pattern.substr(i, 2);
            i += 2;
        } else if (!inBracket && c == '[') {
            inBracket = true;
            out += c;
            ++i;
            // A ']' first in the list (after '^') is one of its characters.
            if (i < pattern.size() && pattern[i] == '^')
                out += pattern[i++];
            if (i < pattern.size() && pattern[i] == ']')
                out += pattern[i++];
        } else if (inBracket && c == '[' && (next == '=' || next == ':' || next == '.')) {
            // Inside brackets, "[=", "[:" and "[." run to the matching "=]", ":]" or ".]". Only
            // equivalence classes are rewritten; the other two are copied for ICU to read.
            // Example: "[[=e=]x]" becomes "[", then e's items, then "x]".
            const size_t end = pattern.find(std::string{next, ']'}, i + 2);
            if (end == std::string_view::npos)
                throw OracleError("ORA-12726: unmatched bracket in regular expression");
            if (next == '=')
                out += equivalentCharacters(pattern.substr(i + 2, end - i - 2));
            else
                out += pattern.substr(i, end + 2 - i);
            i = end + 2;
        } else {
            // Any ']' other than a leading one closes the bracket expression.
            inBracket = inBracket && c != ']';
            out += c;
            ++i;
        }
    }
    return out;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    // toUTF8String appends to `out` and returns it.
    return text.toUTF8String(out);
}

// The text in UTF-16 and a matcher on it.
struct Subject {
    icu::UnicodeString text;
    // The matcher is created over `text`, so both live and move together in one Subject.
    std::unique_ptr<icu::RegexMatcher> matcher;

    // The UTF-16 index of character `position` (1-based); nothing past the end.
    std::optional<int32_t> index(std::int64_t position) const
    {
        // Position 0 or below throws ORA-01428. One past the last character is allowed, so an
        // empty match at the end can be found. For "abc", position 4 gives index 3 and position 5
        // gives nothing.
        if (position < 1)
            outOfRange(position);
        if (position - 1 > text.countChar32())
            return std::nullopt;
        // moveIndex32 steps over surrogate pairs, so a character outside the BMP is one position.
        return text.moveIndex32(0, static_cast<int32_t>(position - 1));
    }

    // Counts code points before `index` and adds one: in "a😀b", UTF-16 index 3 (the 'b') is
    // character 3.
    std::int64_t characterPosition(int32_t index) const { return text.countChar32(0, index) + 1; }

    // Moves to the occurrence-th match at or after `position`.
    bool find(std::int64_t position, std::int64_t occurrence)
    {
        if (occurrence < 1)
            outOfRange(occurrence);
        const std::optional<int32_t> start = index(position);
        if (!start)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        // find(start) resets the matcher and searches from `start`. Each later find() continues
        // after the previous match, so occurrences never overlap.
        if (!matcher->find(*start, status))
            return false;
        for (std::int64_t found = 1; found < occurrence; ++found)
            if (!matcher->find())
                return false;
        return true;
    }

    // The bounds of group `group` of the current match; nothing when it took no part.
    std::optional<std::pair<int32_t, int32_t>> group(std::int64_t group)
    {
        // Group 0 is the whole match; only 0 to 9 are accepted.
        if (group < 0 || group > 9)
            outOfRange(group);
        // A group number above the pattern's group count gives nothing rather than an error.
        if (group > matcher->groupCount())
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t start = matcher->start(static_cast<int32_t>(group), status);
        const int32_t end = matcher->end(static_cast<int32_t>(group), status);
        // A group that took no part has start -1. For example, group 2 of "(a)|(b)" gives -1 when
        // the match is "a".
        if (U_FAILURE(status) || start < 0)
            return std::nullopt;
        return std::make_pair(start, end);
    }
};

}  // namespace

// Each call builds a fresh Subject from this compiled pattern. One RegularExpression therefore
// serves many texts with no matcher state carried between calls.
struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;

    Subject subject(std::string_view text) const
    {
        Subject s;
        s.text = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        UErrorCode status = U_ZERO_ERROR;
        s.matcher.reset(pattern->matcher(s.text, status));
        if (U_FAILURE(status))
            patternError(status);
        return s;
    }
};

RegularExpression::RegularExpression(std::string_view pattern, std::string_view matchParameter)
    : compiled_(std::make_unique<Compiled>()), pattern_(pattern), matchParameter_(matchParameter)
{
    // Equivalence classes are expanded before the flags are read. A bad class therefore throws
    // before a bad match parameter does.
    const std::string readable = withEquivalenceClasses(pattern);
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(readable.data(), static_cast<int32_t>(readable.size())));
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    // `where` receives ICU's parse location; only `status` decides the error.
    compiled_->pattern.reset(icu::RegexPattern::compile(source, flagsOf(matchParameter), where, status));
    if (U_FAILURE(status))
        patternError(status);
}

RegularExpression::~RegularExpression() = default;

bool RegularExpression::readFrom(std::string_view pattern, std::string_view matchParameter) const
{
    // Compares the pattern as given, not the expanded one, so a caller can reuse this object for
    // an identical call.
    return pattern == pattern_ && matchParameter == matchParameter_;
}

bool RegularExpression::found(std::string_view text) const
{
    Subject s = compiled_->subject(text);
    // Searches the whole text from its start; there is no position argument here.
    return s.matcher->find();
}

std::int64_t RegularExpression::count(std::string_view text, std::int64_t position) const
{
    Subject s = compiled_->subject(text);
    if (!s.find(position, 1))
        return 0;
    std::int64_t matches = 1;
    // Counts non-overlapping matches from `position`: "aa" in "aaaa" gives 2, and in "aaa" gives
    // 1.
    while (s.matcher->find())
        ++matches;
    return matches;
}

std::string RegularExpression::substring(std::string_view text, std::int64_t position, std::int64_t occurrence,
                                         std::int64_t subexpression) const
{
    Subject s = compiled_->subject(text);
    if (!s.find(position, occurrence))
        return {};
    const auto bounds = s.group(subexpression);
    // Empty both when there is no such match and when the group took no part.
    return bounds ? utf8(s.text.tempSubStringBetween(bounds->first, bounds->second)) : std::string();
}

std::int64_t RegularExpression::position(std::string_view text, std::int64_t position, std::int64_t occurrence,
                                         bool after, std::int64_t subexpression) const
{
    Subject s = compiled_->subject(text);
    if (!s.find(position, occurrence))
        return 0;
    const auto bounds = s.group(subexpression);
    if (!bounds)
        return 0;
    // With `after`, the end index maps to the character following the match. Matching "b" in "abc"
    // gives 2, or 3 when `after`.
    return s.characterPosition(after ? bounds->second : bounds->first);
}

std::string RegularExpression::replace(std::string_view text, std::string_view replacement, std::int64_t position,
                                       std::int64_t occurrence) const
{
    // Occurrence 0 means every match, so only negative values are rejected here.
    if (occurrence < 0)
        outOfRange(occurrence);
    Subject s = compiled_->subject(text);
    const std::optional<int32_t> start = s.index(position);
    // A position past the end leaves the text unchanged.
    if (!start)
        return std::string(text);
    const icu::UnicodeString with =
        icu::UnicodeString::fromUTF8(icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size())));
    icu::UnicodeString out;
    int32_t copied = 0;
    UErrorCode status = U_ZERO_ERROR;
    bool more = s.matcher->find(*start, status);
    // `found` counts every match from `start`. With occurrence 2, the first match is counted and
    // kept, and only the second is replaced.
    for (std::int64_t found = 1; more; ++found, more = s.matcher->find()) {
        if (occurrence != 0 && found != occurrence)
            continue;
        // Copies the text from the previous replaced match's end up to this match. The first copy
        // starts at 0, so text before `position` is kept.
        out.append(s.text, copied, s.matcher->start(status) - copied);
        for (int32_t i = 0; i < with.length(); ++i) {
            const char16_t c = with.charAt(i);
            const char16_t next = i + 1 < with.length() ? with.charAt(i + 1) : u'\0';
            // "\n" inserts group n's text. A group above the count, or one that took no part,
            // inserts nothing.
            if (c == u'\\' && next >= u'1' && next <= u'9') {
                if (const auto bounds = s.group(next - u'0'))
                    out.append(s.text, bounds->first, bounds->second - bounds->first);
                ++i;
                continue;
            }
            // "\\" becomes one backslash; any other backslash is copied as it stands.
            if (c == u'\\' && next == u'\\')
                ++i;
            out.append(c);
        }
        copied = s.matcher->end(status);
        if (occurrence != 0)
            break;
    }
    // Appends the rest after the last replaced match, or the whole text when nothing was replaced.
    out.append(s.text, copied, s.text.length() - copied);
    return utf8(out);
}

}  // namespace engine
