#include "voxl/models/models_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>

#include "common/config.h"
#include "common/engine_paths.h"
#include "common/folder_size.h"
#include "common/json.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/system_memory.h"
#include "common/text.h"
#include "voxl/console/command_args.h"
#include "voxl/console/console_output.h"
#include "voxl/console/console_question.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/root_advice.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;
using voxloom::Json;
using voxloom::OrderedJson;

// The folders set-path moves, in this order, with the keys whose files they hold (what
// `models pull` installs into a folder that could not be moved).
struct ModelFolder {
    std::string_view name;
    std::vector<std::string> keys;
};

const std::array<ModelFolder, 7>& model_folders() {
    static const std::array<ModelFolder, 7> folders = {{{"asr", {"x_asr_zh_en", "x_asr_zh_en_160ms"}},
                                                        {"speaker", {"speaker"}},
                                                        {"pyannote-segmentation", {"segmentation"}},
                                                        {"vad", {"vad"}},
                                                        {"wespeaker", {"wespeaker"}},
                                                        {"plda", {"plda"}},
                                                        {"bin", {"ffmpeg"}}}};
    return folders;
}

// The engine's memory at its peak: a long recording is decoded by up to 8 decoder processes
// of about 105 MB each, within a budget of 1400 MB for all of them, plus the engine itself.
constexpr std::uint64_t kPeakRequirementBytes = 1536ULL * 1024 * 1024;

std::string path_text(const fs::path& path) { return voxloom::text::to_valid_utf8(path.string()); }

std::string padded_right(std::string_view text, std::size_t width) {
    std::string out(text);
    const std::size_t chars = voxloom::text::char_count(text);
    if (chars < width) out.append(width - chars, ' ');
    return out;
}

std::string padded_left(std::string_view text, std::size_t width) {
    const std::size_t chars = voxloom::text::char_count(text);
    return (chars < width ? std::string(width - chars, ' ') : std::string()) + std::string(text);
}

void out_line(std::string_view text) { print_stdout(std::string(text) + "\n"); }
// A line of JSON: byte for byte, terminal or not.
void json_line(std::string_view text) { print_stdout_exact(std::string(text) + "\n"); }

std::uint64_t count_member(const Json& object, const char* key) {
    if (!object.is_object()) return 0;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto value = it->get<std::int64_t>();
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

std::uint64_t size_of_dir_member(const Json& object) {
    const auto dir = voxloom::json::string_member(object, "dir");
    return dir ? voxloom::files::dir_size(*dir) : 0;
}

fs::path install_models_dir() { return voxloom::engine::named_engine_dir() / "models"; }
fs::path appdata_models_dir() { return voxloom::config::config_dir() / "models"; }
fs::path config_json_path() { return voxloom::config::config_file_path(); }

bool can_examine(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

// Component by component, without resolving: "/a/b/" and "/a/b" are the same.
bool same_path(const fs::path& a, const fs::path& b) {
    auto parts = [](const fs::path& path) {
        std::vector<fs::path> out;
        for (const fs::path& part : path)
            if (!part.empty() && part != ".") out.push_back(part);
        return out;
    };
    return parts(a) == parts(b);
}

fs::path canonical_or_given(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

// Whether a key's only unsound files are ones an earlier version installed: the model is
// there and works once the program replaces them from its engine folder.
bool only_outdated(const Json& item) {
    return count_member(item, "outdated_count") > 0 && count_member(item, "missing_count") == 0 &&
           count_member(item, "incomplete_count") == 0 && count_member(item, "tampered_count") == 0 &&
           count_member(item, "unreadable_count") == 0;
}

std::string list_line(std::string_view state, const std::string& key, const std::string& size,
                      std::string_view description) {
    return "  " + std::string(state) + "  " + padded_right(key, 22) + " " + padded_left(size, 10) + "   " +
           std::string(description);
}

// A catalog model with missing or damaged files, as the list shows it.
std::string missing_line(const std::string& key, std::string_view description, const Json& item) {
    const std::uint64_t outdated = count_member(item, "outdated_count");
    std::string files = std::to_string(count_member(item, "missing_count")) + " file(s) missing";
    if (outdated > 0) files += ", " + std::to_string(outdated) + " outdated";
    return list_line("[missing  ]", key, "-", description) + " (" + files + ")";
}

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
    const Json& results = reply.value().contains("results") ? reply.value()["results"] : Json::object();
    std::size_t installed = 0;
    std::uint64_t total = 0;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) {
        const std::string key(entry.key);
        const Json item = results.is_object() && results.contains(key) ? results[key] : Json::object();
        const bool sound = voxloom::json::bool_member(item, "all_exist").value_or(false);
        if (!sound && !only_outdated(item)) {
            out_line(missing_line(key, entry.description, item));
            continue;
        }
        ++installed;
        const std::uint64_t size = size_of_dir_member(item);
        total += size;
        if (sound) {
            out_line(list_line("[installed]", key, format_size(size), entry.description));
        } else {
            out_line(list_line("[outdated ]", key, format_size(size), entry.description) + " (" +
                     std::to_string(count_member(item, "outdated_count")) + " file(s) outdated)");
        }
    }
    out_line("");
    out_line("  " + std::to_string(installed) + " of " + std::to_string(std::size(MODEL_CATALOG)) +
             " models installed, " + format_size(total) + " on disk");
    return kExitSuccess;
}

std::vector<std::string> catalog_keys() {
    std::vector<std::string> keys;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG) keys.emplace_back(entry.key);
    return keys;
}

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

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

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
                if (!done.value().errors.empty()) print_link_advice(key, keys);
            }
            code = kExitFailure;
        } else if (!globals.quiet) {
            eprint_line(key + " installed");
        }
    }
    if (const auto root = voxloom::config::models_root(); incomplete && !root_is_writable(root)) {
        eprint_line("  the models folder " + path_text(root) + " cannot be written;");
        print_own_root_advice(keys);
    }
    return code;
}

// Removes the model folder `folder` of `root`: reached from the root a name at a time
// without following a link, and removed only when all of it is the user's own folders and
// regular files (a models folder may be shared with others who could plant links in it).
voxloom::Status remove_model_folder(const fs::path& root, const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return voxloom::Status::success();  // nothing to remove
    const auto plain = [](const fs::path& path) {  // "/a/b/" is "/a/b"
        fs::path normal = path.lexically_normal();
        return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
    };
    const fs::path relative = plain(folder).lexically_relative(plain(root));
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return voxloom::make_error("refusing " + path_text(folder) + ": it does not lie below " + path_text(root));
    auto top = voxloom::files::open_folder(root);
    if (!top) return voxloom::make_error(top.error());
    auto parent = voxloom::files::open_folder_below(top.value().get(), root, relative.parent_path());
    if (!parent) return voxloom::make_error(parent.error());
    return voxloom::files::remove_own_folder(parent.value().get(), relative.filename().string(), folder);
}

// One key of `models rm`; false when it failed.
bool remove_one(const std::string& key, const GlobalOptions& globals) {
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
    if (!globals.yes && stdin_is_console()) {
        eprint_line("Delete " + key + " (" + path_text(folder) + ")? This frees " + format_size(size) + ". [y/N] ");
        auto answer = read_answer_line();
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
        doc["total_memory_bytes"] = memory ? OrderedJson(*memory) : OrderedJson(nullptr);
        json_line(voxloom::json::to_compact(doc));
        return kExitSuccess;
    }
    out_line("Voxloom resource budget");
    out_line("  models root      : " + path_text(root));
    out_line("  models on disk   : " + format_size(on_disk));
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
    if (source == "appdata") {
        out_line("");
        out_line("  Models could not be written into the install directory,");
        out_line("  so they fell back to your user profile. Reinstall Voxloom to a");
        out_line("  writable folder (e.g. ~/Voxloom) to keep models next to the app.");
    }
    return kExitSuccess;
}

// What set-path did with the model folders of the old root.
struct FolderMoves {
    std::vector<std::string> lines;   // one per folder, for standard error
    std::vector<std::string> moved;   // names now in the new root
    std::vector<std::string> failed;  // names that could not be moved
    std::vector<std::string> failed_keys;  // the keys whose files those folders may hold
    bool new_root_has_models = false;  // a model folder is in the new root afterwards
};

// The keys of `candidates` that `present` names, or all of them when `present` is empty
// (the script could not tell).
std::vector<std::string> held_among(const std::vector<std::string>& candidates, const std::vector<std::string>& present) {
    if (present.empty()) return candidates;
    std::vector<std::string> held;
    for (const std::string& key : candidates)
        if (std::find(present.begin(), present.end(), key) != present.end()) held.push_back(key);
    return held.empty() ? candidates : held;
}

// Renames each model folder of `old_root` that `new_root` lacks into it (a rename only,
// never a copy). Only folders of the user's own move; nothing on the way follows a link.
FolderMoves move_model_folders(const fs::path& old_root, const fs::path& new_root) {
    FolderMoves moves;
    auto from = voxloom::files::open_folder(old_root);
    auto to = voxloom::files::open_folder(new_root);
    if (!from || !to) {
        moves.lines.push_back("  could not move the model folders (" + (from ? to.error() : from.error()) + ")");
        moves.failed.emplace_back();
        return moves;
    }
    for (const ModelFolder& folder : model_folders()) {
        const std::string name(folder.name);
        if (!voxloom::files::has_entry(from.value().get(), name)) continue;
        if (voxloom::files::has_entry(to.value().get(), name)) {
            moves.lines.push_back("  " + name + ": target exists, skipped; the old one stays in " +
                                  path_text(old_root / name));
            continue;
        }
        const auto moved = voxloom::files::move_own_folder(from.value().get(), to.value().get(), name, old_root / name);
        if (moved) {
            moves.lines.push_back("  moved " + name);
            moves.moved.push_back(name);
            continue;
        }
        moves.lines.push_back("  " + name + ": could not move (" + moved.error() + "); it stays in " +
                              path_text(old_root / name));
        moves.failed.push_back(name);
        moves.failed_keys.insert(moves.failed_keys.end(), folder.keys.begin(), folder.keys.end());
    }
    for (const ModelFolder& folder : model_folders())
        if (voxloom::files::has_entry(to.value().get(), std::string(folder.name))) moves.new_root_has_models = true;
    return moves;
}

// Whether a copy of `path` brings only what the user or root put there: a folder, not a
// link, of the running user's, or of root's that no one else may write (models root
// installed for everyone).
bool is_trusted_real_folder(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return info.st_uid == ::geteuid() || (info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

// The owner of the folder `path` names and of the link it is, when it is one; the first
// of them that is not the running user's, else the user's own uid.
std::optional<uid_t> folder_owner(const fs::path& path) {
    struct stat link {}, folder {};
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &folder) != 0) return std::nullopt;
    if (link.st_uid != ::geteuid()) return link.st_uid;
    return folder.st_uid;
}

// Puts the folders set-path moved back where they were, when it cannot save the new root.
void move_back(const fs::path& old_root, const fs::path& new_root, const std::vector<std::string>& names) {
    auto from = voxloom::files::open_folder(new_root);
    auto to = voxloom::files::open_folder(old_root);
    for (const std::string& name : names) {
        const auto back = from && to ? voxloom::files::move_own_folder(from.value().get(), to.value().get(), name,
                                                                       new_root / name)
                                     : voxloom::Status(voxloom::make_error(from ? to.error() : from.error()));
        if (!back) eprint_line("  " + name + " stays in " + path_text(new_root) + ": " + back.error());
    }
}

int models_set_path(const ParsedArgs& parsed, const GlobalOptions& globals) {
    if (parsed.positionals.empty()) {
        print_error("models set-path needs a directory");
        eprint_line("usage: voxl models set-path <dir> [--no-move]");
        return kExitUsage;
    }
    const bool no_move = has_flag(parsed, "no-move");
    const fs::path target(parsed.positionals.front());
    if (!target.is_absolute()) {
        print_error("please give an absolute path, e.g. /data/VoxloomModels");
        return kExitUsage;
    }
    std::error_code ec;
    if (fs::exists(fs::status(target, ec)) && !fs::is_directory(target, ec)) {
        print_error(path_text(target) + " exists and is not a directory");
        return kExitFailure;
    }
    fs::create_directories(target, ec);
    if (ec) {
        print_error("cannot create " + path_text(target) + ": " + voxloom::os_error_text(ec));
        return kExitFailure;
    }
    // Its owner could replace or redirect any model in it.
    if (const auto owner = folder_owner(target); owner && *owner != ::geteuid()) {
        print_error("refusing " + path_text(target) + ": it belongs to another user (uid " + std::to_string(*owner) +
                    "), who could change the models in it");
        eprint_line("  choose a folder of your own, e.g. " + path_text(appdata_models_dir()));
        return kExitFailure;
    }
    if (auto probed = voxloom::files::probe_writable(target, ".voxl_write_test"); !probed) {
        print_error(path_text(target) + " is not writable: " + probed.error());
        return kExitFailure;
    }

    const fs::path old_root = voxloom::config::models_root();
    // The folders move before the new root is stored, so that a root none of them could
    // reach is never stored in place of one that holds the models.
    FolderMoves moves;
    if (!no_move && can_examine(old_root) && !same_path(old_root, target)) moves = move_model_folders(old_root, target);
    // The models the old root still holds, asked while it is the root in use.
    const std::vector<std::string> present = moves.failed.empty() ? std::vector<std::string>{} : present_model_keys();
    const std::string new_root = shell_word(path_text(target));
    if (!moves.failed.empty() && !moves.new_root_has_models) {
        print_error("no model folder could be moved from " + path_text(old_root) + " to " + path_text(target) +
                    ", so the models root stays " + path_text(old_root));
        for (const std::string& line : moves.lines) eprint_line(line);
        const std::vector<std::string> keys = road_keys(present.empty() ? moves.failed_keys : present, {});
        for (const std::string& line : own_root_advice(old_root, new_root, keys)) eprint_line(line);
        return kExitFailure;
    }
    if (auto saved = voxloom::config::save_models_root(target); !saved) {
        print_error("cannot save config: " + saved.error());
        move_back(old_root, target, moves.moved);
        return kExitFailure;
    }
    eprint_line("models root: " + path_text(old_root) + " -> " + path_text(target));
    for (const std::string& line : moves.lines) eprint_line(line);
    if (!moves.moved.empty()) eprint_line("moved " + std::to_string(moves.moved.size()) + " model dir(s)");
    if (!moves.failed.empty()) {
        // The new root is in use; what stayed behind is installed anew, or copied over and
        // brought up to date.
        const std::string pull = pull_command(road_keys(held_among(moves.failed_keys, present), {}));
        eprint_line("  install what could not be moved: " + pull);
        // Only a folder of the user's own or root's is copied: another user's entry, or a
        // link, is installed fresh by the pull alone.
        std::vector<fs::path> sources;
        for (const std::string& name : moves.failed)
            if (!name.empty() && is_trusted_real_folder(old_root / name)) sources.push_back(old_root / name);
        if (!sources.empty()) eprint_line("  or copy it: " + copy_command(sources, new_root) + " && " + pull);
    }
    if (!globals.quiet) {
        eprint_line("");
        eprint_line("verify with: " + program_word() + " models list");
    }
    return kExitSuccess;
}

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

int models_help(const ParsedArgs&, const GlobalOptions&) {
    print_stdout(models_help_text());
    return kExitSuccess;
}

// A sub-command gets its words read as options: its keys or folder are the positional
// words, and `flags` are the only options it knows besides "--help".
using SubHandler = std::function<int(const ParsedArgs& parsed, const GlobalOptions& globals)>;

struct SubCommand {
    std::string_view word;
    SubHandler handler;
    std::vector<std::string_view> flags;
    // The help words print the help whatever follows them.
    bool is_help = false;
    // Commands that only report: they make no models folder and write no probe file.
    bool only_looks = false;
};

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
    if (row.is_help) return models_help({}, globals);
    auto parsed = parse_command_args(words, std::vector<std::string>{});
    if (!parsed) {
        print_error(parsed.error());
        return kExitUsage;
    }
    if (wants_help(parsed.value())) return models_help(parsed.value(), globals);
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

std::string_view budget_verdict(std::uint64_t total_memory) {
    if (total_memory >= 2 * kPeakRequirementBytes) return "  verdict          : comfortable";
    if (total_memory >= kPeakRequirementBytes * 3 / 2) return "  verdict          : adequate";
    // The engine itself halves its decoders to what the free memory allows.
    return "  verdict          : tight — long recordings are decoded with fewer decoders, so more slowly";
}

std::optional<std::string> rm_refusal(const fs::path& root, const fs::path& folder) {
    for (const fs::path& part : folder.lexically_normal())
        if (part == "..") return "refusing to delete " + path_text(folder) + " — the path climbs out with '..'";
    const fs::path root_form = canonical_or_given(root).lexically_normal();
    const fs::path folder_form = canonical_or_given(folder).lexically_normal();
    if (same_path(root_form, folder_form))
        return "refusing to delete " + path_text(folder_form) + " — it is the model root itself";
    auto root_it = root_form.begin();
    auto folder_it = folder_form.begin();
    for (; root_it != root_form.end(); ++root_it, ++folder_it) {
        if (root_it->empty()) break;  // a trailing separator
        if (folder_it == folder_form.end() || *root_it != *folder_it)
            return "refusing to delete " + path_text(folder_form) + " — outside the model root " + path_text(root_form);
    }
    return std::nullopt;
}

std::string_view models_root_source_label(std::string_view source) {
    if (source == "env") return "environment (VOXLOOM_MODELS_ROOT)";
    if (source == "custom") return "custom (set by you)";
    if (source == "install") return "install directory (engine/models)";
    if (source == "appdata") return "user data dir -- install dir is NOT writable!";
    return "default";
}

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
