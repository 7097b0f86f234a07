#pragma once
// Images and PDF documents for the OCR tests, made at test time by the Python fixtures of
// tests/engine/ocr_fixtures.py (PIL and reportlab, Debian's Python).
#include <filesystem>
#include <string>

namespace voxloom::testkit {

// One line of `text` (English or Chinese) as a PNG at `png`. Throws when it fails.
void make_line_image(const std::string& text, const std::filesystem::path& png);
// A PDF of `pages` scanned pages (page images only, no text layer). Throws when it fails.
void make_scanned_pdf(const std::filesystem::path& pdf, int pages);

// Text for comparing Chinese: no whitespace, full-width punctuation folded to ASCII
// (the fixtures' own rule, applied by Python).
std::string comparable_text(const std::string& text);

}  // namespace voxloom::testkit
