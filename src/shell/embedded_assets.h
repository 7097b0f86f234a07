#pragma once
// The page's files, compressed into the program at build time (EmbedAssets.cmake).
#include <span>
#include <string_view>

namespace voxloom::shell {

struct EmbeddedAsset {
    std::string_view key;         // the file's path below the page folder, with a leading "/"
    std::string_view compressed;  // one complete brotli stream of the whole file
};

// Every embedded file; the order carries no meaning.
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace voxloom::shell
