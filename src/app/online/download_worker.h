#pragma once
// One accepted download, carried out on a thread of its own: the title fetch, the target
// folder, the chain of attempts (without cookies, with the chosen browser's, with each
// detected browser's, without again), the untitled-folder rename, the audio check, and
// the result stored for the page.
#include <cstdint>

#include "app/core/temp_folders.h"
#include "app/online/download_records.h"

namespace voxloom::app {

// Deadlines of the runs, in seconds.
struct DownloadTimeouts {
    std::uint64_t title_s = 120;
    std::uint64_t no_cookie_s = 600;
    std::uint64_t main_s = 900;
    std::uint64_t browser_s = 900;
    std::uint64_t last_s = 600;
};

void download_worker(DownloadJob job, const DownloadTimeouts& timeouts = {});

}  // namespace voxloom::app
