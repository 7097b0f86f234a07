/*
 * Implements the `voxl models` sub-commands. cmd_models picks a row of a static table by the first
 * word, or "list" when there is none. run_sub_command parses the remaining words, refuses options
 * the row does not know, and tells the config layer not to write for rows that only report; then
 * it calls the row's handler. Most handlers ask the downloader script for JSON about each catalog
 * key ("check-all" or "check") and print text or JSON from it. The models root is read from the
 * config at each use rather than kept here.
 */
#include "voxl/models/models_command.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/files.h"
#include "common/folder_size.h"
#include "common/json.h"
#include "common/own_entries.h"
#include "common/system_memory.h"
#include "common/text.h"
#include "voxl/console/command_args.h"
#include "voxl/console/console_output.h"
#include "voxl/console/console_question.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/models_root_move.h"
#include "voxl/models/root_advice.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;
using voxloom::OrderedJson;

// The engine's memory at its peak: a long recording is decoded by up to 8 decoder processes
// of about 105 MB each, within a budget of 1400 MB for all of them, plus the engine itself.
constexpr std::uint64_t kPeakRequirementBytes = 1536ULL * 1024 * 1024;

// Filesystem names need not be valid UTF-8, so every path is converted before it reaches the
// console or a JSON document.
std::string path_text(const fs::path& path) { return voxloom::text::to_valid_utf8(path.string()); }

// Pads by counted characters, not bytes, so a key with multi-byte characters still lines up; text
// at or beyond `width` is returned whole. Example: "abc" at width 5 becomes "abc  ".
std::string padded_right(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t chars = voxloom::text::char_count(text);
    if (chars < width) out.append(width - chars, ' ');
    return out;
}

// The mirror of padded_right, with the spaces in front: "1.5 GB" (6 characters) at width 10 gets 4
// leading spaces, so sizes line up on their right edge.
std::string padded_left(std::string_view text, std::size_t width) {
    const std::size_t chars = voxloom::text::char_count(text);
    return (chars < width ? std::string(width - chars, ' ') : std::string()) + std::string(text);
}

// Text meant for people goes through print_stdout; JSON uses json_line below instead.
void out_line(std::string_view text) { print_stdout(std::string(text) + "\n"); }
// A line of JSON: byte for byte, terminal or not.
void json_line(std::string_view text) { print_stdout_exact(std::string(text) + "\n"); }

// Reads one counter of a downloader reply. It gives 0 for a reply that is not an object, a missing
// key, a non-integer value (a float or a string) and a negative number, so a malformed counter
// reads as "no files of this kind". Example: -2 gives 0, 7 gives 7.
std::uint64_t count_member(const Json& object, const char* key) {
    if (!object.is_object()) return 0;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto value = it->get<std::int64_t>();
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

// An item without a "dir" string counts as 0 bytes rather than failing.
std::uint64_t size_of_dir_member(const Json& object) {
    const auto dir = voxloom::json::string_member(object, "dir");
    return dir ? voxloom::files::dir_size(*dir) : 0;
}

// Only `models path` and `models reset-path` report these locations, as the default in their JSON.
fs::path install_models_dir() { return voxloom::engine::named_engine_dir() / "models"; }
fs::path appdata_models_dir() { return voxloom::config::config_dir() / "models"; }
fs::path config_json_path() { return voxloom::config::config_file_path(); }

// The error_code overload never throws: a path whose status cannot be read (no permission, say)
// counts as not there.
bool can_examine(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

// canonical needs the path to exist; on any error the path comes back as given, so rm_refusal then
// compares it lexically.
fs::path canonical_or_given(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

// Whether a key's only unsound files are ones an earlier version installed: the model is
// there and works once the program replaces them from its engine folder.
bool only_outdated(const Json& item) {
    // Absent counters read as 0, and outdated_count must be above 0, so an empty item is never
    // "only outdated".
    return count_member(item, "outdated_count") > 0 && count_member(item, "missing_count") == 0 &&
           count_member(item, "incomplete_count") == 0 && count_member(item, "tampered_count") == 0 &&
           count_member(item, "unreadable_count") == 0;
}

std::string list_line(std::string_view state, const std::string& key, const std::string& size,
                      std::string_view description) {
    // Columns: two spaces, the state tag, the key padded to 22 characters, the size right-aligned
    // in 10, then the description; a longer key pushes the rest of the row right.
    return "  " + std::string(state) + "  " + padded_right(key, 22) + " " + padded_left(size, 10) + "   " +
           std::string(description);
}

// What the list adds for a model that needs an install or update behind a link in the
// models root: the run that needs the model refuses it too.
std::string link_note(const std::optional<fs::path>& link) {
    // No link on the way: the note adds nothing.
    if (!link) return "";
    return ", and " + path_text(*link) + " is a link where a folder of models belongs: no install or update goes through it";
}

// A catalog model with missing or damaged files, as the list shows it.
std::string missing_line(const std::string& key, std::string_view description, const Json& item,
                         const std::optional<fs::path>& link) {
    const std::uint64_t outdated = count_member(item, "outdated_count");
    std::string files = std::to_string(count_member(item, "missing_count")) + " file(s) missing";
    if (outdated > 0) files += ", " + std::to_string(outdated) + " outdated";
    // The size column shows "-" because a model with missing files has no meaningful size.
    return list_line("[missing  ]", key, "-", description) + " (" + files + link_note(link) + ")";
}

// The link on the way to the folder of a model the downloader reported as `item`.
std::optional<fs::path> link_to(const Json& item) {
    // A reply without "dir" passes an empty path on.
    return link_on_the_way(voxloom::json::string_member(item, "dir").value_or(""));
}

// One "check-all" run covers every key. With --json the reply is printed unchanged, indented by 2.
// The text view walks the catalog, not the reply: a reply key outside the catalog is not shown,
// and a catalog key absent from the reply shows as missing.
int models_list(const GlobalOptions& globals) {
    const fs::path root = voxloom::config::models_root();
    auto reply = run_model_downloader({"check-all"});
    if (!reply) {
        print_error(reply.error());
        return kExitFailure;
    }
    if (globals.json) {
        json_line(reply.value().dump(2));
        return kExitSuccess;
    }
    out_line("Voxloom models");
    out_line("  storage root: " + path_text(root));
    out_line("");
    // A reply without "results" is read as no results, so every catalog model then lists as
    // missing.
    const Json& results = reply.value().contains("results") ? reply.value()["results"] : Json::object();
    std::size_t installed = 0;
    std::uint64_t total = 0;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        // An empty item has no all_exist and no counters, which puts the model in the missing case
        // below.
        const Json item = results.is_object() && results.contains(key) ? results[key] : Json::object();
        const bool sound = voxloom::json::bool_member(item, "all_exist").value_or(false);
        // A sound model is read through a link; one that needs writing is not written through it.
        const std::optional<fs::path> link = sound ? std::nullopt : link_to(item);
        // Missing files, or damage beyond outdated files, makes the model missing; only sound
        // models and ones needing just a refresh of outdated files go on to be sized.
        if (!sound && !only_outdated(item)) {
            out_line(missing_line(key, entry.description, item, link));
            continue;
        }
        const std::uint64_t size = size_of_dir_member(item);
        // A model behind a link is still listed with its size but left out of the installed count
        // and the total. A sound model never has a link here, so it is always counted.
        if (!link) {
            ++installed;
            total += size;
        }
        if (sound) {
            out_line(list_line("[installed]", key, format_size(size), entry.description));
        } else {
            out_line(list_line("[outdated ]", key, format_size(size), entry.description) + " (" +
                     std::to_string(count_member(item, "outdated_count")) + " file(s) outdated" + link_note(link) + ")");
        }
    }
    out_line("");
    // The denominator is the catalog size, so the line reads like "3 of 7 models installed, 1.2 GB
    // on disk".
    out_line("  " + std::to_string(installed) + " of " + std::to_string(std::size(MODEL_CATALOG)) +
             " models installed, " + format_size(total) + " on disk");
    return kExitSuccess;
}

// The keys in catalog order; verify with no keys and the pull usage message both use them.
std::vector<std::string> catalog_keys() {
    std::vector<std::string> keys;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) keys.emplace_back(entry.key);
    return keys;
}

// Each key is checked by its own run, so a check that cannot run is reported and the loop moves
// on. Both a failed run and a reply without all_exist count as a problem, and any problem gives
// kExitModelMissing. --quiet hides the OK lines and the summary but never the problem lines.
int models_verify(std::vector<std::string> keys, const GlobalOptions& globals) {
    if (keys.empty()) keys = catalog_keys();
    std::size_t problems = 0;
    for (const std::string& key : keys) {
        auto reply = run_model_downloader({"check", key});
        if (!reply) {
            out_line("  ERROR       " + key + ": " + reply.error());
            ++problems;
        } else if (!voxloom::json::bool_member(reply.value(), "all_exist").value_or(false)) {
            const Json& value = reply.value();
            const std::uint64_t outdated = count_member(value, "outdated_count");
            out_line("  PROBLEM     " + key + "  (missing " + std::to_string(count_member(value, "missing_count")) +
                     " / incomplete " + std::to_string(count_member(value, "incomplete_count")) + " / tampered " +
                     std::to_string(count_member(value, "tampered_count")) +
                     (outdated > 0 ? " / outdated " + std::to_string(outdated) : "") + ")");
            // When a link stands on the way, the advice printed covers this key alone.
            if (const auto link = link_to(value)) print_link_advice(*link, {key});
            ++problems;
        } else if (!globals.quiet) {
            out_line("  OK          " + key);
        }
    }
    if (problems > 0) {
        eprint_line("voxl: " + std::to_string(problems) + " model(s) need attention — run 'voxl models pull <key>'");
        return kExitModelMissing;
    }
    if (!globals.quiet) out_line("all " + std::to_string(keys.size()) + " model(s) verified");
    return kExitSuccess;
}

// The separator goes only between items: no items give "", one item gives it unchanged.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// Each key is tried even after an earlier one failed; any failure makes the exit code
// kExitFailure. A key counts as installed only when its check succeeds and says so, so a check
// that fails leads to a download attempt. When a download reports in_progress, it is not counted
// as an install failure of its own.
int models_pull(const std::vector<std::string>& keys, const GlobalOptions& globals) {
    if (keys.empty()) {
        print_error("models pull needs a model key");
        eprint_line("  available: " + joined(catalog_keys(), ", "));
        return kExitUsage;
    }
    int code = kExitSuccess;
    bool incomplete = false;  // an install failed for a reason of its own (not another download)
    for (const std::string& key : keys) {
        if (auto check = check_model(key); check && check.value().installed) {
            if (!globals.quiet) eprint_line(key + " is already installed");
            continue;
        }
        auto done = download_model(key);
        if (!done) {
            print_error(done.error());
            code = kExitFailure;
        } else if (!done.value().all_ok) {
            print_error(download_failure_text(key + " did not install completely", done.value()));
            if (!done.value().in_progress) {
                incomplete = true;
                // The advice is given the whole list of keys of the run, not just this one.
                if (!done.value().errors.empty()) print_link_advice(key, keys);
            }
            code = kExitFailure;
        } else if (!globals.quiet) {
            eprint_line(key + " installed");
        }
    }
    // Checked once after all keys: the root advice appears only when some install failed on its
    // own and the root cannot be written.
    if (const auto root = voxloom::config::models_root(); incomplete && !root_is_writable(root)) {
        eprint_line("  the models folder " + path_text(root) + " cannot be written;");
        print_own_root_advice(keys);
    }
    return code;
}

// Removes the model folder `folder` of `root`: the root held (another user's link on its
// way refused), the folder reached from it a name at a time without following a link, and
// removed only when all of it is the user's own folders and regular files (a models folder
// may be shared with others who could plant links in it).
voxloom::Status remove_model_folder(const fs::path& root, const fs::path& folder) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link at the folder's name counts as present and
    // goes on to the checks below; when nothing is there, removal succeeds at once.
    if (!fs::exists(fs::symlink_status(folder, ec))) return voxloom::Status::success();  // nothing to remove
    // Removes a trailing separator, so that "/a/b/" and "/a/b" compare as equal names. A bare root
    // such as "/" has no relative part and is kept as it is.
    const auto plain = [](const fs::path& path) {  // "/a/b/" is "/a/b"
        fs::path normal = path.lexically_normal();
        return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
    };
    // Example: root /m and folder /m/asr give "asr". Folder /m gives "." and is refused as the
    // root itself; folder /x gives "../x" and is refused as outside.
    const fs::path relative = plain(folder).lexically_relative(plain(root));
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return voxloom::make_error("refusing " + path_text(folder) + ": it does not lie below " + path_text(root));
    // The root is held without being created (false), since a missing root can hold no folder to
    // remove.
    auto top = voxloom::files::hold_folder(root, false);
    if (!top) return voxloom::make_error(top.error());
    auto parent = voxloom::files::open_folder_below(top.value().get(), root, relative.parent_path());
    if (!parent) return voxloom::make_error(parent.error());
    // Only the last name is removed, inside the parent held below the root, so no path lookup runs
    // again after the checks.
    return voxloom::files::remove_own_folder(parent.value().get(), relative.filename().string(), folder);
}

// One key of `models rm`; false when it failed.
bool remove_one(const std::string& key, const GlobalOptions& globals) {
    // The folder is the one the downloader reports for the key, not a name built here. The steps
    // run in this order: check, refusal, size, question, removal. The size is measured before
    // removal so the freed amount can be reported.
    auto reply = run_model_downloader({"check", key});
    if (!reply) {
        print_error(reply.error());
        return false;
    }
    const auto dir = voxloom::json::string_member(reply.value(), "dir");
    if (!dir || dir->empty()) {
        print_error("no directory reported for " + key);
        return false;
    }
    const fs::path folder(*dir);
    if (auto refused = rm_refusal(voxloom::config::models_root(), folder)) {
        print_error(*refused);
        return false;
    }
    const std::uint64_t size = voxloom::files::dir_size(folder);
    // The question is asked only without --yes and when standard input is a console, so a run
    // without a console deletes without asking.
    if (!globals.yes && stdin_is_console()) {
        eprint_line("Delete " + key + " (" + path_text(folder) + ")? This frees " + format_size(size) + ". [y/N] ");
        auto answer = read_answer_line();
        // A "no" or an unreadable answer prints "aborted" and returns true: declining is not a
        // failure of the command.
        if (!answer || !is_yes_answer(answer.value())) {
            eprint_line("aborted");
            return true;
        }
    }
    if (auto removed = remove_model_folder(voxloom::config::models_root(), folder); !removed) {
        print_error("cannot remove " + path_text(folder) + ": " + removed.error());
        return false;
    }
    if (!globals.quiet) eprint_line("removed " + key + " (" + format_size(size) + " freed)");
    return true;
}

// Every key is attempted; one failure anywhere makes the exit code kExitFailure.
int models_rm(const std::vector<std::string>& keys, const GlobalOptions& globals) {
    if (keys.empty()) {
        print_error("models rm needs a model key");
        return kExitUsage;
    }
    bool failed = false;
    for (const std::string& key : keys)
        if (!remove_one(key, globals)) failed = true;
    return failed ? kExitFailure : kExitSuccess;
}

// Only keys that check_model reports installed are counted. A second "check" per key supplies the
// "dir" to measure; if that run fails, the key adds nothing to the total.
int models_budget(const GlobalOptions& globals) {
    const fs::path root = voxloom::config::models_root();
    std::uint64_t on_disk = 0;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        auto check = check_model(key);
        if (!check || !check.value().installed) continue;
        if (auto reply = run_model_downloader({"check", key})) on_disk += size_of_dir_member(reply.value());
    }
    const std::optional<std::uint64_t> memory = voxloom::sys::total_memory_bytes();
    if (globals.json) {
        OrderedJson doc;
        doc["installed_bytes"] = on_disk;
        doc["models_root"] = path_text(root);
        // Unknown system memory appears as JSON null rather than 0.
        doc["total_memory_bytes"] = memory ? OrderedJson(*memory) : OrderedJson(nullptr);
        json_line(voxloom::json::to_compact(doc));
        return kExitSuccess;
    }
    out_line("Voxloom resource budget");
    out_line("  models root      : " + path_text(root));
    out_line("  models on disk   : " + format_size(on_disk));
    // With the memory unknown, neither the peak requirement nor a verdict can be judged, so both
    // lines are left out.
    if (!memory) {
        out_line("  system memory    : unknown");
        return kExitSuccess;
    }
    out_line("  system memory    : " + format_size(*memory));
    out_line("  peak requirement : ~" + format_size(kPeakRequirementBytes) +
             " (long recordings: up to 8 speech decoders of ~105 MB at once)");
    out_line(budget_verdict(*memory));
    return kExitSuccess;
}

int models_path(const GlobalOptions& globals) {
    const fs::path root = voxloom::config::models_root();
    const std::string source = voxloom::config::models_root_source();
    // The size is measured in both output modes, because JSON reports it too.
    const std::uint64_t size = voxloom::files::dir_size(root);
    if (globals.json) {
        OrderedJson doc;
        doc["config_file"] = path_text(config_json_path());
        doc["default_path"] = path_text(install_models_dir());
        doc["exists"] = can_examine(root);
        doc["is_custom"] = voxloom::config::has_custom_models_root();
        doc["path"] = path_text(root);
        doc["size_bytes"] = size;
        doc["source"] = source;
        json_line(voxloom::json::to_compact(doc));
        return kExitSuccess;
    }
    out_line("Voxloom model location");
    out_line("  path      : " + path_text(root));
    out_line("  source    : " + std::string(models_root_source_label(source)));
    out_line("  size      : " + format_size(size));
    out_line("  config    : " + path_text(config_json_path()));
    // Only the "appdata" source gets the note, since it alone means the install directory was not
    // writable.
    if (source == "appdata") {
        out_line("");
        out_line("  Models could not be written into the install directory,");
        out_line("  so they fell back to your user profile. Reinstall Voxloom to a");
        out_line("  writable folder (e.g. ~/Voxloom) to keep models next to the app.");
    }
    return kExitSuccess;
}

// The stored root is cleared first; the root read afterwards is whatever the rule gives without a
// custom value.
int models_reset_path(const GlobalOptions& globals) {
    if (auto cleared = voxloom::config::clear_models_root(); !cleared) {
        print_error("cannot save config: " + cleared.error());
        return kExitFailure;
    }
    const fs::path root = voxloom::config::models_root();
    if (globals.json) {
        OrderedJson doc;
        doc["default_path"] = path_text(appdata_models_dir());
        doc["path"] = path_text(root);
        json_line(voxloom::json::to_compact(doc));
    } else {
        eprint_line("models root reset to " + path_text(root));
    }
    return kExitSuccess;
}

// Arguments are ignored: help prints the same text whatever follows.
int models_help(const ParsedArgs&, const GlobalOptions&) {
    print_stdout(models_help_text());
    return kExitSuccess;
}

// A sub-command gets its words read as options: its keys or folder are the positional
// words, and `flags` are the only options it knows besides "--help".
using SubHandler = std::function<int(const ParsedArgs& parsed, const GlobalOptions& globals)>;

// One row of the sub-command table: the word that selects it, its handler and the options it
// accepts.
struct SubCommand {
    std::string_view word;
    SubHandler handler;
    std::vector<std::string_view> flags;
    // The help words print the help whatever follows them.
    bool is_help = false;
    // Commands that only report: they make no models folder and write no probe file.
    bool only_looks = false;
};

// Aliases ("ls", "install", "remove", "-h", "--help") reuse the same handlers. Rows marked as
// reporting only run without writing config, and help rows skip argument parsing altogether.
const std::vector<SubCommand>& sub_commands() {
    static const std::vector<SubCommand> rows = {
        {"list", [](auto&, auto& g) { return models_list(g); }, {}, false, true},
        {"ls", [](auto&, auto& g) { return models_list(g); }, {}, false, true},
        {"verify", [](auto& p, auto& g) { return models_verify(p.positionals, g); }, {}, false, true},
        {"pull", [](auto& p, auto& g) { return models_pull(p.positionals, g); }, {}},
        {"install", [](auto& p, auto& g) { return models_pull(p.positionals, g); }, {}},
        {"rm", [](auto& p, auto& g) { return models_rm(p.positionals, g); }, {}},
        {"remove", [](auto& p, auto& g) { return models_rm(p.positionals, g); }, {}},
        {"budget", [](auto&, auto& g) { return models_budget(g); }, {}, false, true},
        {"path", [](auto&, auto& g) { return models_path(g); }, {}, false, true},
        {"set-path", models_set_path, {"no-move"}},
        {"reset-path", [](auto&, auto& g) { return models_reset_path(g); }, {}},
        {"help", models_help, {}, true},
        {"-h", models_help, {}, true},
        {"--help", models_help, {}, true},
    };
    return rows;
}

// Runs one sub-command. These commands move, delete and download: a word among theirs that
// they do not understand ("-h", a misspelt "--no-mvoe") stops them before they do anything.
int run_sub_command(const SubCommand& row, const std::vector<std::string>& words, const GlobalOptions& globals) {
    // A help row prints help even when words follow it, and parses none of them.
    if (row.is_help) return models_help({}, globals);
    auto parsed = parse_command_args(words, std::vector<std::string>{});
    if (!parsed) {
        print_error(parsed.error());
        return kExitUsage;
    }
    if (wants_help(parsed.value())) return models_help(parsed.value(), globals);
    // This is set before the handler runs, so that any config the handler reads for a report-only
    // row creates and writes nothing.
    if (row.only_looks) voxloom::config::look_without_writing();
    for (const std::string& flag : parsed.value().flags) {
        // A lone "--" changes nothing, as for every command.
        if (flag.empty() || std::find(row.flags.begin(), row.flags.end(), flag) != row.flags.end()) continue;
        print_error("unknown option '--" + flag + "' for models " + std::string(row.word) + " (see 'voxl models help')");
        return kExitUsage;
    }
    return row.handler(parsed.value(), globals);
}

}  // namespace

// Printed by every help row and again after an unknown sub-command word.
std::string models_help_text() {
    return "voxl models — inspect and manage local models\n"
           "\n"
           "USAGE\n"
           "  voxl models list              Show every model, its size, path and state\n"
           "  voxl models verify [key...]   Verify size and SHA256 of installed models\n"
           "  voxl models pull <key>...     Download and install models\n"
           "  voxl models rm <key>...       Delete model files to free disk space\n"
           "  voxl models budget            Disk and memory budget for the models\n"
           "  voxl models path              Where models are stored (and how much they take)\n"
           "  voxl models set-path <dir>    Move models to another disk (avoids filling /home)\n"
           "                                add --no-move to only change the setting\n"
           "\n"
           "KEYS\n"
           "  x_asr_zh_en            English speech model (main transcription model)\n"
           "  x_asr_zh_en_160ms      The same model, kept apart for the microphone\n"
           "  segmentation, wespeaker, plda\n"
           "                         Parameter files of the speaker labels (--diarize)\n"
           "  speaker, vad           Fallback keys, unused (no parameters)\n"
           "  (translation uses a cloud service — no local translation model)\n"
           "\n";
}

// Divides by 1024 until the value is below 1024, stopping at TB. Example: 1023 gives "1023 B",
// 1536 gives "1.5 KB", and 1572864 gives "1.5 MB"; anything of 1024 TB and more stays in TB.
std::string format_size(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int divisions = 1;
    while (value >= 1024.0 && divisions < 4) {
        value /= 1024.0;
        ++divisions;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %s", value, kUnits[divisions - 1]);
    return buffer;
}

// With a peak of 1536 MB, 3072 MB or more is comfortable, 2304 MB or more is adequate, and
// anything less is tight. A 2 GB (2048 MB) machine is tight.
std::string_view budget_verdict(std::uint64_t total_memory) {
    if (total_memory >= 2 * kPeakRequirementBytes) return "  verdict          : comfortable";
    if (total_memory >= kPeakRequirementBytes * 3 / 2) return "  verdict          : adequate";
    // The engine itself halves its decoders to what the free memory allows.
    return "  verdict          : tight — long recordings are decoded with fewer decoders, so more slowly";
}

std::optional<std::string> rm_refusal(const fs::path& root, const fs::path& folder) {
    // ".." survives lexical normalisation only where nothing can cancel it ("../x", "a/../../x");
    // "/m/../x" becomes "/x" and is then judged by where it lies.
    for (const fs::path& part : folder.lexically_normal())
        if (part == "..") return "refusing to delete " + path_text(folder) + " — the path climbs out with '..'";
    const fs::path root_form = canonical_or_given(root).lexically_normal();
    const fs::path folder_form = canonical_or_given(folder).lexically_normal();
    // same_path ignores empty and "." parts, so a trailing separator does not hide that the folder
    // is the root.
    if (same_path(root_form, folder_form))
        return "refusing to delete " + path_text(folder_form) + " — it is the model root itself";
    auto root_it = root_form.begin();
    auto folder_it = folder_form.begin();
    // Each root component must equal the folder's component at the same place. Example: root /m
    // with folder /mx/asr is refused ("mx" is not "m"), and a folder shorter than the root runs
    // out of components and is refused.
    for (; root_it != root_form.end(); ++root_it, ++folder_it) {
        if (root_it->empty()) break;  // a trailing separator
        if (folder_it == folder_form.end() || *root_it != *folder_it)
            return "refusing to delete " + path_text(folder_form) + " — outside the model root " + path_text(root_form);
    }
    return std::nullopt;
}

// Any source word not recognised here shows as "default".
std::string_view models_root_source_label(std::string_view source) {
    if (source == "env") return "environment (VOXLOOM_MODELS_ROOT)";
    if (source == "custom") return "custom (set by you)";
    if (source == "install") return "install directory (engine/models)";
    if (source == "appdata") return "user data dir -- install dir is NOT writable!";
    return "default";
}

// No words at all run "list". Otherwise the first word picks the row and the rest go to its
// parser. An unknown word prints an error, then the help text on standard output, and gives
// kExitUsage.
int cmd_models(const std::vector<std::string>& args, const GlobalOptions& globals) {
    const std::string word = args.empty() ? "list" : args.front();
    const std::vector<std::string> rest = args.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>(args.begin() + 1, args.end());
    for (const SubCommand& row : sub_commands())
        if (row.word == word) return run_sub_command(row, rest, globals);
    print_error("unknown models subcommand '" + word + "'");
    print_stdout(models_help_text());
    return kExitUsage;
}

}  // namespace voxl
