#pragma once
// Putting a transcript into a file: `save_file` asks the user where (the native save
// dialog) and writes the text, or the DOCX, PDF or other document the speech engine lays
// out of it, all through one road; `write_text_file` writes text to a path the caller
// names, within the same bounds the save dialog gives a user.
#include <optional>
#include <string>

#include "app/core/host.h"
#include "common/json.h"

namespace voxloom::app {

// The engine gets this long to answer an export request.
inline constexpr int kExportReadTimeoutS = 60;

// The one filter the save dialog shows for a format name ("txt" -> "Text Files (*.txt)",
// txt); a name outside the table -> "All Files (*.*)" with the name itself as extension.
FileFilter export_filter(const std::string& format_name);

// A file name with the format's extension: kept when it already ends in it (any letter
// case), else the extension is added ("会议" -> "会议.txt", "a.v2" -> "a.v2.txt"). A
// format outside the table adds nothing.
std::string with_format_extension(const std::string& name, const std::string& format_name);

// The file a save in `format_name` writes for the path the user chose: with the format's
// extension (with_format_extension); for a format outside the table, its name in ASCII
// lower case (white space and leading dots left out) is added unless the path ends in it
// in any letter case ("/x/a" "PDF" -> "/x/a.pdf", "/x/a.TXT" "TXT" -> kept, "/x/a.txt"
// "PDF" -> "/x/a.txt.pdf"); an empty name adds nothing.
std::string export_file_path(const std::string& chosen, const std::string& format_name);

// Whether `save_file` writes the format itself (exactly "txt", "md", "srt", "lrc", "json").
bool is_direct_text_format(const std::string& format_name);

struct SaveFileRequest {
    std::string content;
    std::string format_name;
    std::string default_filename;  // suggested by the dialog with the format's extension; to the engine unchanged
    std::optional<Json> segments;  // a list, passed on to the engine; absent: []
    std::string dialog_title{};    // the save dialog's title; empty: "Export transcript (FORMAT)"
    std::string start_folder{};    // where the dialog starts (the save folder); empty or gone: its own choice
};

// The command `save_file`: the path written (export_file_path of the one chosen), or
// nothing when the user cancelled or anything failed (logged; `failure`, when given, then
// gets the reason, and stays empty for a cancel). The dialog proposes the name with the
// format's extension in `start_folder`; a name typed without it gets it, and when a file of
// that name exists the dialog asks again with it (so the user confirms an overwrite).
// Every format is written the same way: a link of the user's own at the file's name is
// followed, the folder is held (files::hold_folder, which decides on every link on the
// way) before the engine is asked for a document, and the file is written into that
// folder (files::write_atomic_at: a new file 0666 less the umask, a replaced one keeps its
// mode). The engine's reply must name that very file.
std::optional<std::string> save_file(Host& host, const SaveFileRequest& request, std::string* failure = nullptr);

// The command `write_text_file`: writes `content` (UTF-8 as it is) to `path` when the path
// is absolute, ends in a text extension and its last component is not a symbolic link or
// anything but a regular file; creates missing parent folders. False when refused (logged)
// or when the write fails.
bool write_text_file(const std::string& path, const std::string& content);

}  // namespace voxloom::app
