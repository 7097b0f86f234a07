#pragma once
// A file name or path as voxl's messages show it, on a terminal or not (a pipe to a pager or
// to tee still ends on one): every control character, line feeds and tabs included (a name
// is never laid out), and every layout control written as an escape (a bell as "\x07", a line
// feed as "\n", "\u202e"), and each byte that is not well-formed UTF-8 as "\xHH". A name from
// a folder other users may write can then neither steer the terminal nor split or forge a
// line of voxl's output.
#include <filesystem>
#include <string>
#include <string_view>

namespace voxl {

std::string shown_name(std::string_view name);
std::string shown_name(const std::string& name);
std::string shown_name(const std::filesystem::path& path);

}  // namespace voxl
