#pragma once
// `voxl ocr <image|pdf|dir>... [options]`: images and PDF documents to Markdown text with
// the engine's OCR script, whose two output streams are relayed while it runs.
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// The handler of the command: `args` are the words after "ocr". Returns the exit code:
// 0, the script's own code when it fails, 1 (the script could not run), 2 (usage),
// 4 (the script is missing).
int cmd_ocr(const std::vector<std::string>& args, const GlobalOptions& globals);

// Whether a standard-error line of the script is shown: not blank, and not one that
// begins with "[INFO]".
bool shows_ocr_stderr_line(std::string_view line);

// The help text of `voxl ocr`.
std::string ocr_help_text();

}  // namespace voxl
