#pragma once
// UTF-8 text helpers. Every text in the programs is UTF-8 in a std::string.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/temporary_text.h"

namespace voxloom::text {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, <= U+10FFFF).
bool is_valid_utf8(std::string_view s);

// Replaces every ill-formed sequence by U+FFFD, as a lossy conversion to Unicode does.
std::string to_valid_utf8(std::string_view s);

// The bytes as a reader tells them apart: well-formed sequences as they are, each byte of an
// ill-formed one as "\xHH" (upper-case hex), so two texts that differ only there still differ.
std::string with_invalid_bytes_shown(std::string_view s);

// Number of Unicode scalar values (ill-formed bytes count one each).
std::size_t char_count(std::string_view s);

// First `n` scalar values of `s`.
std::string first_chars(std::string_view s, std::size_t n);
// Last `n` scalar values of `s`.
std::string last_chars(std::string_view s, std::size_t n);
// The longest start of `s` that holds whole scalar values in at most `max_bytes` bytes.
std::string first_bytes(std::string_view s, std::size_t max_bytes);

// Control characters: U+0000..U+001F and U+007F..U+009F.
bool is_control(char32_t cp);
// Invisible characters that reorder, break or hide in the text around them: the
// bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069), the deprecated format characters U+206A..U+206F, the line and
// paragraph separators U+2028, U+2029, and the invisible format characters (U+00AD,
// U+180E, U+200B, U+2060..U+2064, U+FEFF, the tag characters U+E0000..U+E007F). In a
// title they can make a name or a line read as something else, or two names that look
// alike differ. The joiners U+200C and U+200D are not among them: scripts and emoji need them.
bool is_layout_control(char32_t cp);
// The same characters as ranges, first and last included, in ascending order.
struct CodeRange {
    char32_t first;
    char32_t last;
};
std::span<const CodeRange> layout_control_ranges();
// Each control character and layout control replaced by one space: outside text (a title)
// fit to print on one line, where it can neither steer a terminal nor add a column or a
// line, nor reorder what follows it.
std::string controls_as_spaces(std::string_view s);
// Each control character and layout control written as an escape ("\n", "\r", "\t", else
// "\x1b", "\u0085", "\u202e" or "\U000e0041"); ill-formed bytes stay as they are.
std::string escape_controls(std::string_view s);

// Trimming of Unicode White_Space at both ends (or one end): a view into `s`.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
template <TemporaryString S>
std::string_view trim(S&& s) = delete;
template <TemporaryString S>
std::string_view trim_start(S&& s) = delete;
template <TemporaryString S>
std::string_view trim_end(S&& s) = delete;

// Blank: nothing left after trimming white space from both ends.
inline bool is_blank(std::string_view s) { return trim(s).empty(); }

// ASCII-only lower-casing (other bytes unchanged).
std::string ascii_lower(std::string_view s);

// The value of one hexadecimal digit, either case; -1 for any other byte.
int hex_digit_value(char c);

// Each "%" followed by two hexadecimal digits becomes the byte they name; any other "%"
// stays as it is. The bytes are not checked as UTF-8.
std::string percent_decode(std::string_view s);

// Decodes one scalar value at `pos`; returns the code point (U+FFFD for a bad byte) and
// advances `pos` past it.
char32_t decode_at(std::string_view s, std::size_t& pos);
void append_utf8(std::string& out, char32_t cp);

// Unicode White_Space property.
bool is_white_space(char32_t cp);

// The text's lines split at LF, one CR dropped from each; a final LF makes no last line.
// The lines are views into `text`.
std::vector<std::string_view> split_lines(std::string_view text);
template <TemporaryString S>
std::vector<std::string_view> split_lines(S&& text) = delete;

}  // namespace voxloom::text
