#include "voxl/grab/grab_index.h"

#include "common/files.h"
#include "voxl/console/console_output.h"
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

std::optional<std::string> grab_index_text(const std::vector<GrabRecord>& records, const std::string& generated_at) {
    const std::vector<GrabRecord> done = done_records(records);
    if (done.empty()) return std::nullopt;
    std::size_t subtitles = 0, asr = 0, failed = 0, skipped = 0;
    for (const GrabRecord& r : done) (r.subs_source == "asr" ? asr : subtitles) += 1;
    for (const GrabRecord& r : records) {
        if (r.status == "failed") ++failed;
        if (r.status == "skipped") ++skipped;
    }
    std::string out = "# 转写索引\n\n";
    out += "- 生成时间：" + generated_at + "\n";
    out += "- 条目：" + std::to_string(records.size()) + "（字幕 " + std::to_string(subtitles) + " / ASR " +
           std::to_string(asr) + " / 失败 " + std::to_string(failed) + " / 跳过 " + std::to_string(skipped) + "）\n\n";
    out += "> 免责声明：转写文本由本地模型自动生成，人名/术语/数字可能有误，请勿作为权威文本引用。\n\n";
    out += "| 标题 | 时长 | 文本来源 | 本地文件 | 原链接 |\n";
    out += "|---|---|---|---|---|\n";
    for (const GrabRecord& r : done) {
        const std::string file = fs::path(r.md).filename().string();
        out += "| " + escape_table_cell(r.title) + " | " + (r.duration_s > 0 ? format_duration(r.duration_s) : "-") +
               " | " + subs_source_label(r.subs_source) + " | [" + escape_table_cell(file) + "](<" + file +
               ">) | [原视频](" + r.url + ") |\n";
    }
    return out;
}

void write_grab_index(const fs::path& output_folder, const std::vector<GrabRecord>& records, bool quiet) {
    const auto text = grab_index_text(records, utc_timestamp());
    if (!text) return;
    const fs::path path = output_folder / "_index.md";
    if (auto written = voxloom::files::write_atomic(path, *text); !written) {
        print_warning("cannot write index: " + written.error());
        return;
    }
    if (!quiet) eprint_line("voxl: wrote " + path.string());
}

}  // namespace voxl
