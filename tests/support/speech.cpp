/*
 * Makes spoken WAV clips by running flite and then sox as child processes, and checks transcripts:
 * a word error rate from the edit distance over normalised words, a clip length from the WAV's
 * file size, and segment times against that clip.
 */
#include "support/speech.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "common/process/process.h"

namespace voxloom::testkit {
namespace {

// Child output is discarded; a spawn error or a wait status that is not success becomes a
// runtime_error.
void run_or_throw(const std::string& program, std::vector<std::string> args) {
    ChildCommand command;
    command.program = program;
    command.args = std::move(args);
    SpawnOptions options;
    options.stdout_mode = OutputMode::Null;
    options.stderr_mode = OutputMode::Null;
    auto child = spawn_child(command, options);
    if (!child.ok()) throw std::runtime_error(child.error());
    if (!child.value()->wait().success()) throw std::runtime_error(program + " failed");
}

std::vector<std::string> words(const std::string& text) {
    std::string cleaned;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Apostrophes are kept, so "don't" stays one word; other punctuation becomes a space, so
        // "Hello, world!" gives hello and world.
        cleaned += std::isalnum(u) || c == '\'' ? static_cast<char>(std::tolower(u)) : ' ';
    }
    std::istringstream in(cleaned);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

void make_speech(const std::string& text, const std::filesystem::path& wav, const std::string& voice) {
    // flite's output goes to a file beside the target; sox converts it to 16 kHz, one channel, 16
    // bits into `wav`, then the intermediate file is removed.
    const std::filesystem::path raw = wav.string() + ".flite.wav";
    run_or_throw("flite", {"-voice", voice, "-t", text, "-o", raw.string()});
    run_or_throw("sox", {raw.string(), "-r", "16000", "-c", "1", "-b", "16", wav.string()});
    std::filesystem::remove(raw);
}

double word_error_rate(const std::string& reference, const std::string& hypothesis) {
    const auto ref = words(reference);
    const auto hyp = words(hypothesis);
    // An empty reference leaves nothing to divide by: an empty hypothesis scores 0, any other
    // scores 1.
    if (ref.empty()) return hyp.empty() ? 0.0 : 1.0;
    // One row of the edit-distance table is kept; row[j] starts as the cost of inserting j
    // hypothesis words.
    std::vector<std::size_t> row(hyp.size() + 1);
    for (std::size_t j = 0; j <= hyp.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= ref.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= hyp.size(); ++j) {
            const std::size_t above = row[j];
            // Minimum of deletion, insertion and substitution or match; `diagonal` holds the
            // previous row's row[j-1]. Reference "a b c" against "a x c" gives distance 1, rate
            // 1/3.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (ref[i - 1] == hyp[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return static_cast<double>(row[hyp.size()]) / static_cast<double>(ref.size());
}

double wav_seconds(const std::filesystem::path& wav) {
    constexpr double kBytesPerSecond = 16000.0 * 2;  // 16 kHz, one 16-bit channel
    // Subtracts the 44-byte header: 64,044 bytes give 64,000 / 32,000 = 2 seconds.
    return static_cast<double>(std::filesystem::file_size(wav) - 44) / kBytesPerSecond;
}

::testing::AssertionResult segments_fit_clip(const Json& segments, double clip_seconds) {
    if (!segments.is_array() || segments.empty())
        return ::testing::AssertionFailure() << "no segments: " << segments.dump();
    double previous_end = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Json& segment = segments[i];
        if (!segment.is_object() || !segment.contains("start") || !segment.contains("end") ||
            !segment["start"].is_number() || !segment["end"].is_number())
            return ::testing::AssertionFailure() << "segment " << i << " has no times: " << segment.dump();
        const double start = segment["start"].get<double>();
        const double end = segment["end"].get<double>();
        // previous_end starts at 0, so the first segment may start as early as -0.01; each later
        // one may start up to 10 ms before the one before it ended.
        if (start < previous_end - 0.01)
            return ::testing::AssertionFailure() << "segment " << i << " starts before the last one ended: "
                                                 << segments.dump();
        if (end < start)
            return ::testing::AssertionFailure() << "segment " << i << " ends before it starts: " << segment.dump();
        if (end > clip_seconds + 0.5)
            return ::testing::AssertionFailure() << "segment " << i << " ends past the clip of " << clip_seconds
                                                 << " s: " << segment.dump();
        previous_end = end;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace voxloom::testkit
