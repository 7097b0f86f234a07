#include "app/intake/upload_store.h"

#include "app/core/temp_in_use.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "common/files.h"
#include "common/known_folders.h"
#include "common/os_error.h"
#include "common/process/unique_fd.h"

namespace voxloom::app {
namespace {

// Partial files of the uploads under way in this process, and of the named uploads that
// failed.
class OpenUploads {
public:
    // Whether the upload of that partial file name failed before.
    bool refused(const std::string& partial_name) {
        std::lock_guard guard(mutex_);
        return refused_.contains(partial_name);
    }
    void refuse(const std::string& partial_name) {
        std::lock_guard guard(mutex_);
        refused_.insert(partial_name);
    }
    // Marks the upload open; true when it was not open yet (its first chunk).
    bool open(const std::string& partial) {
        std::lock_guard guard(mutex_);
        const bool first = partials_.insert(partial).second;
        if (first) hold_temp_path(partial);  // temp cleaning spares it while it grows
        return first;
    }
    void close(const std::string& partial) {
        std::lock_guard guard(mutex_);
        if (partials_.erase(partial) > 0) release_temp_path(partial);
    }

private:
    std::mutex mutex_;
    std::set<std::string> partials_;
    std::set<std::string> refused_;  // partial file names, without the folder
};

OpenUploads& open_uploads() {
    static OpenUploads uploads;
    return uploads;
}

ChunkError failure(ChunkFailure kind, const std::string& detail) {
    static constexpr struct {
        ChunkFailure kind;
        const char* prefix;
    } kPrefixes[] = {
        {ChunkFailure::Folder, "创建临时目录失败: "},
        {ChunkFailure::Open, "打开分块文件失败: "},
        {ChunkFailure::Write, "写盘失败: "},
        {ChunkFailure::Rename, "重命名失败: "},
        {ChunkFailure::ChunkTooLarge, "分块过大: "},
        {ChunkFailure::FileTooLarge, "文件过大: "},
        {ChunkFailure::Refused, "上传已中止: "},
    };
    for (const auto& row : kPrefixes)
        if (row.kind == kind) return ChunkError{kind, row.prefix + detail};
    return ChunkError{kind, detail};
}

// Gives the partial file its final name. A file (or link) there is replaced by the rename
// itself, so the name never goes missing in between; only an empty folder in the way is
// removed first.
Status move_into_place(const fs::path& partial, const fs::path& final_path) {
    std::lock_guard guard(files::lock_for(final_path));
    struct stat st {};
    if (::lstat(final_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) (void)::rmdir(final_path.c_str());  // a failure shows in the rename
    if (::rename(partial.c_str(), final_path.c_str()) != 0) return make_error(os_error_text(errno));
    return {};
}

}  // namespace

Result<fs::path> upload_folder() {
    auto base = folders::private_temp();
    if (!base) return make_error(base.error());
    const fs::path folder = base.value() / "voxloom";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return make_error(os_error_text(errno));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return make_error(os_error_text(errno));
    if (!S_ISDIR(st.st_mode)) return make_error(os_error_text(ENOTDIR));
    return folder;
}

bool is_valid_upload_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::variant<ChunkStored, ChunkError> store_upload_chunk(const UploadChunk& chunk, const UploadLimits& limits) {
    const std::string id_part = chunk.upload_id.empty() ? "" : "." + chunk.upload_id;
    const std::string partial_name = chunk.name + id_part + ".part";
    if (open_uploads().refused(partial_name)) return failure(ChunkFailure::Refused, "此上传的分块曾被拒绝");
    // A named upload that fails is refused from then on; without a name, the next chunk
    // of the file name may start a new upload.
    auto refuse = [&] {
        if (!chunk.upload_id.empty()) open_uploads().refuse(partial_name);
    };
    if (chunk.bytes.size() > limits.max_chunk_bytes) {
        refuse();
        return failure(ChunkFailure::ChunkTooLarge, std::to_string(chunk.bytes.size()) + " 字节，上限 " +
                                                        std::to_string(limits.max_chunk_bytes) + " 字节");
    }
    auto folder = upload_folder();
    if (!folder) return failure(ChunkFailure::Folder, folder.error());

    const fs::path partial = folder.value() / partial_name;
    const fs::path final_path = folder.value() / chunk.name;

    std::lock_guard partial_guard(files::lock_for(partial));
    const bool first = open_uploads().open(partial.native());
    auto fail = [&](ChunkFailure kind, const std::string& detail) {
        open_uploads().close(partial.native());
        refuse();
        return failure(kind, detail);
    };

    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (first ? O_TRUNC : 0);
    UniqueFd fd(::open(partial.c_str(), flags, 0600));
    if (!fd) return fail(ChunkFailure::Open, os_error_text(errno));

    if (files::size_of(fd.get()) + chunk.bytes.size() > limits.max_file_bytes) {
        fd.reset();
        (void)::unlink(partial.c_str());  // the upload is given up; a leftover would only waste space
        return fail(ChunkFailure::FileTooLarge, "超过 " + std::to_string(limits.max_file_bytes) + " 字节");
    }
    if (Status written = files::write_all(fd.get(), chunk.bytes); !written) return fail(ChunkFailure::Write, written.error());

    ChunkStored stored;
    stored.chunk_bytes = chunk.bytes.size();
    stored.written = files::size_of(fd.get());
    fd.reset();
    if (!chunk.last) return stored;

    if (Status moved = move_into_place(partial, final_path); !moved) return fail(ChunkFailure::Rename, moved.error());
    open_uploads().close(partial.native());
    stored.final_path = final_path;
    return stored;
}

}  // namespace voxloom::app
