#include "app/companions/cairnvault_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "app/companions/cairnvault_detect.h"
#include "app/companions/daxo_status.h"
#include "common/clock.h"
#include "common/files.h"
#include "common/os_error.h"
#include "common/own_entries.h"
#include "common/process/unique_fd.h"
#include "common/random.h"
#include "common/text.h"

namespace voxloom::app {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr unsigned kMaxCopies = 9999;
constexpr std::string_view kLongestSuffix = "-9999";

bool replaced_in_stem(char32_t cp) {
    if (cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F)) return true;
    switch (cp) {
        case U'"': case U'*': case U'/': case U':': case U'<': case U'>': case U'?': case U'\\': case U'|':
            return true;
        default:
            return false;
    }
}

// The longest prefix of `s` of at most `bytes` bytes that ends at a character boundary.
std::string_view cut_to_bytes(std::string_view s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t next = pos;
        (void)text::decode_at(s, next);
        if (next > bytes) break;
        end = pos = next;
    }
    return s.substr(0, end);
}

}  // namespace

std::string export_file_stem(std::string_view hint) {
    const std::string first = text::first_chars(hint, 64);
    std::string replaced;
    for (std::size_t pos = 0; pos < first.size();) {
        const std::size_t start = pos;
        const char32_t cp = text::decode_at(first, pos);
        if (replaced_in_stem(cp)) replaced += '_';
        else replaced.append(first, start, pos - start);
    }
    std::string_view stem = text::trim(replaced);
    while (!stem.empty() && stem.front() == '.') stem.remove_prefix(1);
    while (!stem.empty() && stem.back() == '.') stem.remove_suffix(1);
    return stem.empty() ? std::string("transcript") : std::string(stem);
}

std::string inbox_note_name(std::uint64_t seconds, std::string_view stem, unsigned copy) {
    const std::string prefix = "Voxloom-" + std::to_string(seconds) + "-";
    const std::string_view extension = ".md";
    const std::size_t room = kMaxNameBytes - prefix.size() - kLongestSuffix.size() - extension.size();
    std::string name = prefix;
    name.append(cut_to_bytes(stem, room));
    if (copy > 1) name += "-" + std::to_string(copy);
    name.append(extension);
    return name;
}

Result<UniqueFd> hold_inbox(const std::filesystem::path& vault) {
    // The vault is held once, walked from the top, and never made (a vault that is gone is
    // not made again); the inbox's two folders are made and opened inside it. A link another
    // user put at the vault, at a folder above it or at the inbox's names is refused by its
    // path; whatever is put at the vault's name meanwhile takes no note.
    auto held = files::hold_folder(vault, false);
    if (!held) return make_error("mkdir: " + held.error());
    auto inbox = files::hold_folder_below(held.value().get(), vault, kInboxBelowVault, true);
    if (!inbox) return make_error("mkdir: " + inbox.error());
    return std::move(inbox.value());
}

Result<std::filesystem::path> write_inbox_note(int dir, const std::filesystem::path& folder, std::uint64_t seconds,
                                               std::string_view stem, std::string_view content) {
    // The hidden temporary file: a dot name Cairnvault's watcher passes over, short
    // whatever the title, and one nobody can make beforehand.
    std::string temporary;
    UniqueFd fd;
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
        temporary = ".voxloom-note-" + random_hex(8) + ".tmp";
        fd.reset(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd && errno != EEXIST) return make_error("write: " + os_error_text(errno));
    }
    if (!fd) return make_error("write: " + os_error_text(EEXIST));
    // unlinkat removes the temporary name itself, whatever may have been put there since.
    auto fail = [&](const std::string& error) -> Result<std::filesystem::path> {
        (void)::unlinkat(dir, temporary.c_str(), 0);
        return make_error("write: " + error);
    };
    if (Status written = files::write_all(fd.get(), content); !written) return fail(written.error());
    if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
    if (::close(fd.release()) != 0) return fail(os_error_text(errno));

    for (unsigned copy = 1; copy <= kMaxCopies; ++copy) {
        const std::string name = inbox_note_name(seconds, stem, copy);
        // Takes the name only when it is free: an existing note is never replaced.
        if (::renameat2(dir, temporary.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return folder / name;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return fail(os_error_text(errno));
        // A file system without that kind of rename: a hard link also fails on a taken name.
        if (::linkat(dir, temporary.c_str(), dir, name.c_str(), 0) == 0) {
            (void)::unlinkat(dir, temporary.c_str(), 0);
            return folder / name;
        }
        if (errno != EEXIST) return fail(os_error_text(errno));
    }
    return fail(os_error_text(EEXIST));
}

Result<Json> cairn_export(const std::string& markdown, const std::string& filename_hint) {
    if (text::is_blank(markdown)) return make_error("empty_transcript");
    const CairnvaultStatus status = detect_cairnvault();
    if (!status.installed) return make_error("not_installed");
    if (!status.ready || !status.vault) return make_error("not_ready");

    const std::filesystem::path vault(*status.vault);
    auto inbox = hold_inbox(vault);
    if (!inbox) return make_error(inbox.error());
    auto written = write_inbox_note(inbox.value().get(), vault / kInboxBelowVault, now_seconds(),
                                    export_file_stem(filename_hint), markdown);
    if (!written) return make_error(written.error());
    return Json{{"ok", true},
                {"path", text::to_valid_utf8(written.value().string())},
                {"mode", status.running && status.auto_ingest ? "auto" : "open"},
                {"running", status.running},
                {"auto_ingest", status.auto_ingest}};
}

}  // namespace voxloom::app
