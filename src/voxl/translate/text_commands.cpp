// voxl translate / voxl restore: parse → help → read the input → check it is not blank →
// run the task on the translation engine → print or write the result.
#include "voxl/translate/text_commands.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "common/files.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/result.h"
#include "common/text.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/shown_name.h"
#include "voxl/engine/engine_task.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr OptionSpec kTranslateOptions[] = {{"output", "file", ""}, {"to", "lang", ""}, {"from", "lang", ""}};
constexpr OptionSpec kRestoreOptions[] = {{"output", "file", ""}, {"glossary", "terms", ""}, {"context", "text", ""}};

constexpr const char* kTranslateUsage = "usage: voxl translate <file|-> [--from zh] [--to en] [-o out.txt]";
constexpr const char* kRestoreUsage =
    "usage: voxl restore <file|-> [--glossary <terms>] [--context <text>] [-o out.txt]";

// What differs between the two commands.
struct TextCommand {
    std::string_view word;
    std::span<const OptionSpec> options;
    std::string_view usage;
    std::string (*help)();
    // The task on the text; the error is printed after "voxl: error: ".
    voxloom::Result<std::string> (*run)(const std::string& text, const ParsedArgs& parsed);
};

voxloom::Result<std::string> run_translate(const std::string& text, const ParsedArgs& parsed) {
    auto result = translate_via_engine(text, option_value(parsed, "from").value_or("auto"),
                                       option_value(parsed, "to").value_or("en"));
    if (!result) return voxloom::make_error("translation failed: " + result.error());
    return result;
}

voxloom::Result<std::string> run_restore(const std::string& text, const ParsedArgs& parsed) {
    auto as_json = [](const std::optional<std::string>& value) {
        return value ? voxloom::Json(*value) : voxloom::Json(nullptr);
    };
    return run_engine_task(text, {{"command", "restore"},
                                  {"glossary", as_json(option_value(parsed, "glossary"))},
                                  {"context", as_json(option_value(parsed, "context"))}});
}

// The input as UTF-8 text, or the message of step "cannot read".
voxloom::Result<std::string> read_input(const std::string& where) {
    if (where == "-") {
        std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        if (std::cin.bad() || !voxloom::text::is_valid_utf8(text)) return voxloom::make_error("cannot read stdin");
        return text;
    }
    int error = 0;
    auto text = voxloom::files::read_all(where, &error);
    if (!text) return voxloom::make_error("cannot read " + where + ": " + voxloom::os_error_text(error));
    if (!voxloom::text::is_valid_utf8(*text))
        return voxloom::make_error("cannot read " + where + ": stream did not contain valid UTF-8");
    return std::move(*text);
}

// Creates or replaces `path` with exactly `content`: a new file takes the name, so that a
// link placed there (the folder may be shared) is replaced, never written through. The
// folder is held as every writer holds its output folder: a link another user put at its
// name is refused, and one put there once it was looked at takes nothing.
voxloom::Status write_output(const std::string& path, const std::string& content) {
    const fs::path file(path);
    int failed = 0;
    auto folder = voxloom::files::hold_folder(file.parent_path(), false, &failed);
    if (!folder)
        return voxloom::make_error(failed ? "cannot write " + path + ": " + voxloom::os_error_text(failed) : folder.error());
    if (auto written = voxloom::files::write_atomic_at(folder.value().get(), file.filename().string(), content); !written)
        return voxloom::make_error("cannot write " + path + ": " + written.error());
    return {};
}

int run_text_command(const TextCommand& command, const std::vector<std::string>& args, const GlobalOptions& globals) {
    const auto start = start_command(args, command.options, [&command] { return command.help(); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& parsed = *start.args;
    if (parsed.positionals.empty()) {
        print_error(std::string(command.word) + " needs a text file (or - for stdin)");
        eprint_line(command.usage);
        return kExitUsage;
    }
    auto text = read_input(parsed.positionals.front());
    if (!text) {
        print_error(text.error());
        return kExitFailure;
    }
    if (voxloom::text::is_blank(text.value())) {
        print_error("input is empty");
        return kExitFailure;
    }
    auto result = command.run(text.value(), parsed);
    if (!result) {
        print_error(result.error());
        return kExitFailure;
    }
    if (auto output = option_value(parsed, "output")) {
        if (auto written = write_output(*output, result.value()); !written) {
            print_error(written.error());
            return kExitFailure;
        }
        if (!globals.quiet) eprint_line("wrote " + shown_name(*output));
        return kExitSuccess;
    }
    std::string shown = std::move(result).value();
    if (!shown.ends_with('\n')) shown += '\n';
    print_stdout_exact(shown);
    return kExitSuccess;
}

}  // namespace

// Both commands send the text to a cloud service; where it is set is the same for both.
constexpr const char* kServiceHelp =
    "\n"
    "The text goes to a cloud service that speaks the OpenAI chat API. Set it with\n"
    "  VOXLOOM_CLOUD_BASE      the service's base address (https://.../v1)\n"
    "  VOXLOOM_CLOUD_KEY       its API key (or VOXLOOM_CLOUD_KEY_FILE, a file that holds it)\n"
    "  VOXLOOM_CLOUD_MODEL     the model to ask\n"
    "or in the desktop program under Settings > Translation & Restore (the same settings file).\n";

std::string translate_help_text() {
    return std::string(kTranslateUsage) + "\n\nTranslates a text file (or stdin with -).\n" + kServiceHelp;
}

std::string restore_help_text() {
    return std::string(kRestoreUsage) +
           "\n"
           "\n"
           "Restores an ASR transcript: fixes homophone / proper-noun / digit mistakes,\n"
           "missing or duplicated characters and punctuation — WITHOUT rewriting it.\n"
           "\n"
           "Fail-safe: if the model rewrites too much, the ORIGINAL text is returned unchanged.\n"
           "--glossary  slash-separated terms (e.g. \"Ada Park/Tomas Reyes/Lin Wei\") used only to judge mis-hearings\n"
           "--context   one line of background (speaker / topic), used only to judge mis-hearings\n" +
           kServiceHelp;
}

int cmd_translate(const std::vector<std::string>& args, const GlobalOptions& globals) {
    static constexpr TextCommand kCommand{"translate", kTranslateOptions, kTranslateUsage, translate_help_text,
                                          run_translate};
    return run_text_command(kCommand, args, globals);
}

int cmd_restore(const std::vector<std::string>& args, const GlobalOptions& globals) {
    static constexpr TextCommand kCommand{"restore", kRestoreOptions, kRestoreUsage, restore_help_text, run_restore};
    return run_text_command(kCommand, args, globals);
}

}  // namespace voxl
