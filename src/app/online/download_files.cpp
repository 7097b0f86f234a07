/*
 * Decides which files a finished yt-dlp run produced and words the messages about it.
 * parse_ytdlp_paths keeps the absolute paths among the printed lines; find_downloaded_files
 * accepts only those naming a regular file directly in the held folder, checked through its
 * descriptor, then falls back to a unique name-key match for the first printed path or, when
 * nothing was printed, to a unique media file there. Its notes feed describe_missing_download's
 * error text. The remaining helpers quote text, make folder names from titles and ask ffmpeg for
 * audio.
 */
#include "app/online/download_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <variant>

#include "common/file_extension.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/child_runner.h"
#include "common/text.h"
#include "common/tool_locators.h"

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

// Compared against the lowercased extension, so "MP4" matches too.
constexpr std::array<std::string_view, 15> kMediaExtensions{"ts",  "webm", "opus", "flac", "mp4",
                                                            "mkv", "flv",  "mov",  "avi",  "m4v",
                                                            "m4a", "mp3",  "aac",  "wav",  "ogg"};

// Drops each ESC sequence: ESC, an optional '[', then bytes up to and including the first in
// '@'..'~'; "\x1b[32mdone" gives "done".
std::string strip_escapes(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\x1b') {
            out += line[i];
            continue;
        }
        std::size_t j = i + 1;
        if (j < line.size() && line[j] == '[') ++j;
        while (j < line.size() && !(line[j] >= '@' && line[j] <= '~')) ++j;
        if (j >= line.size()) return out;  // unfinished: the rest of the line goes
        i = j;
    }
    return out;
}

// Strips every leading and trailing copy, and the ends need not match: "\"a" gives "a".
std::string_view strip_pair(std::string_view s, char q) {
    while (!s.empty() && s.front() == q) s.remove_prefix(1);
    while (!s.empty() && s.back() == q) s.remove_suffix(1);
    return s;
}

// The names in the held folder, sorted; nothing when it cannot be listed.
std::optional<std::vector<std::string>> list_folder(int folder, std::string* error = nullptr) {
    auto listed = files::entry_names(folder);
    if (const int* failed = std::get_if<int>(&listed)) {
        if (error) *error = os_error_text(*failed);
        return std::nullopt;
    }
    std::vector<std::string> names = std::get<std::vector<std::string>>(std::move(listed));
    // Sorted so the listing, and the first eight names a message shows, come out in a stable
    // order.
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the entry `name` of `folder` is a regular file itself (a link is not followed).
bool is_regular_entry(int folder, const std::string& name) {
    struct stat info {};
    // With AT_SYMLINK_NOFOLLOW a link reports itself, so a link to a regular file is refused.
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool has_media_extension(const std::string& name) {
    const auto ext = file_extension(name);
    if (!ext) return false;
    const std::string lowered = text::ascii_lower(*ext);
    return std::find(kMediaExtensions.begin(), kMediaExtensions.end(), lowered) != kMediaExtensions.end();
}

// The entry of the held folder a printed path names, when it names one directly in it.
std::optional<std::string> name_in(const HeldFolder& folder, const fs::path& printed) {
    // A path in a subfolder has another parent and is refused; "." and ".." would name the folder
    // or its parent.
    if (printed.parent_path() != folder.shown || !printed.has_filename()) return std::nullopt;
    const std::string name = printed.filename().string();
    if (name == "." || name == "..") return std::nullopt;
    return name;
}

}  // namespace

std::string quoted_text(std::string_view s) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t c = text::decode_at(s, pos);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (text::is_control(c)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
            out += buf;
        } else {
            out.append(s.substr(start, pos - start));
        }
    }
    return out + "\"";
}

std::string quoted_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    // An empty list gives "[]".
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + quoted_text(texts[i]);
    return out + "]";
}

std::vector<std::string> parse_ytdlp_paths(std::string_view output) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    // The last piece has no newline, so start jumps past the end to stop; an output ending in '\n'
    // leaves an empty last piece that breaks out.
    while (start <= output.size()) {
        const std::size_t end = output.find('\n', start);
        const bool last = end == std::string_view::npos;
        std::string_view raw = output.substr(start, last ? output.npos : end - start);
        start = last ? output.size() + 1 : end + 1;
        if (last && raw.empty()) break;
        const std::string cleaned = strip_escapes(raw);
        std::string_view line = text::trim(cleaned);
        // Lines beginning with '[' are yt-dlp's progress and status lines, such as "[download]
        // ...".
        if (line.empty() || line.starts_with('[') || line.starts_with("WARNING") || line.starts_with("ERROR") ||
            line.starts_with("DEPRECATION"))
            continue;
        line = text::trim(strip_pair(strip_pair(line, '"'), '\''));
        // An absolute path of this system.
        if (line.size() < 2 || line.front() != '/') continue;
        std::string path(line);
        // A repeated path keeps its first place.
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<std::string> existing_paths(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) {
        std::error_code ec;
        // The error_code overload answers false on an error instead of throwing, so an unreadable
        // path counts as absent.
        if (fs::exists(fs::path(p), ec)) out.push_back(p);
    }
    return out;
}

std::string normalized_name_key(std::string_view name) {
    const fs::path p{std::string(name)};
    std::string stem = p.stem().string();
    // The key compares the extension without its dot.
    std::string ext = p.has_extension() ? p.extension().string().substr(1) : "";
    if (stem.empty()) stem = std::string(name);
    ext = text::ascii_lower(text::trim(ext));
    std::string s(text::trim(stem));
    while (!s.empty() && s.back() == '.') s.pop_back();
    s = text::ascii_lower(text::trim(s));
    // Only the last " (" counts and only pure digits: "video (12)" has open 5 and size 10, so
    // substr(7, 2) is "12" and the key stem is "video"; "video (a)" stays.
    if (const auto open = s.rfind(" ("); open != std::string::npos && s.ends_with(')')) {
        const std::string_view digits = std::string_view(s).substr(open + 2, s.size() - open - 3);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
            s.erase(open);
            s = std::string(text::trim_end(s));
        }
    }
    // "Video (2).MP4" and "video.mp4" both give "video.mp4"; a name without an extension keys on
    // its stem alone.
    return ext.empty() ? s : s + "." + ext;
}

bool is_downloaded_media_file(const fs::directory_entry& entry) {
    std::error_code ec;
    // directory_entry::is_regular_file follows links, unlike is_regular_entry.
    if (!entry.is_regular_file(ec)) return false;
    return has_media_extension(entry.path().filename().string());
}

DownloadedFiles find_downloaded_files(std::string_view output, const std::optional<HeldFolder>& folder) {
    DownloadedFiles result;
    // Without a held folder nothing counts, and no note is written.
    if (!folder) return result;
    const std::vector<std::string> reported = parse_ytdlp_paths(output);
    for (const std::string& path : reported) {
        const auto name = name_in(*folder, path);
        if (name && is_regular_entry(folder->fd, *name)) result.paths.push_back(path);
    }
    // Any verified path ends the search; recovery runs only when none was.
    if (!result.paths.empty()) return result;

    // Recovery is keyed on the first printed path only.
    if (!reported.empty()) {
        const fs::path first(reported.front());
        // Only the held folder is looked in: a path elsewhere names nothing of this run's.
        if (!name_in(*folder, first)) return result;
        const std::string key = normalized_name_key(first.filename().string());
        const auto names = list_folder(folder->fd);
        // A folder that cannot be listed gives an empty result without a note.
        if (!names) return result;
        std::vector<std::string> matches;
        for (const std::string& name : *names) {
            if (is_regular_entry(folder->fd, name) && normalized_name_key(name) == key)
                matches.push_back((folder->shown / name).string());
        }
        // Exactly one match is adopted; several are refused with a note listing them; none leaves
        // no note.
        if (matches.size() == 1) {
            result.paths = matches;
            result.notes = "改名恢复：yt-dlp 报 " + quoted_text(reported.front()) + " 不存在，同目录唯一同名项 " +
                           quoted_text(matches.front()) + " 采用";
        } else if (matches.size() > 1) {
            result.notes = "改名恢复有 " + std::to_string(matches.size()) + " 个同名命中，不猜（" +
                           quoted_list(matches) + "）";
        }
        return result;
    }
    // Nothing printed at all: the folder's media files are looked at instead.
    const auto names = list_folder(folder->fd);
    if (!names) return result;
    std::vector<std::string> media;
    for (const std::string& name : *names) {
        if (has_media_extension(name) && is_regular_entry(folder->fd, name))
            media.push_back((folder->shown / name).string());
    }
    if (media.size() == 1) {
        result.paths = media;
        result.notes = "yt-dlp 未报路径，目标目录唯一媒体文件采用：" + media.front();
    } else if (media.size() > 1) {
        result.notes = "yt-dlp 未报路径，目标目录有 " + std::to_string(media.size()) + " 个媒体文件，不猜";
    }
    return result;
}

std::string describe_missing_download(std::string_view output, const std::optional<HeldFolder>& folder,
                                      const std::optional<std::string>& note) {
    std::string cleaned;
    // At most 300 characters of yt-dlp's trimmed output, with control characters turned to spaces
    // so the message stays on one line.
    const std::string head = text::first_chars(text::trim(output), 300);
    std::size_t pos = 0;
    while (pos < head.size()) {
        const std::size_t start = pos;
        const char32_t c = text::decode_at(head, pos);
        if (text::is_control(c))
            cleaned += ' ';
        else
            cleaned.append(head, start, pos - start);
    }
    std::string folder_part;
    if (folder) {
        std::string error;
        const auto names = list_folder(folder->fd, &error);
        const std::string shown = folder->shown.string();
        if (!names) {
            folder_part = shown + " (读取失败: " + error + ")";
        } else {
            folder_part = shown + " (" + std::to_string(names->size()) + " 项)";
            if (!names->empty()) {
                folder_part += ": ";
                // The count covers every entry, the list only the first eight sorted names.
                for (std::size_t i = 0; i < names->size() && i < 8; ++i) folder_part += (i ? ", " : "") + (*names)[i];
            }
        }
        folder_part = "；目录内容 " + folder_part;
    }
    const std::string note_part = note ? "；备注: " + *note : "";
    return "下载完成但找不到文件（yt-dlp 未报告任何有效路径）。yt-dlp 原文: " + quoted_text(cleaned) + folder_part + note_part;
}

std::string title_to_folder_name(std::string_view title) {
    std::string replaced;
    std::size_t pos = 0;
    while (pos < title.size()) {
        const std::size_t start = pos;
        const char32_t c = text::decode_at(title, pos);
        if (text::is_control(c) || text::is_layout_control(c) ||
            std::u32string_view(U"\"*/:<>?\\|").find(c) != std::u32string_view::npos)
            replaced += '_';
        else
            replaced.append(title.substr(start, pos - start));
    }
    std::string_view s = replaced;
    // White space and dots from both ends, until neither is left.
    while (true) {
        const std::string_view before = s;
        s = text::trim(s);
        while (!s.empty() && s.front() == '.') s.remove_prefix(1);
        while (!s.empty() && s.back() == '.') s.remove_suffix(1);
        if (s == before) break;
    }
    // Cut to 100 characters, then to the byte limit, and trimmed again since a cut can end in
    // white space.
    const std::string cut = text::first_bytes(text::first_chars(s, 100), kTitleNameMaxBytes);
    std::string name(text::trim(cut));
    if (name.find_first_not_of("_.") == std::string::npos) return "untitled";
    return name;
}

AudioCheck has_audio_stream(const fs::path& ffmpeg, const fs::path& file) {
    ChildCommand command;
    command.program = ffmpeg.string();
    command.args = {"-hide_banner"};
    const std::vector<std::string> limits = ffmpeg_input_limits();
    command.args.insert(command.args.end(), limits.begin(), limits.end());
    command.args.insert(command.args.end(), {"-i", file.string()});
    std::string err;
    RunOptions options;
    options.on_stderr_line = [&err](std::string_view line) {
        err.append(line);
        err += '\n';
    };
    auto run = run_process(command, options);
    // Only a failure to run counts; the exit status is not consulted, as ffmpeg given an input and
    // no output lists the streams yet ends in error.
    if (!run) return AudioCheck::Undecided;
    // No "Stream #" line means ffmpeg could not read the file as media.
    if (err.find("Stream #") == std::string::npos) return AudioCheck::Undecided;
    return err.find("Audio:") != std::string::npos ? AudioCheck::Yes : AudioCheck::No;
}

}  // namespace voxloom::app
