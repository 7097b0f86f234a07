#pragma once
// Whether Daxo is installed, whether its local service answers and whether it is one we
// can use (DaxoStatus), where its program lives, and the start of its background service.
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/companions/companion_programs.h"
#include "common/json.h"

namespace voxloom::app {

// How long a service start is waited for. The program keeps the defaults; tests hand in
// shorter ones.
struct DaxoTimings {
    int service_wait_rounds = 40;
    std::chrono::milliseconds service_wait_interval{300};
};

// True when the file holds each of the bytes "explain.json", "/v1/" and "health" (a Daxo
// with the background service); false also when it cannot be read.
bool daxo_exe_supports_service(const std::filesystem::path& path);

// Daxo's program: $VOXLOOM_DAXO_EXE when it names a regular executable, else Daxo,
// daxo-desktop or daxo in $XDG_DATA_HOME/Daxo (then .../daxo), else Daxo or daxo-desktop
// in /opt/Daxo (then /opt/daxo), else the program of a desktop entry daxo.desktop,
// Daxo.desktop or com.daxo.desktop.desktop.
std::optional<std::filesystem::path> find_daxo_exe(const CompanionRoots& roots = CompanionRoots::from_environment());

// The status: installed / running / ready, reason, message and the keys of each case.
// Never fails; reads the handshake, the service and the disk afresh.
Json daxo_status();

// Starts the background service ("--service", detached) when Daxo is installed but not
// ready, and waits for it. One start at a time: a second call waits for the first and
// then finds the service ready.
Json ensure_daxo_service(const DaxoTimings& timings = {});

}  // namespace voxloom::app
