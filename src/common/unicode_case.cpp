/*
 * Lower-cases text one scalar value at a time with the wide-character tables of a C.UTF-8 locale
 * made once and shared. When that locale cannot be made, only ASCII letters change.
 */
#include "common/unicode_case.h"

#include <locale.h>
#include <wctype.h>

#include "common/text.h"

namespace voxloom::text {
namespace {

// The C library's case tables of the UTF-8 locale, independent of setlocale().
locale_t utf8_locale() {
    // The static initialiser runs once even across threads. A failed newlocale leaves a null
    // handle that unicode_lower checks on each call.
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

}  // namespace

std::string unicode_lower(std::string_view s) {
    const locale_t locale = utf8_locale();
    std::string out;
    out.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        char32_t cp = decode_at(s, pos);
        if (locale != static_cast<locale_t>(0)) cp = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(cp), locale));
        else if (cp < 0x80) cp = static_cast<char32_t>(ascii_lower(std::string(1, static_cast<char>(cp)))[0]);
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace voxloom::text
