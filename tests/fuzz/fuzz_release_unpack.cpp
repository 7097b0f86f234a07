// Release unpacking on any package bytes (gzip-compressed tar, or a bare tar, which the
// reader takes too): it never crashes, and whatever it unpacks stays inside the folder it
// unpacks into, even through the links it made. The folder is emptied after each run.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/updates/release_unpack.h"
#include "common/files.h"
#include "fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

fs::path g_folder;

// Every path below `into`, links followed, still lies below it.
bool stays_inside(const fs::path& into) {
    const fs::path root = fs::canonical(into);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(into, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code resolve_error;
        const fs::path real = fs::weakly_canonical(it->path(), resolve_error);
        if (resolve_error) continue;
        const auto relative = real.lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = voxloom::fuzzing::make_scratch_folder("unpack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view package(reinterpret_cast<const char*>(data), size);
    const fs::path file = g_folder / "package.tar.gz";
    const fs::path into = g_folder / "into";
    std::error_code ec;
    fs::remove_all(into, ec);
    fs::create_directory(into);
    if (!voxloom::files::write_atomic(file, package)) std::abort();
    (void)voxloom::app::unpack_release(file, into, 1 << 20);
    if (!stays_inside(into)) std::abort();
    fs::remove_all(into, ec);
    return 0;
}
