/*
 * Turns a command's words into positionals, value options and flags, and renders the same option
 * table as aligned help rows. The table-based parse_command_args reduces the table to the names
 * that take a value and passes them to the name-based one. A word's fate depends only on that name
 * list, so a long name missing from it becomes a flag even if no table row knows it; unknown_flags
 * finds those later. Short forms come from one fixed list that both the parser and option_label
 * read.
 */
#include "voxl/console/command_args.h"

#include <algorithm>
#include <array>

namespace voxl {
namespace {

struct ShortForm {
    char letter;
    std::string_view long_name;
};

// Only these four letters exist. "-h" is a command word before the command only: after
// it, it is an unknown option like any other letter, and "--help" asks for the help.
constexpr std::array kShortForms{
    ShortForm{'f', "format"},
    ShortForm{'l', "language"},
    ShortForm{'m', "model"},
    ShortForm{'o', "output"},
};

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The label of an option in the help's left column: "-o, --output <dir>".
std::string option_label(const OptionSpec& option) {
    // An option without a short form is indented by four spaces, the width of "-o, ", so every
    // "--" lines up: "-o, --output <dir>" and "    --diarize".
    std::string label;
    if (const auto letter = short_form_of(option.name)) label = std::string("-") + *letter + ", ";
    else label = "    ";
    label += "--";
    label += option.name;
    if (option.takes_value()) {
        label += " <";
        label += option.value_name;
        label += ">";
    }
    return label;
}

}  // namespace

// A letter outside the four gives nothing, which the parser turns into an unknown-option error
// ("-h" included).
std::optional<std::string_view> long_name_of_short(char letter) {
    for (const ShortForm& form : kShortForms)
        if (form.letter == letter) return form.long_name;
    return std::nullopt;
}

std::optional<char> short_form_of(std::string_view long_name) {
    for (const ShortForm& form : kShortForms)
        if (form.long_name == long_name) return form.letter;
    return std::nullopt;
}

voxloom::Result<ParsedArgs> parse_command_args(const std::vector<std::string>& args,
                                               const std::vector<std::string>& value_options) {
    ParsedArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool has_next = i + 1 < args.size();
        // With no '=' the find gives npos, and substr then keeps the whole rest as the name.
        if (word.size() >= 2 && word.starts_with("--")) {
            // "--" alone gives the empty name: a flag like any other, not an end of options.
            const std::string rest = word.substr(2);
            const std::size_t eq = rest.find('=');
            const std::string name = rest.substr(0, eq);
            // A name that takes no value is a flag even when written with "=value": "--diarize=no"
            // records the flag "diarize" and drops "no", and "--help=x" gives "help".
            if (!contains(value_options, name)) {
                parsed.flags.insert(name);
                continue;
            }
            // "--output=" is accepted and stores an empty value.
            if (eq != std::string::npos) {
                parsed.options.emplace_back(name, rest.substr(eq + 1));
            } else if (has_next) {
                // The next word is the value whatever it looks like, "-x" included.
                parsed.options.emplace_back(name, args[++i]);
            } else {
                return voxloom::make_error("option --" + name + " requires a value");
            }
        } else if (word.size() == 2 && word[0] == '-' && word[1] != '-') {
            const auto long_name = long_name_of_short(word[1]);
            if (!long_name) return voxloom::make_error("unknown option '" + word + "'");
            if (!contains(value_options, *long_name)) {
                parsed.flags.insert(std::string(*long_name));
            } else if (has_next) {
                // A short option has no "=" spelling: its value is always the next word.
                parsed.options.emplace_back(std::string(*long_name), args[++i]);
            } else {
                return voxloom::make_error("option " + word + " requires a value");
            }
        } else {
            // A lone "-" (standard input), "-abc" and every plain word.
            parsed.positionals.push_back(word);
        }
    }
    return parsed;
}

voxloom::Result<ParsedArgs> parse_command_args(const std::vector<std::string>& args,
                                               std::span<const OptionSpec> table) {
    std::vector<std::string> value_options;
    for (const OptionSpec& option : table)
        if (option.takes_value()) value_options.emplace_back(option.name);
    return parse_command_args(args, value_options);
}

// Scanning from the back lets a later repeat win: "-o a -o b" gives "b".
std::optional<std::string> option_value(const ParsedArgs& parsed, std::string_view name) {
    for (auto it = parsed.options.rbegin(); it != parsed.options.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

std::vector<std::string> option_values(const ParsedArgs& parsed, std::string_view name) {
    std::vector<std::string> values;
    for (const auto& [option, value] : parsed.options)
        if (option == name) values.push_back(value);
    return values;
}

bool has_flag(const ParsedArgs& parsed, std::string_view name) {
    return parsed.flags.find(std::string(name)) != parsed.flags.end();
}

// flags is a std::set, so the result comes out sorted by name, each name once.
std::vector<std::string> unknown_flags(const ParsedArgs& parsed, std::span<const OptionSpec> table) {
    std::vector<std::string> unknown;
    for (const std::string& flag : parsed.flags) {
        if (flag.empty() || flag == "help") continue;
        const bool known = std::any_of(table.begin(), table.end(),
                                       [&flag](const OptionSpec& option) { return option.name == flag; });
        if (!known) unknown.push_back(flag);
    }
    return unknown;
}

// The first pass finds the widest label. Every row is two spaces, the label padded to that width,
// two spaces, then the help. For labels "-o, --output <dir>" (18) and "    --diarize" (13), width
// is 18, so the help starts at column 22 and continuation lines get 22 spaces.
std::string option_help_lines(std::span<const OptionSpec> table) {
    std::size_t width = 0;
    for (const OptionSpec& option : table) width = std::max(width, option_label(option).size());
    // Continuation lines of a help text start under the help column.
    const std::string continuation(2 + width + 2, ' ');
    std::string out;
    for (const OptionSpec& option : table) {
        std::string label = option_label(option);
        label.resize(width, ' ');
        std::string line = "  " + label + "  ";
        std::string_view help = option.help;
        for (;;) {
            const std::size_t end = help.find('\n');
            line += help.substr(0, end);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
            if (end == std::string_view::npos) break;
            // Each "\n" starts a new line under the help column; a help that ends in "\n" yields
            // one last empty line.
            help.remove_prefix(end + 1);
            line = continuation;
        }
    }
    return out;
}

}  // namespace voxl
