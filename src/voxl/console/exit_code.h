#pragma once
// The process exit codes of voxl. Every command handler returns one of these; `main`
// ends the process with it.

namespace voxl {

enum ExitCode : int {
    kExitSuccess = 0,
    // A general failure, an empty transcript included.
    kExitFailure = 1,
    // No or an unrecognised command, bad options, a missing input argument.
    kExitUsage = 2,
    // A model is missing or corrupt: a download did not complete, a verification found a problem.
    kExitModelMissing = 3,
    // A needed download may not happen (--offline, no interactive console, declined), or a
    // part of the installation that voxl cannot fetch by itself is missing.
    kExitDownloadRefused = 4,
};

}  // namespace voxl
