#pragma once
// One entry of a grab run to a Markdown transcript: subtitles first (one yt-dlp run that
// prints the metadata and writes the subtitle files), local recognition otherwise (the
// best audio, then the transcribe command in this process, in the run's engine session).
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "voxl/grab/grab_manifest.h"
#include "voxl/grab/grab_markdown.h"
#include "voxl/grab/grab_options.h"

namespace voxl {

class TranscribeSession;

struct GrabDone {
    std::filesystem::path markdown;
    std::string subs_source;  // "cc", "auto" or "asr"
    EntryMeta meta;
};
struct GrabSkipped {
    std::string reason;
};
struct GrabFailed {
    enum class Kind { Download, Internal } kind;
    std::string message;
};
using GrabOutcome = std::variant<GrabDone, GrabSkipped, GrabFailed>;

// (url, Markdown path) of every record of the run that has a Markdown path.
using OwnedFiles = std::vector<std::pair<std::string, std::string>>;

GrabOutcome grab_entry(const GrabOptions& options, const GrabRecord& record, const OwnedFiles& owned,
                       TranscribeSession& session);

// The name of the entry's raw folder: its id made a file name, or a word of its link.
std::string entry_key(const GrabRecord& record);

// The file stem of the entry's outputs: its title made a file name. When another link of
// the manifest owns that name (or the name is the index's), "{title} [{id}]", and when
// that is owned too, a number is added until a free name is found.
std::string grab_file_stem(const std::filesystem::path& output_folder, const EntryMeta& meta, const OwnedFiles& owned);

// The string `text` of the JSON file {stem}.json in the open `folder` (a regular file, no
// link followed), when it is not blank.
std::optional<std::string> read_json_text(int folder, const std::string& stem);

// The fields of one line printed with the subtitle run's metadata template, read into
// `meta`; the subtitle and automatic-caption keys come from the JSON of those fields.
struct PrintedMeta {
    std::vector<std::string> subtitle_keys;
    std::vector<std::string> automatic_keys;
};
bool read_metadata_line(const std::string& line, const std::string& key, const std::optional<std::string>& site_key,
                        EntryMeta& meta, PrintedMeta& printed);

// The template of that line: nine fields joined by U+001F.
std::string metadata_template();

}  // namespace voxl
