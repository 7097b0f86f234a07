/*
 * Makes OCR test images and scanned PDFs, and normalizes text for comparison, by running short
 * Python snippets against tests.engine.ocr_fixtures in the source tree.
 */
#include "support/ocr_images.h"

#include <stdexcept>
#include <vector>

#include "common/process/child_runner.h"
#include "common/process/process.h"

namespace voxloom::testkit {
namespace {

// Runs a few lines of Python with the fixtures importable; gives its standard output.
std::string run_fixture_python(const std::string& code, const std::vector<std::string>& args) {
    ChildCommand command;
    command.program = "/usr/bin/python3";
    command.args = {"-c", code};
    command.args.insert(command.args.end(), args.begin(), args.end());
    // Running from the source tree lets "tests.engine" import as a package; the variable below
    // keeps Python from writing byte code there.
    command.working_dir = VOXLOOM_SOURCE_DIR;
    command.set_env("PYTHONDONTWRITEBYTECODE", "1");
    std::string out, err;
    RunOptions options;
    options.on_stdout_line = [&](std::string_view line) { (out += line) += "\n"; };
    options.on_stderr_line = [&](std::string_view line) { (err += line) += "\n"; };
    auto result = run_process(command, options);
    if (!result) throw std::runtime_error(result.error());
    if (!result.value().status.success()) throw std::runtime_error("fixture failed: " + err);
    return out;
}

}  // namespace

void make_line_image(const std::string& text, const std::filesystem::path& png) {
    // With "-c", sys.argv[0] is "-c" and the arguments follow, so argv[1] is the text and argv[2]
    // the image path, which line_image takes first.
    run_fixture_python("import sys; from tests.engine import ocr_fixtures as f; f.line_image(sys.argv[2], sys.argv[1])",
                       {text, png.string()});
}

void make_scanned_pdf(const std::filesystem::path& pdf, int pages) {
    run_fixture_python(
        "import sys; from tests.engine import ocr_fixtures as f; f.scanned_pdf(sys.argv[1], int(sys.argv[2]))",
        {pdf.string(), std::to_string(pages)});
}

std::string comparable_text(const std::string& text) {
    std::string out = run_fixture_python(
        "import sys; from tests.engine import ocr_fixtures as f; sys.stdout.write(f.comparable(sys.argv[1]))", {text});
    // Each output line got a line feed appended, so a printed "a b" arrives as "a b\n" and loses
    // that last feed here; empty output stays empty.
    return out.empty() ? out : out.substr(0, out.size() - 1);  // the line end the reader added
}

}  // namespace voxloom::testkit
