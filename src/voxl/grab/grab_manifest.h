#pragma once
// The grab manifest: one GrabRecord per link as one JSON line of `manifest.jsonl`, read
// strictly line by line and replaced whole through a temporary file and a rename.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace voxl {

// The state of one link. The fields are in file order.
struct GrabRecord {
    std::string url;
    std::string id;
    std::string title;
    std::string channel;
    std::string site;
    double duration_s = 0;  // finite; 0 until a length is known
    std::string published_at;
    std::string status;       // "pending", "done", "failed" or "skipped"
    std::string subs_source;  // "cc", "auto", "asr" or empty
    std::string md;
    std::string srt;
    std::uint32_t attempts = 0;
    std::string error_code;
    std::string error;
    std::string updated_at;
};

GrabRecord new_grab_record(const std::string& url);

// One compact JSON object with all fifteen keys in field order (no line end).
std::string grab_record_line(const GrabRecord& record);

// One line read strictly: an object (keys in any order, unknown keys ignored), each known
// key once and with its type (duration a finite number, attempts an integer 0..2^32-1),
// "url" present. The error names the fault and its column: "duplicate field `id` at line
// 1 column 30".
voxloom::Result<GrabRecord> read_grab_record(std::string_view line);

// The readable records of the file `name` of the open folder `folder` (`shown` in
// messages), in file order; a missing file gives none. Each unreadable line is skipped with
// the warning "manifest: ignoring unreadable line ({})". The file is opened without
// following a link, and only a regular file of the running user's with no other name is
// read: anything else at the name is another user's doing, refused with a warning
// ("manifest: refusing PATH: ...; starting without it") and read as no records.
std::vector<GrabRecord> load_manifest_at(int folder, const std::string& name, const std::filesystem::path& shown);

// Writes every record as one line to a temporary file beside the manifest
// ("<name>.tmp-<pid>-<random>", made anew, never through a link) and renames it over the
// manifest's name in the open folder `folder`; `shown` names the manifest in messages.
// A new manifest gets 0666 less the umask; a replaced one of the user's keeps its mode.
// `before_rename`, when given, is handed the new file's descriptor just before the file
// takes the manifest's name (to lock it). Errors: "cannot write {temp}: {}",
// "cannot replace {shown}: {}".
voxloom::Status save_manifest_at(int folder, const std::string& name, const std::filesystem::path& shown,
                                 const std::vector<GrabRecord>& records,
                                 const std::function<void(int fd)>& before_rename = {});

// The current UTC time as "2025-03-07T09:05:02Z".
std::string utc_timestamp();
// The same for a given count of seconds since 1970.
std::string utc_timestamp_of(std::uint64_t seconds);

}  // namespace voxl
