/*
 * UTF-8 helpers built on one validator, valid_sequence_length, which accepts only well-formed
 * sequences: no overlong forms, no surrogates and nothing above U+10FFFF. decode_at turns each
 * ill-formed byte into U+FFFD and steps one byte, so every loop that advances with it makes
 * progress and counts a bad byte as one character. The counting, cutting, escaping and trimming
 * functions walk the text from its start this way. The remaining helpers work on ASCII bytes,
 * percent escapes or lines.
 */
#include "common/text.h"

#include <cstdio>

namespace voxloom::text {
namespace {

// Length of the well-formed sequence starting at s[pos], or 0 when it is ill-formed.
std::size_t valid_sequence_length(std::string_view s, std::size_t pos, char32_t* out) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    // lo and hi bound the second byte only. E0 needs at least A0, which refuses overlong
    // three-byte forms, and ED allows at most 9F, which refuses surrogates. F0 needs at least 90
    // and F4 allows at most 8F, which keeps values within U+10000 to U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so the lead range begins at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2; cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3; cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4; cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as ill-formed.
    if (pos + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
        // For E2 82 AC, cp starts at 2, then becomes (2<<6)|2 = 0x82, then (0x82<<6)|0x2C =
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    *out = cp;
    return len;
}

}  // namespace

// pos must be below s.size(); on return it points just past what was read.
char32_t decode_at(std::string_view s, std::size_t& pos) {
    char32_t cp = 0;
    const std::size_t len = valid_sequence_length(s, pos, &cp);
    if (len == 0) {
        // Only one byte is skipped, so a valid sequence right after a bad byte is still decoded.
        ++pos;
        return 0xFFFD;
    }
    pos += len;
    return cp;
}

// Expects a Unicode scalar value, as decode_at gives, and picks the sequence length from it.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        char32_t cp;
        const std::size_t len = valid_sequence_length(s, pos, &cp);
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

std::string to_valid_utf8(std::string_view s) {
    // Valid input is copied unchanged; otherwise each bad byte becomes U+FFFD, written as the
    // three bytes EF BF BD.
    if (is_valid_utf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t pos = 0; pos < s.size();) append_utf8(out, decode_at(s, pos));
    return out;
}

std::string with_invalid_bytes_shown(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t pos = 0; pos < s.size();) {
        char32_t cp = 0;
        const std::size_t len = valid_sequence_length(s, pos, &cp);
        if (len > 0) {
            out.append(s.substr(pos, len));
            pos += len;
            continue;
        }
        char escaped[5];
        // Each bad byte becomes four visible characters; byte FF, for instance, gives \xFF. The
        // buffer holds those four and the terminator.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(s[pos]));
        out += escaped;
        ++pos;
    }
    return out;
}

std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    // `n` counts decode steps, so each invalid byte counts as one character.
    for (std::size_t pos = 0; pos < s.size(); ++n) decode_at(s, pos);
    return n;
}

std::string first_chars(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < s.size(); ++i) decode_at(s, pos);
    return std::string(s.substr(0, pos));
}

std::string first_bytes(std::string_view s, std::size_t max_bytes) {
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        decode_at(s, pos);
        // Stops before a character that would cross max_bytes, so no sequence is cut: with
        // max_bytes 2 and "aé" (61 C3 A9), pos reaches 1, then 3 > 2, and "a" is kept.
        if (pos > max_bytes) break;
        end = pos;
    }
    return std::string(s.substr(0, end));
}

// Covers C0 controls, DEL and the C1 range 0x80 to 0x9F.
bool is_control(char32_t cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

namespace {

constexpr CodeRange kLayoutControls[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200B},    // zero width space
    {0x200E, 0x200F},    // left-to-right and right-to-left marks
    {0x2028, 0x2029},    // line and paragraph separators
    {0x202A, 0x202E},    // embeddings, overrides and their end
    {0x2060, 0x2064},    // word joiner and the invisible operators
    {0x2066, 0x206F},    // isolates, deprecated format characters
    {0xFEFF, 0xFEFF},    // zero width no-break space (byte order mark)
    {0xE0000, 0xE007F},  // tag characters
};

}  // namespace

std::span<const CodeRange> layout_control_ranges() { return kLayoutControls; }

bool is_layout_control(char32_t cp) {
    for (const CodeRange& range : kLayoutControls)
        if (cp >= range.first && cp <= range.last) return true;
    return false;
}

namespace {

// Each control character and layout control of `s` handed to `replace`, the rest copied.
template <typename Replace>
std::string with_controls_replaced(std::string_view s, Replace replace) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        const char32_t cp = decode_at(s, pos);
        // U+FFFD from a bad byte is neither kind, so the original one-byte slice is copied and the
        // raw byte is kept.
        if (is_control(cp) || is_layout_control(cp))
            replace(out, cp);
        else
            out.append(s.substr(start, pos - start));
    }
    return out;
}

}  // namespace

std::string controls_as_spaces(std::string_view s) {
    return with_controls_replaced(s, [](std::string& out, char32_t) { out += ' '; });
}

std::string escape_controls(std::string_view s) {
    return with_controls_replaced(s, [](std::string& out, char32_t cp) {
        if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else {
            char escaped[16];
            const auto value = static_cast<unsigned>(cp);
            if (cp < 0x80)
                std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
            else if (cp < 0x10000)
                std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
            else
                std::snprintf(escaped, sizeof escaped, "\\U%08x", value);
            out += escaped;
        }
    });
}

std::string last_chars(std::string_view s, std::size_t n) {
    const std::size_t total = char_count(s);
    // char_count takes a first pass over the text; the second pass skips total - n characters, so
    // with 5 characters and n = 2 it skips 3.
    if (n >= total) return std::string(s);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < total - n; ++i) decode_at(s, pos);
    return std::string(s.substr(pos));
}

bool is_white_space(char32_t cp) {
    switch (cp) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
        case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            // The range takes in U+2000 through U+200A; U+200B is not white space here.
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

std::string_view trim_start(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t next = pos;
        // decode_at advances a copy, so pos stays before the first non-white character.
        if (!is_white_space(decode_at(s, next))) break;
        pos = next;
    }
    return s.substr(pos);
}

std::string_view trim_end(std::string_view s) {
    // Walk forward, remembering where the last non-white character ended.
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        const char32_t cp = decode_at(s, pos);
        // `end` marks the point just past the last non-white character; text that is all white
        // space gives an empty view.
        if (!is_white_space(cp)) end = pos;
    }
    return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign needs two following characters to decode. Otherwise, or when a digit is
        // not hexadecimal, it is copied as is: "%4" and "%zz" stay unchanged, while "%41" gives
        // "A".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int high = hex_digit_value(s[i + 1]);
            const int low = hex_digit_value(s[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // One trailing \r is dropped, so CRLF text splits like LF text. A final newline adds no
        // empty line, because the loop ends at the text's end.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace voxloom::text
