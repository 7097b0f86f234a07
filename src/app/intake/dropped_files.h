#pragma once
// Files that reach the backend by drag and drop: the file-name rule they share, the
// window's drag-and-drop events, and the two commands that store a dropped file's bytes
// in the upload folder.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/intake/upload_store.h"
#include "common/json.h"
#include "common/result.h"

namespace voxloom::app {

class Host;

// Turns a name from the page into one safe path component, or refuses it. The name is
// read as a Windows path ("/" and "\" both separate; "\\server\share" is a prefix, not a
// name) and its last component is taken, passing over a trailing separator and "."
// components. Refused: any ":", no last component, "." or "..", a control character
// (U+0000-U+001F, U+007F-U+009F) or one of " * < > ? |. The name is otherwise kept as it
// is: no trimming, no case change. Sanitising an accepted name again changes nothing.
std::optional<std::string> sanitize_file_name(std::string_view name);

// One native drag-and-drop event of the main window; positions in physical pixels.
struct DragDropEvent {
    enum class Kind { Enter, Over, Drop, Leave };
    Kind kind = Kind::Over;
    std::vector<std::string> paths;  // Enter and Drop
    double x = 0;
    double y = 0;
};

// Logs the event and, for a drop with paths, emits "files-dropped" (every path) and then
// "file-dropped" (the first).
void on_drag_drop(Host& host, const DragDropEvent& event);

struct DroppedFileLimits {
    std::uint64_t max_base64_bytes = std::uint64_t{2} << 30;  // 2 GiB of base64 text
};

// The command `save_dropped_file`: stores the decoded bytes under the sanitised name in
// the upload folder (whole or not at all) and gives the path; nothing on every failure.
std::optional<std::string> save_dropped_file(const std::string& file_name, const std::string& base64_data,
                                             const DroppedFileLimits& limits = {});

// One call of the command `save_dropped_chunk`. `raw_body` is the call's byte body, or
// nothing when the call carried JSON arguments instead.
struct DroppedChunkCall {
    std::string file_token;  // the file name's UTF-8 in base64url without padding
    std::string tail;        // "1" (white space around it allowed) marks the last chunk
    std::optional<std::string_view> raw_body;
    std::map<std::string, std::string> headers;
};

// Appends the chunk to the name's partial file; {"chunk","done":false,"written"} or, for
// the last chunk, {"done":true,"path","size"}; an error text on failure.
Result<Json> save_dropped_chunk(const DroppedChunkCall& call, const UploadLimits& limits = {});

// Lets the next save_dropped_chunk log its headers as the first call of the process does
// (tests, which run many such first calls in one process).
void forget_logged_chunk_headers_for_tests();

}  // namespace voxloom::app
