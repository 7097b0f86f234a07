#pragma once
// The extension of a file name as the programs read it.
#include <optional>
#include <string_view>

#include "common/temporary_text.h"

namespace voxloom {

// The part of the last path component after its last ".". A component without a ".", or
// whose only "." is its first character (".mp3"), has none; "a." has the empty one.
// "/" ends a component; the text is taken as it is (no case change).
// The view points into `path`, which must outlive it.
std::optional<std::string_view> file_extension(std::string_view path);
template <TemporaryString S>
std::optional<std::string_view> file_extension(S&& path) = delete;

}  // namespace voxloom
