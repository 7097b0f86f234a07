// The console program's manual (docs/voxl-manual.md) against the built voxl. Every command
// line of its shell blocks runs, in the manual's order, in a home of its own on flite
// speech, and must be accepted and do what its comment says; the doctor report it shows
// has the rows doctor prints. A line the manual gains needs a check here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/json.h"
#include "support/program_run.h"
#include "support/speech.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
namespace vt = voxloom::testkit;
using voxloom::Json;

// Both paths come from the VOXLOOM_BUILD_DIR and VOXLOOM_SOURCE_DIR macros, so the test reads the
// source tree's manual and runs the build's program.
const fs::path kVoxl = fs::path(VOXLOOM_BUILD_DIR) / "voxl";
const fs::path kManual = fs::path(VOXLOOM_SOURCE_DIR) / "docs" / "voxl-manual.md";

const char* kMeeting = "The weather today is sunny with a light wind from the west. "
                       "Please remember to bring the documents to the meeting on Monday morning.";
// Same text as kMeeting, but in the call it is spoken with a different flite voice from
// kCallSecond, so diarization has two speakers to tell apart.
const char* kCallFirst = "The weather today is sunny with a light wind from the west. "
                         "Please remember to bring the documents to the meeting on Monday morning.";
const char* kCallSecond = "I agree with you completely and I will send the report tomorrow afternoon. "
                          "The new office has large windows and a quiet garden behind it.";

// Splits on '\n' with getline: a final newline adds no empty last line, and any '\r' stays in its
// line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The words of a shell command line: blanks separate them, double quotes group them; a
// "#" that starts a word starts the comment.
std::vector<std::string> shell_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    // Quotes are dropped and only group; for example, transcribe "my file.mp3" -o out # note gives
    // the words transcribe, my file.mp3, -o and out. A quote marks a word as started, so "" yields
    // an empty word.
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else if (!quoted && c == '#' && !in_word) {
            break;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// The voxl command lines of the manual's shell blocks, without the program word, each
// once, in order of first appearance (both halves show the same lines).
std::vector<std::vector<std::string>> manual_examples(const std::string& manual) {
    std::vector<std::vector<std::string>> examples;
    bool in_shell_block = false;
    for (const std::string& line : lines_of(manual)) {
        if (line.starts_with("```")) {
            // The opening fence enters a block only when it is exactly ```sh, and the next fence
            // always leaves it. Outside a block, the fences of other languages keep the flag
            // false, so their lines are never taken.
            in_shell_block = !in_shell_block && line == "```sh";
            continue;
        }
        if (!in_shell_block) continue;
        std::vector<std::string> words = shell_words(line);
        // Both "voxl" and "./voxl" count. Once the program word is dropped, the example is just
        // the argument list handed to run_program.
        if (words.empty() || (words.front() != "voxl" && words.front() != "./voxl")) continue;
        words.erase(words.begin());
        // Duplicates are found by comparing the whole word list, so a line repeated in the
        // manual's second half is run only once.
        if (std::find(examples.begin(), examples.end(), words) == examples.end()) examples.push_back(words);
    }
    return examples;
}

// The row labels of a doctor report: "  OK   engine dir           /path" gives "engine dir".
std::vector<std::string> doctor_labels(const std::vector<std::string>& report) {
    std::vector<std::string> labels;
    for (const std::string& line : report) {
        // A report ends at its first blank line.
        if (line.empty()) break;
        if (line.size() < 8 || !(line.starts_with("  OK   ") || line.starts_with("  FAIL "))) continue;
        // The status prefix is 7 characters and the label field is 20. For "  OK   engine dir
        // /path" this takes "engine dir" plus 10 spaces and trims them. A label of only spaces
        // becomes empty, since npos + 1 wraps to 0.
        std::string label = line.substr(7, 20);
        label.erase(label.find_last_not_of(' ') + 1);
        labels.push_back(label);
    }
    return labels;
}

// The doctor reports the manual shows (one per half).
std::vector<std::vector<std::string>> manual_doctor_reports(const std::string& manual) {
    std::vector<std::vector<std::string>> reports;
    const std::vector<std::string> lines = lines_of(manual);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // A report is a ```text fence directly followed by the "Voxloom doctor" heading. The
        // heading is left out, and the lines up to the next fence are kept.
        if (lines[i] != "```text" || lines[i + 1] != "Voxloom doctor") continue;
        std::vector<std::string> report;
        for (std::size_t j = i + 2; j < lines.size() && !lines[j].starts_with("```"); ++j) report.push_back(lines[j]);
        reports.push_back(report);
    }
    return reports;
}

// Joins with single spaces. The result is the key into checks, so an example matches a check only
// if its words, spaced this way, equal the key exactly.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// Cue texts of an SRT or WebVTT file: the lines after each timing line.
std::vector<std::string> cue_texts(const std::string& subtitles) {
    std::vector<std::string> texts;
    const std::vector<std::string> lines = lines_of(subtitles);
    // Only the first line after each " --> " timing line is taken, so a cue of several lines is
    // checked by its first line alone.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find(" --> ") != std::string::npos) texts.push_back(lines[i + 1]);
    return texts;
}

::testing::AssertionResult every_cue_names_its_speaker(const fs::path& file) {
    // Fails both on a file with no cues and on the first cue whose text does not start with
    // "[SPEAKER_".
    const std::vector<std::string> texts = cue_texts(vt::read_file(file));
    if (texts.empty()) return ::testing::AssertionFailure() << file << " holds no cue";
    for (const std::string& text : texts)
        if (!text.starts_with("[SPEAKER_")) return ::testing::AssertionFailure() << "cue without a speaker: " << text;
    return ::testing::AssertionSuccess();
}

class VoxlManual : public ::testing::Test {
protected:
    void SetUp() override {
        // The models go into the home, never into the build's engine folder.
        home_.env().set("VOXLOOM_MODELS_ROOT", (home_.home() / "models").string());
        // The configuration also stays inside this home, and VOXL_TEST_TIMINGS is removed so that
        // the runs do not inherit it.
        home_.env().set("VOXLOOM_CONFIG_DIR", (home_.home() / "config").string());
        home_.env().unset("VOXL_TEST_TIMINGS");
        work_ = home_.home() / "work";
        fs::create_directories(work_);
        // The manual's inputs: one voice, and a call of two voices a second apart.
        vt::make_speech(kMeeting, work_ / "meeting.wav");
        vt::make_speech(kCallFirst, work_ / "first.wav", "rms");
        vt::make_speech(kCallSecond, work_ / "second.wav", "slt");
        // sox pads the first voice with 1.0 s of silence and then appends the second voice, which
        // makes the two-voice call.wav.
        const std::string call = "sox '" + (work_ / "first.wav").string() + "' -p pad 0 1.0 | sox - '" +
                                 (work_ / "second.wav").string() + "' '" + (work_ / "call.wav").string() + "'";
        // An ASSERT in SetUp stops SetUp, and gtest then skips the test body, so no example runs
        // without its inputs.
        ASSERT_EQ(std::system(call.c_str()), 0);
        for (const char* name : {"meeting", "call"}) {
            // The manual's examples name .mp3 files. -nostdin keeps ffmpeg off the test's standard
            // input, and -y overwrites.
            const std::string mp3 = "ffmpeg -nostdin -v error -y -i '" + (work_ / name).string() + ".wav' '" +
                                    (work_ / name).string() + ".mp3'";
            ASSERT_EQ(std::system(mp3.c_str()), 0);
        }
    }

    // Runs in work_, so the relative names in the examples, such as meeting.mp3 and ./out, resolve
    // there.
    vt::ProgramRun voxl(const std::vector<std::string>& args) { return vt::run_program(kVoxl, args, work_); }

    vt::FakeHome home_;
    fs::path work_;
};

TEST_F(VoxlManual, every_example_runs_as_the_manual_says) {
    const std::string manual = vt::read_file(kManual);
    ASSERT_FALSE(manual.empty()) << kManual;
    const fs::path out = work_ / "out";

    using Check = std::function<void(const vt::ProgramRun&)>;
    // What each example must do beyond being accepted; nothing for the lines that reach
    // outside this machine.
    const std::map<std::string, std::optional<Check>> checks = {
        {"doctor",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.out;
             // The report the manual shows has the rows doctor prints, in their order.
             const auto reports = manual_doctor_reports(manual);
             // One report per half of the manual. Each must list the same labels as the printed
             // report, in the same order.
             ASSERT_EQ(reports.size(), 2u);
             const auto printed = doctor_labels(lines_of(run.out));
             ASSERT_FALSE(printed.empty()) << run.out;
             for (const auto& report : reports) EXPECT_EQ(doctor_labels(report), printed);
         }},
        {"models pull x_asr_zh_en segmentation wespeaker plda",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.err;
             // Each model key must be reported as installed on standard error.
             for (const char* key : {"x_asr_zh_en", "segmentation", "wespeaker", "plda"})
                 EXPECT_NE(run.err.find(std::string(key) + " installed\n"), std::string::npos) << run.err;
         }},
        {"transcribe meeting.mp3",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.err;
             // A loose word error rate limit, as the speech comes from a synthesizer.
             EXPECT_LT(vt::word_error_rate(kMeeting, run.out), 0.5) << run.out;
         }},
        {"transcribe call.mp3 --diarize -f srt -o ./out",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.err;
             // With -o the result goes to a file, so nothing is written to standard output.
             EXPECT_EQ(run.out, "");
             EXPECT_TRUE(every_cue_names_its_speaker(out / "call.srt"));
         }},
        {"probe https://example.com/channel/videos", std::nullopt},
        {"grab -o ~/rag/corpus https://example.com/channel/videos", std::nullopt},
        {"--json doctor",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0);
             const auto rows = voxloom::json::parse(run.out);
             ASSERT_TRUE(rows && rows->is_array() && !rows->empty()) << run.out;
             // The global --json before the command must give the same output as doctor --json.
             EXPECT_EQ(voxl({"doctor", "--json"}).out, run.out);
         }},
        {"doctor --json",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0);
             // The output is a pretty-printed array with two-space indentation, whose first row is
             // the engine dir check.
             EXPECT_TRUE(run.out.starts_with("[\n  {\n    \"check\": \"engine dir\"")) << run.out;
         }},
        {"transcribe --help",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0);
             EXPECT_NE(run.out.find("usage: voxl transcribe <file|dir>... [options]"), std::string::npos) << run.out;
         }},
        {"transcribe meeting.mp3 -f json -o ./out",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.err;
             const auto doc = voxloom::json::parse(vt::read_file(out / "meeting.json"));
             ASSERT_TRUE(doc && doc->is_object());
             for (const char* key : {"file", "segments", "text", "translation"}) EXPECT_TRUE(doc->contains(key)) << key;
             // No translation was asked for, so the key is present but null.
             EXPECT_TRUE((*doc)["translation"].is_null());
             ASSERT_TRUE((*doc)["segments"].is_array());
             for (const Json& segment : (*doc)["segments"])
                 for (const char* key : {"start", "end", "text"}) EXPECT_TRUE(segment.contains(key)) << segment.dump();
         }},
        {"transcribe call.mp3 --diarize -f json -f vtt -o ./out",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0) << run.err;
             const auto doc = voxloom::json::parse(vt::read_file(out / "call.json"));
             ASSERT_TRUE(doc && doc->is_object() && (*doc)["segments"].is_array());
             EXPECT_FALSE((*doc)["segments"].empty());
             for (const Json& segment : (*doc)["segments"]) {
                 ASSERT_TRUE(segment.contains("speaker") && segment["speaker"].is_string()) << segment.dump();
                 EXPECT_TRUE(segment["speaker"].get<std::string>().starts_with("SPEAKER_")) << segment.dump();
             }
             // The text starts with a speaker label.
             EXPECT_TRUE((*doc)["text"].get<std::string>().starts_with("[SPEAKER_")) << (*doc)["text"];
             EXPECT_TRUE(every_cue_names_its_speaker(out / "call.vtt"));
         }},
        {"-q transcribe meeting.mp3 -f srt -o ./out",
         [&](const vt::ProgramRun& run) {
             EXPECT_EQ(run.code, 0);
             // -q leaves standard error empty even on success.
             EXPECT_EQ(run.err, "");
             EXPECT_FALSE(cue_texts(vt::read_file(out / "meeting.srt")).empty());
         }},
    };

    const auto examples = manual_examples(manual);
    ASSERT_FALSE(examples.empty());
    std::vector<std::string> seen;
    // All examples share one home and run in the manual's order, so what an earlier line leaves
    // there, such as pulled models, is there for the later lines.
    for (const auto& example : examples) {
        const std::string line = joined(example);
        SCOPED_TRACE("voxl " + line);
        seen.push_back(line);
        const auto check = checks.find(line);
        if (check == checks.end()) {
            // A missing check is reported, but the loop goes on so that every unchecked example
            // shows up in one run.
            ADD_FAILURE() << "the manual shows an example this test has no check for";
            continue;
        }
        // Lines mapped to std::nullopt are known but never run.
        if (!check->second) continue;
        const vt::ProgramRun run = voxl(example);
        // Accepted: no usage error, no option the command does not know.
        EXPECT_NE(run.code, 2) << run.err;
        EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
        (*check->second)(run);
    }
    // A check whose example left the manual would check nothing.
    for (const auto& [line, check] : checks)
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), line) != seen.end()) << "not in the manual: voxl " << line;
}

}  // namespace
