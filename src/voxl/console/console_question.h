#pragma once
// Questions to the user at the console: the question is one line on standard error, the
// answer one line of standard input, and only "y" or "Y" (white space around allowed)
// means yes.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/result.h"

namespace voxl {

// Standard input is an interactive terminal (not a pipe, a file or /dev/null).
bool stdin_is_console();

// One line of `in` without its line end. The end of input gives what was read before it
// (often nothing); the error is the system's text when reading fails.
voxloom::Result<std::string> read_answer_line(std::FILE* in = stdin);

// The answer, trimmed of white space, is exactly "y" or "Y".
bool is_yes_answer(std::string_view answer);

}  // namespace voxl
