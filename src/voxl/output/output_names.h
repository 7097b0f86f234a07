#pragma once
// The names of a run's output files, told apart where two inputs would write files of the
// same name into one folder (talk.wav and talk.flac side by side, or a/a.wav and b/a.wav
// with one -o): each of those takes its whole file name with its extension (talk.wav,
// talk.flac), and one whose name is still taken by an earlier input of the run gets "-2",
// "-3"... (a.wav, a.wav-2), in input order. An input named twice keeps one name: it is
// the same file. The names are decided before any work, from the inputs alone, so the same
// command line always gives the same names.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voxl {

struct OutputTarget {
    std::filesystem::path input;
    // Where its files go; nothing when its transcript goes to standard output.
    std::optional<std::filesystem::path> folder;
};

// One name per target, in order: output_name(input) unless that would meet another
// input's in the same folder.
std::vector<std::string> distinct_output_names(const std::vector<OutputTarget>& targets);

}  // namespace voxl
