/*
 * Parses a multipart/form-data body that is already in memory, with no copying of part contents.
 * multipart_boundary takes the boundary from the Content-Type value. find_form_part walks the body
 * from one delimiter to the next and reads each part's headers through split, strip_quotes and
 * read_disposition. It returns the first part with the wanted name, and that part's content is a
 * view into the caller's body. upload_extension builds a saved upload's extension from the part's
 * filename, filtered by upload_safe_text.
 */
#include "voxl/serve/multipart.h"

#include <vector>

#include "common/file_extension.h"
#include "common/text.h"

namespace voxl::serve {
namespace {

namespace text = voxloom::text;

// Removes every leading and every trailing double quote, not just one pair: "\"\"a\"" gives "a".
// Quotes inside the text stay.
std::string_view strip_quotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') s.remove_prefix(1);
    while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

// Always returns at least one piece. Empty input gives one empty piece, "a;;b" gives "a", "", "b",
// and a trailing separator adds an empty last piece.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto at = s.find(separator);
        pieces.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        s.remove_prefix(at + 1);
    }
}

void read_disposition(std::string_view headers, FormPart& part) {
    for (std::string_view line : split(headers, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = text::trim(line);
        constexpr std::string_view kDisposition = "Content-Disposition:";
        // The header name is matched with its case as written, so "content-disposition:" is
        // skipped.
        if (line.substr(0, kDisposition.size()) != kDisposition) continue;
        for (std::string_view piece : split(line.substr(kDisposition.size()), ';')) {
            piece = text::trim(piece);
            // "filename=" does not start with "name=", so the two branches never catch the same
            // piece.
            if (piece.starts_with("name=")) part.name = std::string(strip_quotes(piece.substr(5)));
            else if (piece.starts_with("filename=")) part.filename = std::string(strip_quotes(piece.substr(9)));
        }
    }
}

}  // namespace

std::optional<std::string> multipart_boundary(std::string_view content_type) {
    for (std::string_view piece : split(content_type, ';')) {
        piece = text::trim(piece);
        if (piece.size() > 8 && piece.starts_with("boundary=")) return std::string(strip_quotes(piece.substr(9)));
    }
    return std::nullopt;
}

// Trace with boundary "B": for "--B\r\nContent-Disposition: form-data;
// name=\"f\"\r\n\r\nhi\r\n--B--", the delimiter is found at 0 and pos becomes 3, then 5 after the
// CRLF. The content starts after the blank line and ends at the next "--B", less its CRLF, which
// gives "hi".
std::optional<FormPart> find_form_part(std::string_view body, std::string_view boundary, std::string_view field) {
    const std::string delimiter = "--" + std::string(boundary);
    std::size_t pos = 0;
    for (;;) {
        const auto found = body.find(delimiter, pos);
        if (found == std::string_view::npos) return std::nullopt;
        pos = found + delimiter.size();
        // A delimiter followed by "--" is the closing one, so no part follows it.
        if (body.size() - pos >= 2 && body.substr(pos, 2) == "--") return std::nullopt;
        if (body.size() - pos >= 2 && body.substr(pos, 2) == "\r\n") pos += 2;
        if (body.size() - pos < 4) return std::nullopt;
        const auto headers_end = body.find("\r\n\r\n", pos);
        if (headers_end == std::string_view::npos) return std::nullopt;
        const std::size_t content_start = headers_end + 4;
        const auto next = body.find(delimiter, content_start);
        if (next == std::string_view::npos) return std::nullopt;
        std::size_t content_end = next;
        if (content_end >= content_start + 2 && body.substr(content_end - 2, 2) == "\r\n") content_end -= 2;

        FormPart part;
        read_disposition(body.substr(pos, headers_end - pos), part);
        if (part.name == field) {
            part.content = body.substr(content_start, content_end - content_start);
            return part;
        }
        // The next search starts where this content ended, so it finds the delimiter that closed
        // this part.
        pos = content_end;
    }
}

std::string upload_safe_text(std::string_view input) {
    std::string out;
    for (std::size_t pos = 0; pos < input.size();) {
        // pos moves forward only through decode_at, which reads one character, so a multi-byte
        // character becomes one "_", not one per byte.
        const char32_t cp = text::decode_at(input, pos);
        // Example: "tar.gz" becomes "tar_gz".
        const bool keep = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
        out += keep ? static_cast<char>(cp) : '_';
    }
    return out;
}

std::string upload_extension(const std::optional<std::string>& filename) {
    if (!filename) return "bin";
    std::string_view name = *filename;
    // Only the last path component is kept: "dir\\clip.wav" becomes "clip.wav".
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const auto extension = voxloom::file_extension(name);
    if (!extension) return "bin";
    std::string mapped = upload_safe_text(*extension);
    // Each character maps to one output byte, so a 20-character extension is cut to 16.
    if (mapped.size() > kMaxUploadExtensionChars) mapped.resize(kMaxUploadExtensionChars);
    return mapped.empty() ? "bin" : mapped;
}

}  // namespace voxl::serve
