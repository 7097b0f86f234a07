/*
 * Keeps one process-wide map, guarded by a mutex, that counts holders for each lexically normal
 * path. Hold and release adjust a count and drop the entry at zero. `temp_path_in_use` compares a
 * path against every held path, whether equal or nested in either direction.
 */
#include "app/core/temp_in_use.h"

#include <map>
#include <mutex>

namespace voxloom::app {
namespace {

namespace fs = std::filesystem;

struct Held {
    std::mutex mutex;
    std::map<std::string, int> counts;  // lexically normal path -> holders
};

Held& held() {
    static Held instance;
    return instance;
}

// Normalising makes `a/./b` and `a/b` one key, so a hold and its release meet even when written
// differently.
std::string key_of(const fs::path& path) { return path.lexically_normal().string(); }

}  // namespace

void hold_temp_path(const fs::path& path) {
    std::lock_guard guard(held().mutex);
    ++held().counts[key_of(path)];
}

void release_temp_path(const fs::path& path) {
    std::lock_guard guard(held().mutex);
    auto it = held().counts.find(key_of(path));
    // Releasing a path that was never held changes nothing.
    if (it != held().counts.end() && --it->second <= 0) held().counts.erase(it);
}

bool temp_path_in_use(const fs::path& path) {
    const std::string key = key_of(path);
    std::lock_guard guard(held().mutex);
    for (const auto& [held_path, count] : held().counts) {
        if (key == held_path) return true;
        // Inside a held folder, or a folder that holds a held path.
        if (key.starts_with(held_path + "/") || held_path.starts_with(key + "/")) return true;
    }
    return false;
}

}  // namespace voxloom::app
