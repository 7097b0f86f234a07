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
#include "common/process/unique_fd.h"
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

// Where Cairnvault looks for new notes, below the vault.
inline constexpr const char* kInboxBelowVault = "_inbox_mcp/Voxloom";

// The inbox of the vault `vault`, held open: the vault walked from the top (not made), the
// inbox's folders made and opened below it. A link on the way is followed only when the
// user (or root, for the system's own) made it where no one else may change it; any other
// is refused by its path ("mkdir: refusing PATH: it is a symbolic link of another user
// (uid N)"); other failures are "mkdir: {system text}".
Result<UniqueFd> hold_inbox(const std::filesystem::path& vault);

// Writes `content` as a new file in the held folder `inbox` (named `folder` in the answer)
// named by inbox_note_name (the first free copy number); gives the file's path or
// "write: {system text}".
Result<std::filesystem::path> write_inbox_note(int inbox, const std::filesystem::path& folder, std::uint64_t seconds,
                                               std::string_view stem, std::string_view content);

// The command: rejects with "empty_transcript", "not_installed", "not_ready",
// "mkdir: {}" or "write: {}"; answers {ok, path, mode, running, auto_ingest}.
Result<Json> cairn_export(const std::string& markdown, const std::string& filename_hint);

}  // namespace voxloom::app
