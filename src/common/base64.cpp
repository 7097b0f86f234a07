/*
 * Encodes base64 and strictly decodes it, in two forms that share one encoder and one decoder: an
 * Alphabet gives the symbols and whether "=" padding is written and required. The encoder turns
 * each three bytes into four symbols and handles a short tail apart. The decoder picks a reverse
 * table built once per alphabet, strips padding, then packs six bits per symbol and checks the
 * unused bits of a short last group.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

namespace voxloom::base64 {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

struct Alphabet {
    std::string_view symbols;
    bool padded;
};

constexpr Alphabet kStandardForm{kStandard, true};
constexpr Alphabet kUrlForm{kUrlSafe, false};

// Maps each byte to its symbol's index, or -1 for any byte outside the alphabet, so the decoder
// rejects it with one lookup.
std::array<int, 256> reverse_table(std::string_view symbols) {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < symbols.size(); ++i) table[static_cast<unsigned char>(symbols[i])] = static_cast<int>(i);
    return table;
}

std::string encode(std::string_view bytes, const Alphabet& alphabet) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, read as four 6-bit indexes from the top: "Man" is 0x4D616E,
        // indexes 19, 22, 5, 46, so "TWFu".
        const std::uint32_t n = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16) |
                                (std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                                std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        for (int shift : {18, 12, 6, 0}) out += alphabet.symbols[(n >> shift) & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // One or two leftover bytes: one gives two symbols, two give three; "M" gives "TQ", plus "=="
    // in the padded form.
    std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += alphabet.symbols[(n >> 18) & 63];
    out += alphabet.symbols[(n >> 12) & 63];
    if (rest == 2) out += alphabet.symbols[(n >> 6) & 63];
    if (alphabet.padded) out.append(rest == 1 ? 2 : 1, '=');
    return out;
}

std::string character_error(char c, std::size_t offset) {
    std::string shown;
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) shown = std::string("'") + c + "'";
    else shown = "byte " + std::to_string(byte);
    return "invalid character " + shown + " at offset " + std::to_string(offset);
}

Result<std::string> decode(std::string_view text, const Alphabet& alphabet) {
    static const auto standard_table = reverse_table(kStandard);
    static const auto url_table = reverse_table(kUrlSafe);
    // The table is chosen by comparing the symbols with the standard ones; any other alphabet uses
    // the URL-safe table.
    const auto& table = alphabet.symbols == kStandard ? standard_table : url_table;

    // The symbols that carry data, and the padding that must complete the last group.
    std::size_t data_length = text.size();
    if (alphabet.padded) {
        if (text.size() % 4 != 0) return make_error("invalid length " + std::to_string(text.size()));
        while (data_length > 0 && text.size() - data_length < 2 && text[data_length - 1] == '=') --data_length;
    } else if (text.size() % 4 == 1) {
        // A length of 4k+1 leaves one symbol of 6 bits, too few for a byte.
        return make_error("invalid length " + std::to_string(text.size()));
    }
    const std::size_t tail = data_length % 4;
    if (alphabet.padded && tail == 1) return make_error("invalid padding");

    std::string out;
    out.reserve(data_length / 4 * 3 + 2);
    std::uint32_t group = 0;
    int filled = 0;
    for (std::size_t i = 0; i < data_length; ++i) {
        const int value = table[static_cast<unsigned char>(text[i])];
        // An "=" left among the data symbols fails here too, with its offset.
        if (value < 0) return make_error(character_error(text[i], i));
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++filled == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    // A short last group: 2 symbols give one byte, 3 give two; the unused low bits of the
    // last symbol must be zero, or the text is not the canonical encoding of any bytes.
    if (filled == 2) {
        // Two symbols hold 12 bits: the byte is the top 8, and the low 4 must be zero ("TQ" gives
        // 0x4D, "TR" fails).
        if ((group & 0x0F) != 0) return make_error(character_error(text[data_length - 1], data_length - 1));
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (filled == 3) {
        // Three symbols hold 18 bits: two bytes from the top 16, and the low 2 must be zero.
        if ((group & 0x03) != 0) return make_error(character_error(text[data_length - 1], data_length - 1));
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

}  // namespace

std::string encode_standard(std::string_view bytes) { return encode(bytes, kStandardForm); }
std::string encode_url_unpadded(std::string_view bytes) { return encode(bytes, kUrlForm); }
Result<std::string> decode_standard(std::string_view text) { return decode(text, kStandardForm); }
Result<std::string> decode_url_unpadded(std::string_view text) { return decode(text, kUrlForm); }

}  // namespace voxloom::base64
