#pragma once
// Whether a model is installed, as the routes of voxl serve ask it. A check runs the model
// downloader (a Python child): one check runs at a time, requests that come together share
// its answer (kept for a second), and an "installed" answer is kept for a short while, so
// that a run of requests neither pays for the check every time nor starts a Python each.
// Answers are kept for the engine folder and models root they were found in: a check under
// another root (one set while the server runs) is a check of its own.
// A check gets the time the server allows it (ServeSettings::model_check_limit): one that
// takes longer is ended and fails, so requests waiting behind it wait no longer than that.
#include <chrono>
#include <map>
#include <string>

#include "common/result.h"
#include "voxl/models/model_downloader.h"

namespace voxl::serve {

inline constexpr std::chrono::seconds kInstalledAnswerKept{30};
inline constexpr std::chrono::seconds kAnyAnswerKept{1};

// check_model, or the kept answer of an earlier call (any answer within kAnyAnswerKept, an
// "installed" one within kInstalledAnswerKept).
voxloom::Result<ModelCheck> checked_model(const std::string& model, std::chrono::milliseconds limit);

// An error counts as not installed.
bool model_is_installed(const std::string& key, std::chrono::milliseconds limit);

// Which of the catalog's models are installed, from one "check-all" of the model
// downloader (a failed check counts as none installed), or the answer of one that ended
// within kAnyAnswerKept; the installed ones are kept as above.
std::map<std::string, bool> installed_models(std::chrono::milliseconds limit);

}  // namespace voxl::serve
