#pragma once
// `voxl ocr <image|pdf|dir>... [options]`: images and PDF documents to Markdown text with
// the engine's OCR script, whose two output streams are relayed while it runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// The handler of the command: `args` are the words after "ocr". Returns the exit code:
// 0, the script's own code when it fails, 1 (the script could not run), 2 (usage),
// 4 (the script is missing).
int cmd_ocr(const std::vector<std::string>& args, const GlobalOptions& globals);

// What a standard-error line of the script shows: nothing for a blank line or one that
// begins with "[INFO]"; its progress line "OCR_PROGRESS <done> <total>" as
// "voxl: ocr page <done> of <total>" (nothing with --quiet, before the first page is
// done, or when there is nothing to do); its failure lines "OCR_FAILED: ..." and
// "OCR_DEPS_MISSING: ..." as error lines that say what failed; any other line as it is.
std::optional<std::string> shown_ocr_stderr_line(std::string_view line, bool quiet);

// The help text of `voxl ocr`.
std::string ocr_help_text();

}  // namespace voxl
