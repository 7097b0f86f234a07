#pragma once
// The option parser every voxl command uses for the words after its command word.
//
// A command describes its options once, as a table of OptionSpec rows; the parser reads
// which of them take a value, and the command's help text can list the same rows.
//
//   constexpr voxl::OptionSpec kOptions[] = {
//       {"output", "file", "write the result to <file>"},
//       {"to", "lang", "target language"},
//       {"help", "", "show this help"},
//   };
//   auto parsed = voxl::parse_command_args(args, kOptions);
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace voxl {

struct OptionSpec {
    // The long name, without "--".
    std::string_view name;
    // What the value is called in the help ("dir", "sec"); empty for an option without a value.
    std::string_view value_name;
    // The help text; a "\n" inside starts a continuation line.
    std::string_view help;

    constexpr bool takes_value() const { return !value_name.empty(); }
};

struct ParsedArgs {
    // Every word that is no option, in order.
    std::vector<std::string> positionals;
    // Every value option given, in order, repeats included, under its long name.
    std::vector<std::pair<std::string, std::string>> options;
    // The long names of the options given without a value.
    std::set<std::string> flags;
};

// The fixed short forms ("-f", "-l", "-m", "-o"), the same for every command.
std::optional<std::string_view> long_name_of_short(char letter);
std::optional<char> short_form_of(std::string_view long_name);

// Parses a command's words. `value_options` are the long names that take a value; every
// other long option is a flag. The error (no prefix) concerns the first bad word:
// "option --{} requires a value", "option -{} requires a value", "unknown option '-{}'".
voxloom::Result<ParsedArgs> parse_command_args(const std::vector<std::string>& args,
                                               const std::vector<std::string>& value_options);
// The same with the value options read from a command's option table.
voxloom::Result<ParsedArgs> parse_command_args(const std::vector<std::string>& args,
                                               std::span<const OptionSpec> table);

// The value of the last occurrence of `name`, or nothing.
std::optional<std::string> option_value(const ParsedArgs& parsed, std::string_view name);
// Every value given for `name`, in order (for options that may repeat).
std::vector<std::string> option_values(const ParsedArgs& parsed, std::string_view name);
bool has_flag(const ParsedArgs& parsed, std::string_view name);

// "--help" stood among the command's words (also as "--help=..."): the command prints its
// own help and does nothing else.
inline bool wants_help(const ParsedArgs& parsed) { return has_flag(parsed, "help"); }

// The flags given that the command's table does not know ("--diarise" for "--diarize"),
// in order of their names; "help" and the empty name of a lone "--" are always known.
std::vector<std::string> unknown_flags(const ParsedArgs& parsed, std::span<const OptionSpec> table);

// The option rows of a help text, one per table row, with their help aligned in a column:
//   "  -o, --output <dir>      Write one file per input into <dir>"
//   "      --diarize           Label who said what"
// Each line ends with a line feed.
std::string option_help_lines(std::span<const OptionSpec> table);

}  // namespace voxl
