#pragma once
// ocr_recognize: one run of the engine's ocr_engine.py over the given images and PDF
// documents, its progress sent to the page as "ocr-progress", its Markdown read back.
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/process/child_command.h"
#include "common/result.h"

namespace voxloom::app {

class Host;

// What a finished engine run left: its standard output (UTF-8, bad bytes replaced), its
// exit code and its standard error without the progress lines, each line followed by LF.
struct OcrEngineOutcome {
    std::string stdout_text;
    int engine_exit = 0;
    std::string stderr_text;
};

// Runs the prepared engine command to its end, emitting "ocr-progress" for every progress
// line as it arrives. Errors: "无法启动 OCR 引擎：{}", "等待 OCR 引擎退出失败：{}".
[[nodiscard]] Result<OcrEngineOutcome> run_ocr_engine(const ChildCommand& command, Host& host);

// The whole command: the reply object {ok, text, display_text, files, out_dir} or the
// error text for the page. A missing `out_dir` (or a blank one) gives a fresh folder of
// its own under voxloom_ocr in the temporary folder.
[[nodiscard]] Result<Json> ocr_recognize(const std::vector<std::string>& paths,
                                         const std::optional<std::string>& out_dir, Host& host);

}  // namespace voxloom::app
