#include "voxl/models/models_root_move.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/config.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "voxl/console/console_output.h"
#include "voxl/console/exit_code.h"
#include "voxl/models/model_downloader.h"
#include "voxl/models/root_advice.h"

namespace voxl {
namespace {

namespace fs = std::filesystem;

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

// Renames each model folder of the old root (held as `from`, named `old_root`) that the
// new root (held as `to`) lacks into it (a rename only, never a copy). Only folders of the
// user's own move; nothing on the way follows a link.
FolderMoves move_model_folders(const voxloom::Result<voxloom::UniqueFd>& from, int to, const fs::path& old_root) {
    FolderMoves moves;
    if (!from) {
        moves.lines.push_back("  could not move the model folders (" + from.error() + ")");
        moves.failed.emplace_back();
        return moves;
    }
    for (const ModelFolder& folder : model_folders()) {
        const std::string name(folder.name);
        if (!voxloom::files::has_entry(from.value().get(), name)) continue;
        if (voxloom::files::has_entry(to, name)) {
            moves.lines.push_back("  " + name + ": target exists, skipped; the old one stays in " +
                                  voxloom::files::path_text(old_root / name));
            continue;
        }
        const auto moved = voxloom::files::move_own_folder(from.value().get(), to, name, old_root / name);
        if (moved) {
            moves.lines.push_back("  moved " + name);
            moves.moved.push_back(name);
            continue;
        }
        moves.lines.push_back("  " + name + ": could not move (" + moved.error() + "); it stays in " +
                              voxloom::files::path_text(old_root / name));
        moves.failed.push_back(name);
        moves.failed_keys.insert(moves.failed_keys.end(), folder.keys.begin(), folder.keys.end());
    }
    for (const ModelFolder& folder : model_folders())
        if (voxloom::files::has_entry(to, std::string(folder.name))) moves.new_root_has_models = true;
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

// Puts the folders set-path moved back where they were, when it cannot save the new root:
// from the new root (held as `from`, named `new_root`) into the old one (held as `to`).
void move_back(int from, const voxloom::Result<voxloom::UniqueFd>& to, const fs::path& new_root,
               const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto back = to ? voxloom::files::move_own_folder(from, to.value().get(), name, new_root / name)
                             : voxloom::Status(voxloom::make_error(to.error()));
        if (!back) eprint_line("  " + name + " stays in " + voxloom::files::path_text(new_root) + ": " + back.error());
    }
}

}  // namespace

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
        print_error(voxloom::files::path_text(target) + " exists and is not a directory");
        return kExitFailure;
    }
    // Made with its parents and held once (another user's link on the way is refused): the
    // checks, the probe and the moves all act on the folder held, whatever is put at its name.
    auto held = voxloom::files::hold_folder(target, true);
    if (!held) {
        print_error(held.error());
        return kExitFailure;
    }
    const int new_root_dir = held.value().get();
    // Its owner could replace or redirect any model in it.
    struct stat info {};
    if (::fstat(new_root_dir, &info) != 0) {
        print_error("cannot read " + voxloom::files::path_text(target) + ": " + voxloom::os_error_text(errno));
        return kExitFailure;
    }
    if (info.st_uid != ::geteuid()) {
        print_error("refusing " + voxloom::files::path_text(target) + ": it belongs to another user (uid " +
                    std::to_string(info.st_uid) + "), who could change the models in it");
        eprint_line("  choose a folder of your own, e.g. " + voxloom::files::path_text(voxloom::config::config_dir() / "models"));
        return kExitFailure;
    }
    if (auto probed = voxloom::files::probe_writable_at(new_root_dir, target, ".voxl_write_test"); !probed) {
        print_error(voxloom::files::path_text(target) + " is not writable: " + probed.error());
        return kExitFailure;
    }

    const fs::path old_root = voxloom::config::models_root();
    // The folders move before the new root is stored, so that a root none of them could
    // reach is never stored in place of one that holds the models. The old root is held
    // once too, for the moves and for moving them back.
    FolderMoves moves;
    voxloom::Result<voxloom::UniqueFd> old_held = voxloom::make_error("not held");
    if (!no_move && fs::exists(fs::status(old_root, ec)) && !same_path(old_root, target)) {
        old_held = voxloom::files::hold_folder(old_root, false);
        moves = move_model_folders(old_held, new_root_dir, old_root);
    }
    // The models the old root still holds, asked while it is the root in use.
    const std::vector<std::string> present = moves.failed.empty() ? std::vector<std::string>{} : present_model_keys();
    const std::string new_root = shell_word(voxloom::files::path_text(target));
    if (!moves.failed.empty() && !moves.new_root_has_models) {
        print_error("no model folder could be moved from " + voxloom::files::path_text(old_root) + " to " + voxloom::files::path_text(target) +
                    ", so the models root stays " + voxloom::files::path_text(old_root));
        for (const std::string& line : moves.lines) eprint_line(line);
        const std::vector<std::string> keys = road_keys(present.empty() ? moves.failed_keys : present, {});
        for (const std::string& line : own_root_advice(old_root, new_root, keys)) eprint_line(line);
        return kExitFailure;
    }
    if (auto saved = voxloom::config::save_models_root(target); !saved) {
        print_error("cannot save config: " + saved.error());
        move_back(new_root_dir, old_held, target, moves.moved);
        return kExitFailure;
    }
    eprint_line("models root: " + voxloom::files::path_text(old_root) + " -> " + voxloom::files::path_text(target));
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

bool same_path(const fs::path& a, const fs::path& b) {
    auto parts = [](const fs::path& path) {
        std::vector<fs::path> out;
        for (const fs::path& part : path)
            if (!part.empty() && part != ".") out.push_back(part);
        return out;
    };
    return parts(a) == parts(b);
}


}  // namespace voxl
