/*
 * Holds the command table as a constexpr array that is searched linearly by first word. Each row
 * names a handler and the global flags it may see. globals_for ANDs the row's mask with the flags
 * parsed from the line, so a handler never gets a flag its row does not pass. help and version are
 * defined here as plain handlers that receive no flags.
 */
#include "voxl/cli/command_table.h"

#include <algorithm>
#include <array>

#include "voxl/cli/usage.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/grab/grab_command.h"
#include "voxl/live/live_command.h"
#include "voxl/models/doctor_command.h"
#include "voxl/models/models_command.h"
#include "voxl/ocr/ocr_command.h"
#include "voxl/online/download_command.h"
#include "voxl/online/probe_command.h"
#include "voxl/serve/serve_command.h"
#include "voxl/transcribe/transcribe_command.h"
#include "voxl/translate/text_commands.h"

namespace voxl {
namespace {

// The field order is offline, yes, quiet, json; designated initializers leave the unnamed fields
// false.
constexpr GlobalFlagsPassed kAllFlags{true, true, true, true};
constexpr GlobalFlagsPassed kNoFlags{};
constexpr GlobalFlagsPassed kQuietJson{.quiet = true, .json = true};
constexpr GlobalFlagsPassed kQuietOnly{.quiet = true};
constexpr GlobalFlagsPassed kJsonOnly{.json = true};

// "help", "-h", "--help": the general usage text; the words after it are ignored.
int cmd_help(const std::vector<std::string>&, const GlobalOptions&) {
    print_stdout(usage_text());
    return kExitSuccess;
}

// "-V", "--version".
int cmd_version(const std::vector<std::string>&, const GlobalOptions&) {
    print_stdout(version_line() + "\n");
    return kExitSuccess;
}

// Several words may share a handler; find_command returns the first match, so a repeated word
// would hide later rows.
constexpr std::array kCommands{
    CommandRow{"transcribe", cmd_transcribe, kAllFlags},
    CommandRow{"download", cmd_download, kQuietJson},
    CommandRow{"probe", cmd_probe, kQuietJson},
    CommandRow{"grab", cmd_grab, kQuietJson},
    CommandRow{"ocr", cmd_ocr, kQuietJson},
    CommandRow{"translate", cmd_translate, kQuietOnly},
    CommandRow{"restore", cmd_restore, kQuietOnly},
    CommandRow{"live", cmd_live, kAllFlags},
    CommandRow{"models", cmd_models, kAllFlags},
    CommandRow{"doctor", cmd_doctor, kJsonOnly},
    CommandRow{"serve", cmd_serve, kQuietOnly},
    CommandRow{"help", cmd_help, kNoFlags},
    CommandRow{"-h", cmd_help, kNoFlags},
    CommandRow{"--help", cmd_help, kNoFlags},
    CommandRow{"-V", cmd_version, kNoFlags},
    CommandRow{"--version", cmd_version, kNoFlags},
};
// Checked at compile time, so a row with a null handler fails the build.
static_assert(std::ranges::all_of(kCommands, [](const CommandRow& row) { return row.handler != nullptr; }));

}  // namespace

std::span<const CommandRow> command_table() { return kCommands; }

const CommandRow* find_command(std::string_view word) {
    for (const CommandRow& row : kCommands)
        if (row.word == word) return &row;
    return nullptr;
}

GlobalOptions globals_for(const CommandRow& row, const GlobalOptions& globals) {
    // Example: for doctor (json only), --json --quiet gives json true and quiet false.
    return GlobalOptions{
        .offline = row.passes.offline && globals.offline,
        .yes = row.passes.yes && globals.yes,
        .quiet = row.passes.quiet && globals.quiet,
        .json = row.passes.json && globals.json,
    };
}

}  // namespace voxl
