#pragma once
// The upload folder and the partial files that chunked uploads grow in it.
//
// A file arrives in chunks. Its partial file is "<name>.part", or "<name>.<upload>.part"
// when the sender names its upload, in the upload folder ("voxloom" in the private
// temporary folder). The process keeps a set of open uploads: the first chunk of an
// upload that is not open starts its partial file afresh (a leftover of an interrupted
// upload or of an earlier run is truncated, never appended to); later chunks append; the
// last chunk, or any failure, closes the upload. A named upload that failed stays refused
// for the rest of the process: a later chunk of it (its tail above all) must not finish
// a file that lost a chunk. Senders that may run two uploads of one
// name at once give each its own upload id, so their chunks never meet in one file.
// Writes to one partial file, and the final renames onto one name, are serialised.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/result.h"

namespace voxloom::app {

namespace fs = std::filesystem;

// Bounds of one upload. The page sends chunks of 8 MiB.
struct UploadLimits {
    std::uint64_t max_chunk_bytes = (8u + 1u) << 20;         // 8 MiB and 1 MiB of slack
    std::uint64_t max_file_bytes = std::uint64_t{4} << 30;   // 4 GiB
};

// "voxloom" in the private temporary folder, created (mode 0700) when missing.
Result<fs::path> upload_folder();

// An upload id, when given, is 1 to 64 of A-Z a-z 0-9 - _.
bool is_valid_upload_id(std::string_view id);

struct UploadChunk {
    std::string name;       // already accepted by sanitize_file_name
    std::string upload_id;  // empty, or valid by is_valid_upload_id
    std::string_view bytes;
    bool last = false;
};

struct ChunkStored {
    std::uint64_t chunk_bytes = 0;
    std::uint64_t written = 0;             // size of the partial file after this chunk
    std::optional<fs::path> final_path;    // set by the last chunk
};

enum class ChunkFailure { Folder, Open, Write, Rename, ChunkTooLarge, FileTooLarge, Refused };

struct ChunkError {
    ChunkFailure kind;
    std::string message;  // the whole text for the caller ("写盘失败: ...")
};

std::variant<ChunkStored, ChunkError> store_upload_chunk(const UploadChunk& chunk, const UploadLimits& limits = {});

}  // namespace voxloom::app
