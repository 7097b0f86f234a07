#pragma once
// The commands of voxl: which first word runs which handler, and which global flags the
// handler is given.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

// A command handler gets the words after its command word and returns the exit code.
using CommandHandler = int (*)(const std::vector<std::string>& args, const GlobalOptions& globals);

// The global flags a handler is given; the others reach it as false.
struct GlobalFlagsPassed {
    bool offline = false;
    bool yes = false;
    bool quiet = false;
    bool json = false;
};

struct CommandRow {
    std::string_view word;
    CommandHandler handler;  // never null
    GlobalFlagsPassed passes;
};

std::span<const CommandRow> command_table();

// The row whose word equals `word` exactly (case-sensitive), or nothing.
const CommandRow* find_command(std::string_view word);

// `globals` with the flags the row does not pass turned off.
GlobalOptions globals_for(const CommandRow& row, const GlobalOptions& globals);

}  // namespace voxl
