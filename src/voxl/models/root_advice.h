#pragma once
// What to do when the models root in use cannot take files (it is read-only, on another
// disk than the chosen one, or holds entries that are not the user's): the two roads to a
// models root the user can write that holds models.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace voxl {

// `text` as one word of a POSIX shell: as it is when it holds only characters the shell
// leaves alone, else in single quotes.
std::string shell_word(std::string_view text);

// Indented lines for standard error: start `new_root` empty and install `keys` into it,
// or copy `old_root` there and choose it. `new_root` is a word of the command line as the
// user would type it ("<dir>" where the user has not named one yet).
std::vector<std::string> own_root_advice(const std::filesystem::path& old_root, const std::string& new_root,
                                         const std::vector<std::string>& keys);

}  // namespace voxl
