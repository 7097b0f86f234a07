#pragma once
// The transcript note written into the Cairnvault inbox ({vault}/_inbox_mcp/Voxloom).
// A note never replaces another: a name taken already (a second export of the same title
// in the same second) gets "-2", "-3", ... before ".md". The note is written to a hidden
// temporary file and then given its name, so Cairnvault's watcher never reads half a note.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

// The file-name stem of a title: its first 64 characters, controls and "*/:<>?\|
// replaced by "_", white space then dots removed at both ends; "transcript" when nothing
// is left.
std::string export_file_stem(std::string_view hint);

// "Voxloom-{seconds}-{stem}{suffix}.md" with the stem cut (by bytes, at a character
// boundary) so that the name fits the system's 255-byte limit for any suffix up to
// "-9999". `copy` 1 gives no suffix, 2 gives "-2", and so on.
std::string inbox_note_name(std::uint64_t seconds, std::string_view stem, unsigned copy = 1);

// Writes `content` as a new file in `folder` named by inbox_note_name (the first free
// copy number); gives the file's path or "write: {system text}". The folder is opened
// once and written relative to that; a link at its name that another user put there is
// refused ("write: refusing PATH: it is a symbolic link of another user (uid N)").
Result<std::filesystem::path> write_inbox_note(const std::filesystem::path& folder, std::uint64_t seconds,
                                               std::string_view stem, std::string_view content);

// The command: rejects with "empty_transcript", "not_installed", "not_ready",
// "mkdir: {}" or "write: {}"; answers {ok, path, mode, running, auto_ingest}.
Result<Json> cairn_export(const std::string& markdown, const std::string& filename_hint);

}  // namespace voxloom::app
