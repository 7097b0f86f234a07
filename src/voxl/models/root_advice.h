#pragma once
// What to do when the models root in use cannot take files (it is read-only, on another
// disk than the chosen one, or holds entries that are not the user's): the two roads to a
// models root the user can write that holds every model the old one held, each ending
// with `voxl models pull`, which installs what is not there yet and names every model in
// place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voxl {

// `text` as one word of a POSIX shell: as it is when it holds only characters the shell
// leaves alone, else in single quotes.
std::string shell_word(std::string_view text);

// The keys a road installs: `present` (the keys whose models the old root holds) and
// `needed`, each once, catalog keys in catalog order before any other.
std::vector<std::string> road_keys(const std::vector<std::string>& present, const std::vector<std::string>& needed);

// The word that runs this voxl from the user's shell, for the commands the advice prints:
// "voxl" when the first voxl on the PATH is this one, else this program's path (a release
// tree's voxl is run as ./voxl, with none on the PATH).
std::string program_word();

// "voxl models pull K1 K2 ..." ("<key>..." without keys), voxl as program_word() has it.
std::string pull_command(const std::vector<std::string>& keys);

// A copy of the folders `sources` into the folder `new_root` (a shell word) that its user
// can write, whatever the modes of the sources, without the links and special files they
// hold: "cp -R --no-preserve=mode SRC... NEW/ && find COPIES ! -type d ! -type f -delete".
std::string copy_command(const std::vector<std::filesystem::path>& sources, const std::string& new_root);

// Indented lines for standard error: start `new_root` empty and install `keys` into it,
// or copy `old_root` there, choose it and install what the copy lacks. `new_root` is a
// word of the command line as the user would type it ("<dir>" where the user has not named
// one yet).
std::vector<std::string> own_root_advice(const std::filesystem::path& old_root, const std::string& new_root,
                                         const std::vector<std::string>& keys);

// Whether the user may add entries to `root`, or, while it does not exist, to the nearest
// folder above it that does (where it would be made).
bool root_is_writable(const std::filesystem::path& root);

// The roads of own_root_advice to "<dir>" for `keys` and every model the models root in
// use holds, on standard error.
void print_own_root_advice(const std::vector<std::string>& keys);

// The first link on the way from the models root in use to a model's folder `dir` (as the
// downloader reports it), the folder itself included: a model there is read through it, but
// no install or update writes through it. Nothing when there is none, or `dir` does not lie
// below the root.
std::optional<std::filesystem::path> link_on_the_way(const std::string& dir);

// Lines naming the link `link` and what to do: remove it, when the user may, and run the
// pull of `keys` again; else take a models root of their own that a pull of `keys` fills.
void print_link_advice(const std::filesystem::path& link, const std::vector<std::string>& keys);

// The same for the link on the way to the folder of `key`'s files in the models root in
// use, when there is one. Nothing otherwise.
void print_link_advice(const std::string& key, const std::vector<std::string>& keys);

}  // namespace voxl
