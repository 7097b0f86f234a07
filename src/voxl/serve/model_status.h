#pragma once
// Whether a model is installed, as the routes of voxl serve ask it. A check runs the model
// downloader (a Python child): one check runs at a time, requests that come together share
// its answer (for ServeSettings::any_answer_kept, a second), and an "installed" answer is
// given without a new check for ServeSettings::installed_answer_kept, so that a run of
// requests neither pays for the check every time nor starts a Python each.
// Answers are kept for the engine folder and models root they were found in: a check under
// another root (one set while the server runs) is a check of its own.
// A request waits for the check at most ServeSettings::model_check_limit. A check that has
// not answered by then tells nothing about the files (a busy machine is slow, it does not
// remove models): the last "installed" answer found at the same place stands for it, however
// old, until a check that answers finds the model not installed. With no such answer the
// server cannot tell, and the request's check fails with kDownloaderTimedOut. The check
// itself goes on, on a thread of its own, and its answer, when it comes, is kept for the
// requests after it, so that a machine on which every check is slow still learns the
// answer; one that runs for ServeSettings::model_check_cap is ended and counts as having
// run out of time. The threads are never waited for: voxl serve ends by a signal, and the
// downloader ends with it (its parent-death signal).
#include <chrono>
#include <map>
#include <string>

#include "common/result.h"
#include "voxl/models/model_downloader.h"
#include "voxl/serve/serve_settings.h"

namespace voxl::serve {

// check_model, or the kept answer of an earlier call, as above.
voxloom::Result<ModelCheck> checked_model(const std::string& model, const ServeSettings& settings);

// Whether a check failed by running out of time, with no earlier answer to stand for it.
bool ran_out_of_time(const voxloom::Result<ModelCheck>& check);

// An error counts as not installed.
bool model_is_installed(const std::string& key, const ServeSettings& settings);

// Which of the catalog's models are installed, from one "check-all" of the model
// downloader (a failed check counts as none installed, one that ran out of time as the
// last "installed" answers found), or the answer of one that ended within
// ServeSettings::any_answer_kept; it runs and its answers are kept as above.
std::map<std::string, bool> installed_models(const ServeSettings& settings);

}  // namespace voxl::serve
