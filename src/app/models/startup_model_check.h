#pragma once
// The model check a few seconds after start: model_downloader.py brings older model
// folder layouts up to date ("migrate"), replaces the parameter files an earlier version
// left ("refresh") and checks the main speech model ("check"); the page learns the
// results through "model-migrate-event" (each "migrate_result" line),
// "model-refresh-result" (when a file was replaced or could not be) and
// "model-check-result". Other failures than a missing script are logged only.
#include <chrono>
#include <string>

namespace voxloom::app {

class Host;
struct ModelDownloaderState;

struct StartupModelCheckTiming {
    // From the start of the check thread to the check.
    std::chrono::milliseconds delay{3000};
};

// Thread body: waits `timing.delay`, then starts auto_check_on_startup for the main
// speech model on a thread of its own.
void delayed_model_check(Host& host, ModelDownloaderState& state, StartupModelCheckTiming timing = {});

// Starts auto_check_on_startup on a detached thread and returns at once.
void spawn_auto_check(Host& host, ModelDownloaderState& state, const std::string& model_key);

// Runs "migrate KEY", "refresh all" and "check KEY" to their ends and emits what they found.
void auto_check_on_startup(Host& host, ModelDownloaderState& state, const std::string& model_key);

// What the desktop program's start-up calls, as the last of its background threads:
// delayed_model_check on a detached thread, with the program's model manager state.
// `host` must stay valid while the program runs.
void start_delayed_model_check(Host& host, StartupModelCheckTiming timing = {});

}  // namespace voxloom::app
