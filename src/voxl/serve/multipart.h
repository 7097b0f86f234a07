#pragma once
// The multipart/form-data reader of the transcription endpoint (pure functions over a
// body already received).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/temporary_text.h"

namespace voxl::serve {

// The boundary of a Content-Type value: the first ";"-separated piece, trimmed, that is
// longer than 8 bytes and begins with "boundary=" (lower case), without its surrounding
// double quotes; nothing without one. The media type itself is not looked at.
std::optional<std::string> multipart_boundary(std::string_view content_type);

struct FormPart {
    std::string name;
    std::optional<std::string> filename;  // the `filename` parameter, quotes removed
    std::string_view content;             // points into the body
};

// The first complete part named `field` (exact match): a part counts only when another
// delimiter follows its content. Headers are split at LF (CR removed); only a line that
// begins with "Content-Disposition:" exactly is read, its ";"-separated pieces
// `name=` and `filename=` giving the name and filename (later ones win).
std::optional<FormPart> find_form_part(std::string_view body, std::string_view boundary, std::string_view field);
template <voxloom::TemporaryString S>
std::optional<FormPart> find_form_part(S&& body, std::string_view boundary, std::string_view field) = delete;

// Every ASCII letter and digit kept, every other character (non-ASCII ones included)
// replaced by one "_".
std::string upload_safe_text(std::string_view text);

// The longest extension kept for a saved upload, in characters.
inline constexpr std::size_t kMaxUploadExtensionChars = 16;

// The extension of the saved copy of an upload named `filename`: the text after the last
// "." of its last path component ("/" and "\" both separate), mapped by upload_safe_text
// and cut to kMaxUploadExtensionChars; "bin" when there is none or it is empty.
std::string upload_extension(const std::optional<std::string>& filename);

}  // namespace voxl::serve
