#pragma once
// Whether a model is installed, as the routes of voxl serve ask it. Each answer runs the
// model downloader's check (a Python child); an "installed" answer is kept for a short
// while, so that a run of requests does not pay for the check every time.
#include <chrono>
#include <map>
#include <string>

#include "common/result.h"
#include "voxl/models/model_downloader.h"

namespace voxl::serve {

inline constexpr std::chrono::seconds kInstalledAnswerKept{30};

// check_model, or the kept answer of an earlier call that found `key` installed.
voxloom::Result<ModelCheck> checked_model(const std::string& key);

// An error counts as not installed.
bool model_is_installed(const std::string& key);

// Which of the catalog's models are installed, from one "check-all" of the model
// downloader (a failed check counts as none installed); the installed ones are kept as above.
std::map<std::string, bool> installed_models();

}  // namespace voxl::serve
