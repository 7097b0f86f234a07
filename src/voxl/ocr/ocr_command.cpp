// voxl ocr: parse → check inputs → find the script → run it, relaying both streams →
// its exit code.
#include "voxl/ocr/ocr_command.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/json.h"
#include "common/link_trust.h"
#include "common/listed_files.h"
#include "common/own_entries.h"
#include "common/engine_paths.h"
#include "common/process/child_runner.h"
#include "common/text.h"
#include "voxl/console/command_args.h"
#include "voxl/console/command_start.h"
#include "voxl/console/console_language.h"
#include "voxl/console/left_out_links.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/console/shown_name.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOcrScript = "ocr_engine.py";
constexpr const char* kDefaultOutput = "ocr_out";

// The command's options; --lang and --max-side take a value that is not used.
constexpr OptionSpec kOcrOptions[] = {
    {"output", "dir", ""}, {"manifest", "file", ""}, {"model", "key", ""}, {"lang", "text", ""},
    {"max-side", "number", ""}, {"vertical", "", ""}, {"help", "", ""},
};

// The script's arguments after its path, in the order it expects them. `cwd` is our own
// working folder: relative inputs and folders are meant relative to it, while the script
// runs in the engine folder.
std::vector<std::string> script_arguments(const ParsedArgs& parsed, const GlobalOptions& globals,
                                          const std::string& output, const std::string& cwd) {
    std::vector<std::string> out;
    if (!cwd.empty()) out.insert(out.end(), {"--cwd", cwd});
    for (const std::string& input : parsed.positionals) out.insert(out.end(), {"--input", input});
    out.insert(out.end(), {"--output", output});
    if (auto model = option_value(parsed, "model")) out.insert(out.end(), {"--model", *model});
    if (auto manifest = option_value(parsed, "manifest")) out.insert(out.end(), {"--manifest", *manifest});
    if (has_flag(parsed, "vertical")) out.push_back("--vertical");
    if (globals.json) out.push_back("--json");
    if (globals.quiet) out.push_back("--quiet");
    return out;
}

// The script's failure markers and what a reader is told in their place; the rest of the
// line (the input and the reason, or what is missing) follows.
constexpr std::pair<std::string_view, std::string_view> kFailureMarkers[] = {
    {"OCR_FAILED:", "OCR failed: "},
    {"OCR_DEPS_MISSING:", "OCR cannot run, this is missing: "},
};

// The system's part of the process layer's "failed to start {program}: {error}".
std::string start_error_detail(const std::string& error, const std::string& program) {
    const std::string prefix = "failed to start " + program + ": ";
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// The script writes a path on its lines as a JSON string (a line break in a name cannot
// end the line). A path at the start of `text` is shown as voxl shows every name (its control
// characters escaped, so that it stays on its line); `length` receives how much of `text` it
// took. Nothing when `text` does not start with one.
std::optional<std::string> shown_script_path(std::string_view text, std::size_t* length = nullptr) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::size_t end = 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) return std::nullopt;
    const std::string_view quoted = text.substr(0, end + 1);
    const voxloom::Json path = voxloom::Json::parse(quoted, nullptr, false);
    if (!path.is_string()) return std::nullopt;
    if (length) *length = quoted.size();
    return shown_name(path.get_ref<const std::string&>());
}

}  // namespace

std::optional<std::string> shown_ocr_stderr_line(std::string_view line, bool quiet) {
    if (line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) return std::nullopt;
    if (line.substr(0, 6) == "[INFO]") return std::nullopt;
    // The script's failure markers are meant for programs; a reader gets an error line.
    for (const auto& [marker, meaning] : kFailureMarkers) {
        if (!line.starts_with(marker)) continue;
        const std::string_view rest = voxloom::text::trim(line.substr(marker.size()));
        std::size_t taken = 0;
        if (auto path = shown_script_path(rest, &taken))
            return "voxl: error: " + std::string(meaning) + *path + std::string(rest.substr(taken));
        return "voxl: error: " + std::string(meaning) + std::string(rest);
    }
    // A link in a folder, left out by the script: "OCR_LINK_LEFT_OUT <why> <path>", <why>
    // the uid of another user who made it, "shared" for a link in a folder other users may
    // change, or "names:<N>" for a link of N names; the path a JSON string (a line break in a
    // name cannot end the line).
    constexpr std::string_view kLeftOut = "OCR_LINK_LEFT_OUT ";
    if (line.starts_with(kLeftOut)) {
        const std::string_view rest = line.substr(kLeftOut.size());
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::string(line);
        const auto number_in = [](std::string_view text) -> std::optional<unsigned long> {
            if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos)
                return std::nullopt;
            return std::strtoul(std::string(text).c_str(), nullptr, 10);
        };
        using Why = voxloom::files::DistrustedLink::Why;
        const std::string_view why = rest.substr(0, space);
        std::optional<voxloom::files::DistrustedLink> link;
        if (why == "shared") {
            link = voxloom::files::DistrustedLink{Why::shared_folder, 0, 1};
        } else if (why.starts_with("names:")) {
            if (const auto names = number_in(why.substr(6)))
                link = voxloom::files::DistrustedLink{Why::other_names, 0, static_cast<nlink_t>(*names)};
        } else if (const auto owner = number_in(why)) {
            link = voxloom::files::DistrustedLink{Why::other_user, static_cast<uid_t>(*owner), 1};
        }
        if (!link) return std::string(line);
        const std::string_view quoted = voxloom::text::trim(rest.substr(space + 1));
        std::size_t taken = 0;
        const auto shown = shown_script_path(quoted, &taken);
        if (!shown || taken != quoted.size()) return std::string(line);
        return "voxl: warning: " + left_out_link_notice(*shown, *link);
    }
    constexpr std::string_view kProgress = "OCR_PROGRESS ";
    if (!line.starts_with(kProgress)) return std::string(line);
    unsigned long done = 0, total = 0;
    char rest = 0;
    const std::string numbers(line.substr(kProgress.size()));
    if (std::sscanf(numbers.c_str(), "%lu %lu %c", &done, &total, &rest) != 2) return std::string(line);
    // The script reports the pages finished, 0 before the first: a page is counted once done.
    if (quiet || total == 0 || done == 0) return std::nullopt;
    return "voxl: ocr page " + std::to_string(std::min(done, total)) + " of " + std::to_string(total);
}

std::string ocr_help_text() {
    return "voxl ocr — images to RAG-ready text (local OCR, no network)\n"
           "\n"
           "USAGE\n"
           "  voxl ocr <image|pdf|dir>... [options]\n"
           "\n"
           "OPTIONS\n"
           "  -o, --output <dir>        output dir (default: ocr_out)\n"
           "      --manifest <file>     JSONL state file (default: <output>/manifest.jsonl)\n"
           "      --model <key>         v6small (default) | v6medium | v5mobile\n"
           "      --vertical            force vertical layout (columns right-to-left);\n"
           "                            default is auto-detect\n"
           "      --json                print one JSON summary to stdout instead of paths\n"
           "\n"
           "OUTPUT (same contract as download / grab)\n"
           "  <stem>.md     YAML front-matter (source_uri/source_title/source_type=image/\n"
           "                layout/order_by/engine/model/boxes/chars/ocr_at) + disclaimer + body\n"
           "  <stem>.txt    plain text\n"
           "  <stem>.json   boxes + texts + scores + layout (traceable, re-orderable)\n"
           "  manifest.jsonl  per-file state (status/layout/chars/seconds); done = skip\n"
           "  _index.md     index of everything produced\n"
           "\n"
           "STDOUT: absolute path of every .md produced;  STDERR: progress and summary.\n"
           "\n"
           "NOTES\n"
           "  Layout/reading order is decided by our own geometry layer (engine/voxloom_engine/ocr.py):\n"
           "  horizontal lines top-to-bottom, vertical columns right-to-left, with space\n"
           "  repair between latin fragments.\n"
           "  PDF: decided per page -- if the page already has a text layer (>= 30 chars) the text\n"
           "  is extracted directly (exact, fast); otherwise the page is rendered at 200 DPI and OCRd.\n"
           "\n"
           "EXAMPLES\n"
           "  voxl ocr -o ~/rag/ocr shot1.png shot2.png\n"
           "  voxl ocr --model v6medium -o ~/rag/ocr ~/screenshots\n"
           "  voxl ocr --vertical -o ~/rag/ocr page.jpg\n"
           "\n";
}

int cmd_ocr(const std::vector<std::string>& args, const GlobalOptions& globals) {
    const auto start = start_command(args, kOcrOptions, [] { return ocr_help_text(); });
    if (!start.args) return start.exit_code;
    const ParsedArgs& parsed = *start.args;
    if (parsed.positionals.empty()) {
        print_error("ocr needs at least one image or directory");
        eprint_line("usage: voxl ocr <image|pdf|dir>... [options]");
        return kExitUsage;
    }

    const fs::path script = voxloom::engine::engine_dir() / kOcrScript;
    std::error_code ec;
    if (!fs::exists(script, ec)) {
        print_error(voxloom::engine::shown_path(script) + " not found — the installation looks incomplete");
        return kExitDownloadRefused;
    }

    const std::string output = option_value(parsed, "output").value_or(kDefaultOutput);
    auto folder = voxloom::files::make_output_folder(output);
    if (!folder) {
        print_error(folder.error());
        return kExitFailure;
    }
    // The engine starts in the output folder held open here, and writes into that folder
    // whatever is put at its name once it has been looked at.
    auto output_dir = voxloom::files::hold_folder(output);
    if (!output_dir) {
        print_error(output_dir.error());
        return kExitFailure;
    }
    // The folder of a manifest the user names is held here by the same walk, and the engine
    // reaches it through this process's open folder (/proc/<pid>/fd/<n>), never by its name.
    voxloom::UniqueFd manifest_dir;
    std::string manifest_through;
    if (auto manifest = option_value(parsed, "manifest")) {
        auto held = voxloom::files::hold_folder(fs::path(*manifest).parent_path());
        if (!held) {
            print_error(held.error());
            return kExitFailure;
        }
        auto through = voxloom::files::path_through_proc(held.value().get());
        if (!through) {
            print_error(through.error());
            return kExitFailure;
        }
        manifest_dir = std::move(held.value());
        manifest_through = std::move(through.value());
    }
    const fs::path cwd = fs::current_path(ec);
    voxloom::ChildCommand command = voxloom::engine::build_python_command(script.parent_path(), script);
    for (std::string& word : script_arguments(parsed, globals, output, ec ? std::string() : cwd.string()))
        command.args.push_back(std::move(word));
    command.args.push_back("--output-held");
    command.working_dir_fd = output_dir.value().get();
    if (manifest_dir) command.args.insert(command.args.end(), {"--manifest-held", manifest_through});
    // The Markdown's headings and notices in the run's language.
    command.set_env("VOXLOOM_TEXT_LANGUAGE", console_language() == ConsoleLanguage::Chinese ? "zh" : "en");

    if (!globals.quiet)
        eprint_line("voxl: ocr " + std::to_string(parsed.positionals.size()) + " item(s) → " + shown_name(output));

    // Both streams are read at once, line by line, each line passed on as it arrives;
    // a line that is not valid UTF-8 is passed on with U+FFFD in place of the bad bytes.
    voxloom::RunOptions options;
    options.on_stdout_line = [](std::string_view line) {
        print_stdout(std::string(line) + "\n");
        std::fflush(stdout);
    };
    options.on_stderr_line = [quiet = globals.quiet](std::string_view line) {
        if (const auto shown = shown_ocr_stderr_line(line, quiet)) eprint_line(voxloom::engine::with_shown_paths(*shown));
    };
    auto result = voxloom::run_process(command, options);
    if (!result) {
        print_error("failed to start the OCR engine: " + start_error_detail(result.error(), command.program));
        return kExitFailure;
    }
    const voxloom::ExitStatus& status = result.value().status;
    if (!status.exit_code) {
        print_error("the OCR engine ended without an exit code (" + status.describe() + ")");
        return kExitFailure;
    }
    if (*status.exit_code != 0 && !globals.quiet)
        eprint_line("voxl: ocr finished with exit code " + std::to_string(*status.exit_code));
    return *status.exit_code;
}

}  // namespace voxl
