/*
 * Tests the UTF-8 text helpers: validation and lossy repair, trimming by Unicode white space,
 * counting and cutting by code points or by bytes on character boundaries, turning control and
 * invisible format characters into spaces or escapes, and percent decoding. The concepts and
 * static_asserts at the top are checked at compile time and fix which argument kinds the
 * view-returning functions accept. Each TEST runs a table of cases through the other functions.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

using namespace voxloom;

namespace {

// What each view-returning function takes: a string that dies with the call is refused at
// compile time, as the view returned would point into freed memory.
template <class T>
concept TrimTakes = requires(T&& t) { text::trim(std::forward<T>(t)); };
template <class T>
concept TrimStartTakes = requires(T&& t) { text::trim_start(std::forward<T>(t)); };
template <class T>
concept TrimEndTakes = requires(T&& t) { text::trim_end(std::forward<T>(t)); };
template <class T>
concept SplitLinesTakes = requires(T&& t) { text::split_lines(std::forward<T>(t)); };

// Lvalue strings, views and C strings must be accepted, while a std::string prvalue, const or not,
// must be rejected. Any signature change that lets a temporary string bind would stop this file
// from compiling.
static_assert(TrimTakes<const std::string&> && TrimTakes<std::string&> && TrimTakes<std::string_view> &&
              TrimTakes<const char*>);
static_assert(!TrimTakes<std::string> && !TrimTakes<const std::string>);
static_assert(TrimStartTakes<const std::string&> && !TrimStartTakes<std::string>);
static_assert(TrimEndTakes<const std::string&> && !TrimEndTakes<std::string>);
static_assert(SplitLinesTakes<const std::string&> && SplitLinesTakes<std::string_view> &&
              !SplitLinesTakes<std::string>);

}  // namespace

// Each bad byte gets its own replacement sequence. The three-byte overlong and surrogate cases
// each become three replacements, while the truncated pair keeps its valid second byte as "(". The
// final check requires that repair always yields valid UTF-8.
TEST(text, utf8_validity_and_lossy_repair) {
    struct Case { std::string input; bool valid; std::string repaired; };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"中文", true, "中文"},
        {"\xC3\x28", false, "\xEF\xBF\xBD("},            // truncated two-byte sequence
        {"\xE0\x80\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"a\xFF", false, "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text::is_valid_utf8(c.input), c.valid);
        EXPECT_EQ(text::to_valid_utf8(c.input), c.repaired);
        EXPECT_TRUE(text::is_valid_utf8(text::to_valid_utf8(c.input)));
    }
}

// Ideographic and no-break spaces are trimmed like ASCII blanks, but a leading zero-width space is
// kept. is_blank is true only when trimming leaves nothing, as in the first two cases.
TEST(text, trim_uses_unicode_white_space) {
    struct Case { std::string input; std::string trimmed; bool blank; };
    const Case cases[] = {
        {"", "", true},
        {"  \t\n", "", true},
        {"\xE3\x80\x80" "x" "\xC2\xA0", "x", false},  // ideographic space, no-break space
        {" a b ", "a b", false},
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x", false},  // zero-width space is not white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text::trim(c.input), c.trimmed);
        EXPECT_EQ(text::is_blank(c.input), c.blank);
    }
}

// Counts and cuts go by code points, so the multibyte characters count as one each. last_chars
// with a count beyond the length returns the whole string, and ascii_lower leaves the non-ASCII
// letter unchanged.
TEST(text, counts_and_cuts_by_scalar_values) {
    const std::string s = "ab中文é";
    EXPECT_EQ(text::char_count(s), 5u);
    EXPECT_EQ(text::first_chars(s, 3), "ab中");
    EXPECT_EQ(text::last_chars(s, 2), "文é");
    EXPECT_EQ(text::last_chars(s, 10), s);
    EXPECT_EQ(text::ascii_lower("OFF Ä"), "off Ä");
}

// first_bytes keeps the longest prefix of whole characters that fits in max_bytes. With 4 bytes,
// the three-byte character starting at offset 2 would end at 5, so only "ab" fits. With 8 bytes,
// the four-byte emoji ending at 9 still does not fit.
TEST(text, cuts_by_bytes_on_a_character_boundary) {
    struct Case {
        std::size_t max_bytes;
        std::string cut;
    };
    const std::string s = "ab中😀é";  // 2 + 3 + 4 + 2 bytes
    const Case cases[] = {{0, ""}, {1, "a"}, {4, "ab"}, {5, "ab中"}, {8, "ab中"}, {9, "ab中😀"}, {11, s}, {100, s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max_bytes);
        EXPECT_EQ(text::first_bytes(s, c.max_bytes), c.cut);
    }
}

TEST(text, control_characters_as_spaces_or_escapes) {
    struct Case {
        std::string input;
        std::string spaces;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain 中文", "plain 中文", "plain 中文"},
        {"a\tb\nc\rd", "a b c d", "a\\tb\\nc\\rd"},
        {"\x1b]0;t\x07", " ]0;t ", "\\x1b]0;t\\x07"},
        {"\x7f\u0085\u009f\u00a0", "   \u00a0", "\\x7f\\u0085\\u009f\u00a0"},
        {std::string("nul\0", 4), "nul ", "nul\\x00"},
        {"bad \xff byte", "bad \xff byte", "bad \xff byte"},
        // Layout controls: a title that reorders what follows it, or breaks its line.
        {"evil\u202Egpj.exe", "evil gpj.exe", "evil\\u202egpj.exe"},
        {"\u200F\u200E\u061C\u202A\u2066\u2069\u206F", "       ", "\\u200f\\u200e\\u061c\\u202a\\u2066\\u2069\\u206f"},
        {"a\u2028b\u2029c", "a b c", "a\\u2028b\\u2029c"},
        // Invisible format characters: two titles that look alike would differ.
        {"a\u200Bb\uFEFFc\u2060d\u00ADe\u180Ef", "a b c d e f",
         "a\\u200bb\\ufeffc\\u2060d\\u00ade\\u180ef"},
        {"tag\U000E0041\U000E007F end\u2064", "tag   end ", "tag\\U000e0041\\U000e007f end\\u2064"},
        // Joiners stay: emoji and scripts need them.
        {"\U0001F469\u200D\U0001F4BB \u200C", "\U0001F469\u200D\U0001F4BB \u200C",
         "\U0001F469\u200D\U0001F4BB \u200C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text::controls_as_spaces(c.input), c.spaces);
        EXPECT_EQ(text::escape_controls(c.input), c.escaped);
    }
}

// Only a percent sign followed by two hex digits is decoded. Otherwise the sign is copied and
// scanning resumes at the next character, which is why "%%41" gives "%A". Decoded bytes, even NUL,
// are written as they are.
TEST(text, percent_decoding_takes_two_hex_digits_of_either_case) {
    struct Case { std::string input; std::string decoded; };
    const Case cases[] = {
        {"a%20b", "a b"},
        {"%E4%B8%ad", "中"},
        {"%41%4a%4A", "AJJ"},
        {"100%", "100%"},          // nothing after the sign
        {"%4", "%4"},              // one digit only
        {"%g1%%41", "%g1%A"},      // not a digit, then a sign before a pair
        {"%00", std::string(1, '\0')},
        {"%FF", "\xFF"},           // bytes as named, not checked as UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text::percent_decode(c.input), c.decoded);
    }
    // hex_digit_value accepts either letter case and returns -1 for anything else, including a
    // byte above 0x7F; 'f' then '0' gives 15 * 16 + 0 = 240.
    for (char c : std::string("09afAF")) EXPECT_GE(text::hex_digit_value(c), 0) << c;
    EXPECT_EQ(text::hex_digit_value('f') * 16 + text::hex_digit_value('0'), 240);
    for (char c : std::string("gG/:@`\x80")) EXPECT_EQ(text::hex_digit_value(c), -1) << c;
}
