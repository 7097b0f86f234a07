/*
 * Builds the output folder's Markdown index from a run's records and writes it as "_index.md".
 * Only records with status "done" get a table row, but the counts line also counts failed and
 * skipped ones. The index is replaced atomically in the open output folder, and nothing is written
 * when no record is done.
 */
#include "voxl/grab/grab_index.h"

#include "common/files.h"
#include "voxl/console/console_output.h"
#include "voxl/console/shown_name.h"
#include "voxl/grab/grab_markdown.h"
#include "voxl/online/media_text.h"

namespace voxl {

namespace fs = std::filesystem;

std::vector<GrabRecord> done_records(const std::vector<GrabRecord>& records) {
    std::vector<GrabRecord> done;
    for (const GrabRecord& record : records)
        if (record.status == "done") done.push_back(record);
    return done;
}

// Returns nothing when no record is done, so write_grab_index leaves any earlier index untouched.
std::optional<std::string> grab_index_text(const std::vector<GrabRecord>& records, const std::string& generated_at,
                                           ConsoleLanguage language) {
    const std::vector<GrabRecord> done = done_records(records);
    if (done.empty()) return std::nullopt;
    std::size_t subtitles = 0, asr = 0, failed = 0, skipped = 0;
    // A done record with source "asr" counts as recognised; every other source ("cc", "auto")
    // counts as subtitles. For example, cc, asr and auto give subtitles 2 and asr 1.
    for (const GrabRecord& r : done) (r.subs_source == "asr" ? asr : subtitles) += 1;
    for (const GrabRecord& r : records) {
        if (r.status == "failed") ++failed;
        if (r.status == "skipped") ++skipped;
    }
    const GrabWords& words = grab_words(language);
    std::string out = words.index_title;
    out += words.generated + generated_at + "\n";
    // The total counts every record, whatever its status. The closing bracket matches the
    // language's full-width or ASCII opening bracket.
    out += words.entries + std::to_string(records.size()) + words.counts[0] + std::to_string(subtitles) +
           words.counts[1] + std::to_string(asr) + words.counts[2] + std::to_string(failed) + words.counts[3] +
           std::to_string(skipped) + (language == ConsoleLanguage::Chinese ? "）" : ")") + "\n\n";
    out += words.index_disclaimer;
    out += words.table_head;
    for (const GrabRecord& r : done) {
        const std::string file = fs::path(r.md).filename().string();
        // Only the link target is wrapped in <>, so spaces in the file name stay inside the link.
        out += "| " + escape_table_cell(r.title) + " | " + (r.duration_s > 0 ? format_duration(r.duration_s) : "-") +
               " | " + subs_source_label(r.subs_source, language) + " | [" + escape_table_cell(file) + "](<" + file +
               ">) | [" + words.original + "](" + shown_link(r.url) + ") |\n";
    }
    return out;
}

void write_grab_index(const fs::path& output_folder, int output_dir, const std::vector<GrabRecord>& records, bool quiet) {
    const auto text = grab_index_text(records, utc_timestamp(), console_language());
    if (!text) return;
    const fs::path path = output_folder / "_index.md";
    // A failed write only warns, and the run is not failed.
    if (auto written = voxloom::files::write_atomic_at(output_dir, "_index.md", *text); !written) {
        print_warning("cannot write index: " + written.error());
        return;
    }
    if (!quiet) eprint_line("voxl: wrote " + shown_name(path));
}

}  // namespace voxl
