/*
 * Normalizes a language code: trimmed and lower-cased, kept when it is one to five letters a to z,
 * otherwise replaced by the fallback with a warning.
 */
#include "app/translation/language_code.h"

#include "common/json.h"
#include "common/logging.h"
#include "common/text.h"

namespace voxloom::app {

std::string normalize_lang_code(std::string_view code, std::string_view fallback) {
    const std::string lowered = text::ascii_lower(text::trim(code));
    const bool letters_only = lowered.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    if (!lowered.empty() && lowered.size() <= 5 && letters_only) return lowered;
    // The code is logged as a compact JSON string, so control characters in it appear escaped.
    log::warn(log::kTranslationManagerTarget, "[translation_manager] invalid lang=" +
                                                  json::to_compact(Json(std::string(code))) +
                                                  ", falling back to " + std::string(fallback));
    return std::string(fallback);
}

}  // namespace voxloom::app
