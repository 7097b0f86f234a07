#include "voxl/models/model_gate.h"

#include <string>
#include <vector>

#include "common/config.h"
#include "common/files.h"
#include "common/json.h"
#include "voxl/console/console_output.h"
#include "voxl/console/console_question.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/root_advice.h"

namespace voxl {
namespace {

// The folder of `key`'s files as the downloader reports it, or "".
std::string check_dir(const std::string& key) {
    const auto reply = run_model_downloader({"check", key});
    return reply ? voxloom::json::string_member(reply.value(), "dir").value_or("") : "";
}

std::string not_installed(const std::string& label, std::size_t missing) {
    return label + " is not installed (" + std::to_string(missing) + " file(s) missing)";
}

// Files an earlier version installed are replaced from the engine folder, without a
// question: nothing is downloaded, so --offline allows it too.
int refresh(const std::string& key, const std::string& label, const GlobalOptions& globals,
            const std::vector<std::string>& run_keys) {
    auto outcome = refresh_model(key);
    if (outcome && outcome.value().errors.empty()) {
        auto check = check_model(key);
        if (check && check.value().installed) {
            if (!globals.quiet) eprint_line("voxl: updated " + label + " from the engine folder");
            return kExitSuccess;
        }
    }
    if (outcome && outcome.value().in_progress) {
        // That download replaces the files itself: nothing is wrong with the folder.
        print_error(label + " is outdated and is being updated: " + outcome.value().errors);
        return kExitFailure;
    }
    print_error(label + " is outdated and could not be updated: " +
                (outcome ? outcome.value().errors : outcome.error()));
    if (const auto link = link_on_the_way(check_dir(key))) {
        // No update writes through it: the user's own link goes, another user's is left behind.
        print_link_advice(*link, run_keys);
        return kExitFailure;
    }
    // The roads install every model the root holds, so that the next run finds them all.
    const std::vector<std::string> keys =
        road_keys(outcome ? outcome.value().present_keys : std::vector<std::string>{}, run_keys);
    for (const std::string& line : own_root_advice(voxloom::config::models_root(), "<dir>", keys)) eprint_line(line);
    return kExitFailure;
}

// The files come from the installed packages or the engine folder, or from a mirror the
// user configured: an install, which is a download only in the last case.
int install(const std::string& key, const std::string& label, const std::vector<std::string>& run_keys) {
    eprint_line("voxl: installing " + label + " ...");
    const auto outcome = download_model(key);
    if (!outcome) {
        print_error(outcome.error());
        return kExitFailure;
    }
    if (!outcome.value().all_ok) {
        print_error(download_failure_text("installation of " + label + " did not complete", outcome.value()));
        if (!outcome.value().in_progress && !outcome.value().errors.empty()) print_link_advice(key, run_keys);
        return kExitModelMissing;
    }
    return kExitSuccess;
}

}  // namespace

GateConsole GateConsole::real() {
    return GateConsole{stdin_is_console, [] { return read_answer_line(stdin); }};
}

int ensure_model_installed(const std::string& key, const std::string& label, const GlobalOptions& globals,
                           const GateConsole& console, const std::vector<std::string>& run_keys) {
    std::vector<std::string> needed = {key};
    for (const std::string& other : run_keys)
        if (other != key) needed.push_back(other);
    const auto check = check_model(key);
    if (!check) {
        print_error(check.error());
        return kExitFailure;
    }
    if (check.value().installed) return kExitSuccess;
    const std::size_t missing = check.value().missing.size();
    if (missing > 0 && check.value().outdated == missing) return refresh(key, label, globals, needed);
    // No install can write into a root the user cannot write: the roads lead to one they can.
    const auto root = voxloom::config::models_root();
    const bool writable = root_is_writable(root);
    if (globals.offline) {
        print_error(not_installed(label, missing) + " and --offline was given");
        if (writable) eprint_line("  run '" + pull_command(needed) + "' first");
        else print_own_root_advice(needed);
        return kExitDownloadRefused;
    }
    if (!writable) {
        print_error(not_installed(label, missing) + ", and the models folder " + voxloom::files::path_text(root) +
                    " cannot be written");
        print_own_root_advice(needed);
        return kExitFailure;
    }
    if (globals.yes || globals.quiet) return install(key, label, needed);

    if (!console.is_interactive()) {
        print_error(not_installed(label, missing));
        eprint_line("  not running interactively — pass -y to install, or --offline to fail closed,");
        eprint_line("  or run '" + pull_command(needed) + "' first");
        return kExitDownloadRefused;
    }
    eprint_line(not_installed(label, missing) + ".");
    // Where model_downloader.py takes the files from: the folders of the installed Debian
    // packages (and the engine folder), else the mirror the user configured.
    eprint_line("Install now? This copies the model from files installed on this machine (Debian packages, "
                "the engine folder) or from the mirror in VOXLOOM_MODEL_MIRROR. [y/N] ");
    const auto answer = console.read_answer();
    if (!answer) return kExitFailure;
    if (!is_yes_answer(answer.value())) {
        eprint_line("aborted (model not installed)");
        return kExitDownloadRefused;
    }
    return install(key, label, needed);
}

}  // namespace voxl
