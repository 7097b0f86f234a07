#pragma once
// Paths in the temporary work folders that running work still uses: a chunked upload's
// partial file while the upload is open, an OCR run's output folder while it runs.
// Cleaning the temporary folders spares them.
#include <filesystem>
#include <string>

namespace voxloom::app {

void hold_temp_path(const std::filesystem::path& path);
void release_temp_path(const std::filesystem::path& path);
// Whether `path` is held, or lies inside a held folder.
bool temp_path_in_use(const std::filesystem::path& path);

// Holds a path for as long as it lives.
class TempPathHold {
public:
    explicit TempPathHold(std::filesystem::path path) : path_(std::move(path)) { hold_temp_path(path_); }
    ~TempPathHold() { release_temp_path(path_); }
    TempPathHold(const TempPathHold&) = delete;
    TempPathHold& operator=(const TempPathHold&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace voxloom::app
