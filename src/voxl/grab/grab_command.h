#pragma once
// `voxl grab <url>... [options]`: links (videos, channels, playlists, feeds) to one Markdown
// transcript per entry, resumably, with an index and a manifest in the output folder.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "voxl/console/global_options.h"

namespace voxl {

int cmd_grab(const std::vector<std::string>& args, const GlobalOptions& globals);

// The pause before retry `attempt` (1 for the first retry): min(3^(attempt-1) × base, 600) s.
std::uint64_t retry_pause_s(std::uint32_t attempt, std::uint64_t base_s);

// One listing line "url\x1fid\x1ftitle" (the title printed as JSON): the entry, or nothing
// for a line without a link.
struct ListedEntry {
    std::string url;
    std::string id;
    std::string title;
};
std::optional<ListedEntry> read_listing_line(const std::string& line);

}  // namespace voxl
