/*
 * Compares dotted version texts by number: numbers_of splits a text at dots into values from
 * piece_value, and is_newer_version compares the two lists position by position.
 */
#include "app/updates/update_version.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"

namespace voxloom::app {
namespace {

// An unreadable piece counts as 0: " 7" gives 7, "+3" gives 3, "1rc" gives 0, and
// 18446744073709551616 overflows to 0.
std::uint64_t piece_value(std::string_view piece) {
    piece = text::trim(piece);
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return 0;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Rejects the digit before value * 10 + digit could exceed UINT64_MAX.
        if (value > (UINT64_MAX - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::uint64_t> numbers_of(std::string_view version) {
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        // Empty pieces still yield numbers: "" gives {0} and "1..2" gives {1, 0, 2}.
        numbers.push_back(piece_value(version.substr(start, dot == std::string_view::npos ? dot : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return numbers;
}

}  // namespace

bool is_newer_version(std::string_view candidate, std::string_view reference) {
    const auto a = numbers_of(candidate), b = numbers_of(reference);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::uint64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        // Missing positions count as 0, so 1.2 and 1.2.0 are equal and neither is newer. 0.1.25
        // beats 0.1.9 because 25 > 9.
        if (x != y) return x > y;
    }
    return false;
}

}  // namespace voxloom::app
