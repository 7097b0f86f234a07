#pragma once
// `_index.md`: one table row per finished entry of a grab folder, with counts.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "voxl/console/console_language.h"
#include "voxl/grab/grab_manifest.h"

namespace voxl {

// The records whose status is exactly "done", in order.
std::vector<GrabRecord> done_records(const std::vector<GrabRecord>& records);

// The index text in `language`, or nothing when no record is done.
std::optional<std::string> grab_index_text(const std::vector<GrabRecord>& records, const std::string& generated_at,
                                           ConsoleLanguage language);

// Replaces `_index.md` in the open folder `output_dir`, named `output_folder` (temporary
// file and rename), when a record is done, in the run's language; reports "voxl: wrote {}"
// (unless quiet) or the warning "cannot write index: {}".
void write_grab_index(const std::filesystem::path& output_folder, int output_dir, const std::vector<GrabRecord>& records,
                      bool quiet);

}  // namespace voxl
