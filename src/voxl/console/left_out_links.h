#pragma once
// The warning a folder walk gives for each symbolic link it leaves out (voxl transcribe's
// folders, and the folders the OCR script lists for voxl ocr; files::link_distrust), in the
// run's language:
//   "voxl: warning: left out S/leak.wav: it is a symbolic link of another user (uid 4343)"
//   "voxl: warning: 已略过 S/leak.wav：这是另一个用户（uid 4343）的符号链接，不跟随"
//   "voxl: warning: left out S/last.wav: it is a symbolic link in a folder other users may change"
#include <sys/types.h>

#include <string>

#include "common/link_trust.h"

namespace voxl {

std::string left_out_link_notice(const std::string& shown, const voxloom::files::DistrustedLink& link);

// Prints that notice through print_warning (also under --quiet: an input was left out).
void warn_link_left_out(const std::string& shown, const voxloom::files::DistrustedLink& link);

}  // namespace voxl
