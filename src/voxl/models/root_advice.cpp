/*
 * Builds the advice printed when the models root cannot take files: commands the user can paste,
 * each word quoted by shell_word and each run of voxl named by program_word. One road starts a new
 * root empty and pulls the models; the other copies the old root there first and pulls what is
 * missing. road_keys picks the keys a pull names by joining the models already present with the
 * ones asked for. link_on_the_way walks from the models root to a model's folder looking for a
 * symbolic link, and print_link_advice turns a found link into a removal command or a new-root
 * command, depending on who owns it.
 */
#include "voxl/models/root_advice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "common/config.h"
#include "common/files.h"
#include "common/json.h"
#include "voxl/console/console_output.h"
#include "voxl/models/model_catalog.h"
#include "voxl/models/model_downloader.h"

namespace voxl {

std::string shell_word(std::string_view text) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./,:+@%=";
    // Empty text is not returned bare: it falls through and becomes '', so it still counts as one
    // word.
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string_view::npos) return std::string(text);
    std::string word = "'";
    // Inside single quotes only the quote itself is special, so each ' closes the quote, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Catalog keys come first, in catalog order, then the others in the order first seen, each once:
// with catalog a, b and present {b, x}, needed {a, x}, the result is a, b, x.
std::vector<std::string> road_keys(const std::vector<std::string>& present, const std::vector<std::string>& needed) {
    std::vector<std::string> all = present;
    all.insert(all.end(), needed.begin(), needed.end());
    const auto has = [&](std::string_view key) { return std::find(all.begin(), all.end(), key) != all.end(); };
    std::vector<std::string> keys;
    for (const ModelCatalogEntry& entry : MODEL_CATALOG)
        if (has(entry.key)) keys.emplace_back(entry.key);
    for (const std::string& key : all)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    return keys;
}

std::string program_word() {
    // The lambda runs once per process; every later call returns the stored word.
    static const std::string word = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        // A program of another name (a test of these functions) is no voxl a shell could run.
        if (ec || self.filename() != "voxl") return std::string("voxl");
        const char* path = std::getenv("PATH");
        std::string_view rest = path != nullptr ? path : "";
        // PATH entries are tried in order, and empty entries are skipped.
        while (true) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) {
                const std::filesystem::path found = std::filesystem::path(folder) / "voxl";
                // The shell runs the first voxl it finds: only when that is this one will "voxl" do.
                if (::access(found.c_str(), X_OK) == 0)
                    return std::filesystem::equivalent(found, self, ec) && !ec
                               ? std::string("voxl")
                               : shell_word(voxloom::files::path_text(self));
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return shell_word(voxloom::files::path_text(self));
    }();
    return word;
}

std::string pull_command(const std::vector<std::string>& keys) {
    std::string pull = program_word() + " models pull";
    for (const std::string& key : keys) pull += " " + key;
    // Without keys, the command shows a placeholder for the user to fill in.
    if (keys.empty()) pull += " <key>...";
    return pull;
}

std::string copy_command(const std::vector<std::filesystem::path>& sources, const std::string& new_root) {
    // The copies are the user's to write: a mode kept from a root only its owner may
    // change (0555) would leave them read-only.
    std::string command = "cp -R --no-preserve=mode";
    std::string copies;
    for (const std::filesystem::path& source : sources) {
        command += " " + shell_word(voxloom::files::path_text(source));
        const std::string name = voxloom::files::path_text(source.filename());
        // A source ending in "." copies its contents into new_root itself, so find searches
        // new_root. A named folder lands at new_root/name. new_root is already a shell word and is
        // not quoted again.
        copies += " " + (name == "." || name.empty() ? new_root : new_root + "/" + shell_word(name));
    }
    // cp copies a link (or a FIFO) as it is: one another user planted where others may write
    // would become the user's own, pointing where that user chose, and the pull refuses it.
    // Only folders and files stay; the pull puts what is missing in place.
    return command + " " + new_root + "/ && find" + copies + " ! -type d ! -type f -delete";
}

std::vector<std::string> own_root_advice(const std::filesystem::path& old_root, const std::string& new_root,
                                         const std::vector<std::string>& keys) {
    const std::string pull = pull_command(keys);
    return {
        "  to use a models folder you can write, start it empty and install the models into it:",
        "    " + program_word() + " models set-path " + new_root + " --no-move && " + pull,
        "  or copy the models there first, choose it and bring them up to date:",
        "    mkdir -p " + new_root + " && " + copy_command({old_root / "."}, new_root) + " && " + program_word() + " models set-path " +
            new_root + " --no-move && " + pull,
    };
}

bool root_is_writable(const std::filesystem::path& root) {
    std::filesystem::path folder = root;
    std::error_code ec;
    // Climbs to the nearest entry that exists, with a dangling link counting as existing. For
    // /home/u/new/models, where only /home/u exists, /home/u is checked. The climb stops at a path
    // with no relative part, such as "/".
    while (!std::filesystem::exists(std::filesystem::symlink_status(folder, ec)) && folder.has_relative_path())
        folder = folder.parent_path();
    // Adding entries needs write permission, and reaching them needs search (X) permission.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void print_own_root_advice(const std::vector<std::string>& keys) {
    // The present models are added so that the new root ends up holding everything the old one
    // held.
    const std::vector<std::string> all = road_keys(present_model_keys(), keys);
    for (const std::string& line : own_root_advice(voxloom::config::models_root(), "<dir>", all)) eprint_line(line);
}

std::optional<std::filesystem::path> link_on_the_way(const std::string& dir) {
    if (dir.empty()) return std::nullopt;
    const std::filesystem::path root = voxloom::config::models_root();
    // The comparison is purely textual: with root /m, dir /m/a/b gives a/b, while /x gives ../x
    // and is rejected below.
    const std::filesystem::path relative = std::filesystem::path(dir).lexically_normal().lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::filesystem::path at = root;
    for (const std::filesystem::path& name : relative) {
        at /= name;
        struct stat info {};
        // lstat sees the link itself, not its target. A missing component ends the walk with
        // nothing found.
        if (::lstat(at.c_str(), &info) != 0) return std::nullopt;
        if (S_ISLNK(info.st_mode)) return at;
    }
    return std::nullopt;
}

void print_link_advice(const std::filesystem::path& link, const std::vector<std::string>& keys) {
    struct stat info {};
    if (::lstat(link.c_str(), &info) != 0) return;
    const std::string shown = voxloom::files::path_text(link);
    // Only the link's owner or root is given the removal command; anyone else is shown the road to
    // a models root of their own.
    if (info.st_uid == ::geteuid() || ::geteuid() == 0) {
        eprint_line("  " + shown + " is a link where a folder of models belongs: remove it (rm " + shell_word(shown) +
                    ") and run '" + pull_command(keys) + "' again");
        return;
    }
    eprint_line("  " + shown + " is a link of another user (uid " + std::to_string(info.st_uid) +
                ") where a folder of models belongs, which you cannot remove; use a models folder of your own:");
    eprint_line("    " + program_word() + " models set-path <dir> --no-move && " +
                pull_command(road_keys(present_model_keys(), keys)));
}

void print_link_advice(const std::string& key, const std::vector<std::string>& keys) {
    // The downloader is asked where key's folder lies. A failed reply or a missing "dir" member
    // gives an empty path, which link_on_the_way turns into nothing.
    const auto reply = run_model_downloader({"check", key});
    if (!reply) return;
    if (const auto link = link_on_the_way(voxloom::json::string_member(reply.value(), "dir").value_or("")))
        print_link_advice(*link, keys);
}

}  // namespace voxl
