#pragma once
// The extension of a file name as the programs read it.
#include <optional>
#include <string_view>

namespace voxloom {

// The part of the last path component after its last ".". A component without a ".", or
// whose only "." is its first character (".mp3"), has none; "a." has the empty one.
// "/" ends a component; the text is taken as it is (no case change).
std::optional<std::string_view> file_extension(std::string_view path);

}  // namespace voxloom
