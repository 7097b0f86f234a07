#pragma once
// One text through the translation engine: start a task, poll it to its end, gather the
// result. run_engine_task brings up an engine of its own for the call and ends it on every
// path; translate and restore, and transcribe's translation, go through it.
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "voxl/engine/engine_request.h"
#include "voxl/engine/task_poll.h"
#include "voxl/engine/voxl_timings.h"

namespace voxl {

// The task on an engine that runs already. The start request is `text` (unchanged) plus
// every key of `fields` (which may replace `text`). Errors: the request's own, the reply's
// `error` text (even an empty one) or "engine refused the request" when `success` is not
// true, "engine did not return a task id", the poll loop's (subject "translation engine"),
// a done reply's non-empty `error`. A done reply with `tail_truncated` true prints
// "⚠ 警告：{warning}（译文可能不完整）" on standard error (whatever --quiet says) and still
// succeeds; so does one with `kept_blocks` above 0 (a correction whose fail-safe kept the
// text of that many blocks), with "voxl: warning: {n} block(s) kept their original text: ...". The result is `final.text` when it is a non-empty text, else the string chunks
// gathered from the polls, in order.
voxloom::Result<std::string> run_task_on_engine(const EngineEndpoint& engine, const std::string& text,
                                                const voxloom::Json& fields,
                                                const VoxlTimings& timings = voxl_timings(),
                                                const PollClock& clock = PollClock::system());

// A blank `text` gives "" at once, without an engine. Otherwise starts the translation
// engine (its start error is returned unchanged), runs the task on it and ends it.
voxloom::Result<std::string> run_engine_task(const std::string& text, const voxloom::Json& fields,
                                             const VoxlTimings& timings = voxl_timings());

// run_engine_task with command "translate", source_lang and target_lang.
voxloom::Result<std::string> translate_via_engine(const std::string& text, const std::string& source_lang,
                                                  const std::string& target_lang);

}  // namespace voxl
